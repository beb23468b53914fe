/*
 * Turns the fixed-size byte fields of the block records into editable texts and back. numberText
 * and setNumberText do this for the four numeric fields, told apart only by their offset, and the
 * public getters and setters just pass that offset on. GetPoz and SetPoz do the same for the
 * position tags, which sit in their own run of fields indexed by j. ParseBlok reads the numeric
 * texts of the module that a block names and writes the float arrays only after every field has
 * parsed.
 */
#include "BlockTexts.h"

#include "ImageDetail.h"
#include "NumberText.h"

#include <algorithm>
#include <cstring>
#include <QCoreApplication>

namespace zelt::db {

using namespace detail;

// ---- numeric texts ----------------------------------------------------------------------

QString TBlockTexts::numberText(int m, int j, int offset) const
{
    if (!validInput(m, j))
        return QString();
    // Stored form -> shown form: a space ends the text, '.' is shown as ','.
    quint8 shown[NumberFieldSize];
    const quint8 *field = record(m, j) + offset;
    for (int i = 0; i < NumberFieldSize; ++i) {
        const quint8 c = field[i];
        // A space becomes 0, so textUpToZero stops at the first space, even one inside the text: a
        // stored "12.5" plus padding shows as "12,5".
        shown[i] = c == ' ' ? 0 : c == '.' ? quint8(',') : c;
    }
    return textUpToZero(shown, NumberFieldSize);
}

bool TBlockTexts::setNumberText(const QString &text, int m, int j, int offset, QString *error)
{
    if (!validInput(m, j))
        return false;
    QByteArray bytes;
    // The text is cut before encoding, so a character past the cut is never checked against the
    // code page.
    if (!encode1251(text.left(NumberFieldSize), &bytes, error))
        return false;
    quint8 *field = record(m, j) + offset;
    for (int i = 0; i < NumberFieldSize; ++i) {
        // Positions past the encoded bytes count as 0 and are stored as spaces, which pads a short
        // text: "12,5" is stored as "12.5" followed by spaces.
        const quint8 c = i < bytes.size() ? quint8(bytes.at(i)) : 0;
        field[i] = c == 0 ? quint8(' ') : c == ',' ? quint8('.') : c;
    }
    return true;
}

QString TBlockTexts::GetMinSkText(int m, int j) const { return numberText(m, j, MinSkOffset); }
QString TBlockTexts::GetMaxSkText(int m, int j) const { return numberText(m, j, MaxSkOffset); }
QString TBlockTexts::GetUst1Text(int m, int j) const { return numberText(m, j, Ust1Offset); }
QString TBlockTexts::GetUst2Text(int m, int j) const { return numberText(m, j, Ust2Offset); }

bool TBlockTexts::SetMinSkText(const QString &text, int m, int j, QString *error)
{
    return setNumberText(text, m, j, MinSkOffset, error);
}

bool TBlockTexts::SetMaxSkText(const QString &text, int m, int j, QString *error)
{
    return setNumberText(text, m, j, MaxSkOffset, error);
}

bool TBlockTexts::SetUst1Text(const QString &text, int m, int j, QString *error)
{
    return setNumberText(text, m, j, Ust1Offset, error);
}

bool TBlockTexts::SetUst2Text(const QString &text, int m, int j, QString *error)
{
    return setNumberText(text, m, j, Ust2Offset, error);
}

// ---- position tags ----------------------------------------------------------------------

QString TBlockTexts::GetPoz(int m, int j) const
{
    if (!validInput(m, j))
        return QString();
    quint8 tag[PozSize];
    std::memcpy(tag, Blok[m].data() + PozOffset + PozSize * j, PozSize);
    // Only trailing spaces are dropped here; unlike the numeric fields, an inner space stays part
    // of the tag.
    for (int i = PozSize - 1; i >= 0 && tag[i] == ' '; --i)
        tag[i] = 0;
    return textUpToZero(tag, PozSize);
}

bool TBlockTexts::SetPoz(const QString &text, int m, int j, QString *error)
{
    if (!validInput(m, j))
        return false;
    QByteArray bytes;
    if (!encode1251(text.left(PozSize), &bytes, error))
        return false;
    quint8 *tag = Blok[m].data() + PozOffset + PozSize * j;
    // The field is filled with spaces first, so a shorter text leaves no bytes of the old tag
    // behind.
    std::memset(tag, ' ', PozSize);
    std::memcpy(tag, bytes.constData(), size_t(std::min<qsizetype>(bytes.size(), PozSize)));
    return true;
}
// ---- numbers of a block -------------------------------------------------------------------

bool TBlockTexts::ParseBlok(int m, QString *error)
{
    const int n = GetBlokNMod(m);
    if (n < 1 || n > ModuleCount) {
        if (error)
            *error = QCoreApplication::translate("database", "Блок %1 не содержит номера модуля (%2)").arg(m + 1).arg(n);
        return false;
    }
    // The texts and floats used are those of module n, so they match block m only when its number
    // byte is m + 1; block 2 holding module 3 reads and fills module 3.
    const int src = n - 1;
    struct Field {
        int offset;
        const char *name;
    };
    // The names are only marked for translation here and are translated when the message is built.
    static constexpr Field fields[4] = {
        {MinSkOffset, QT_TRANSLATE_NOOP("database", "min шкалы")},
        {MaxSkOffset, QT_TRANSLATE_NOOP("database", "max шкалы")},
        {Ust1Offset, QT_TRANSLATE_NOOP("database", "уставка 1")},
        {Ust2Offset, QT_TRANSLATE_NOOP("database", "уставка 2")}};
    std::array<float, InputCount> *targets[4] = {&MinSkF, &MaxSkF, &Ust1F, &Ust2F};
    // Parse everything first, so that a bad field leaves the numbers as they were.
    float values[4][InputsPerModule];
    for (int j = 0; j < InputsPerModule; ++j) {
        for (int f = 0; f < 4; ++f) {
            const QString text = numberText(src, j, fields[f].offset);
            bool ok = false;
            values[f][j] = float(parseNumber(text, &ok));
            if (!ok) {
                if (error)
                    *error = QCoreApplication::translate("database", "Модуль %1, вход %2: поле «%3» не является числом: «%4»")
                                 .arg(n)
                                 .arg(j + 1)
                                 .arg(QCoreApplication::translate("database", fields[f].name), text);
                return false;
            }
        }
    }
    // This loop runs only once all 4 × InputsPerModule texts have parsed, so an error above leaves
    // every float untouched.
    for (int j = 0; j < InputsPerModule; ++j)
        for (int f = 0; f < 4; ++f)
            (*targets[f])[src * InputsPerModule + j] = values[f][j];
    return true;
}

} // namespace zelt::db
