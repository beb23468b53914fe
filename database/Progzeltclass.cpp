#include "Progzeltclass.h"

#include "Cp1251.h"
#include "NumberText.h"

#include <algorithm>
#include <cstring>
#include <QCoreApplication>

namespace zelt::db {

namespace {

constexpr int MinSkOffset = 2;
constexpr int MaxSkOffset = 9;
constexpr int Ust1Offset = 16;
constexpr int Ust2Offset = 23;
constexpr int RecordsOffset = 2;
constexpr int PozOffset = 182;

bool validModule(int m) { return m >= 0 && m < ModuleCount; }
bool validInput(int m, int j) { return validModule(m) && j >= 0 && j < InputsPerModule; }

// Byte i of a frame, or 0 when the frame does not hold it.
quint8 frameByte(const quint8 *reply, qsizetype size, qsizetype i)
{
    return reply && i >= 0 && i < size ? reply[i] : 0;
}

// Text of a fixed field up to its first zero byte.
QString textUpToZero(const quint8 *bytes, int size)
{
    int n = 0;
    while (n < size && bytes[n] != 0)
        ++n;
    return decode1251(reinterpret_cast<const char *>(bytes), n);
}

} // namespace

TProgZELTClass::TProgZELTClass()
{
    BlokSaved.fill(1);
}

quint8 *TProgZELTClass::record(int m, int j)
{
    return Blok[m].data() + RecordsOffset + RecordSize * j;
}

const quint8 *TProgZELTClass::record(int m, int j) const
{
    return Blok[m].data() + RecordsOffset + RecordSize * j;
}

qint32 TProgZELTClass::GetTipModul(int m) const
{
    return validModule(m) ? TipModul[m] : 0;
}

void TProgZELTClass::SetTipModul(qint32 value, int m)
{
    if (validModule(m))
        TipModul[m] = value;
}

quint8 TProgZELTClass::GetBlokByte(int m, int i) const
{
    return validModule(m) && i >= 0 && i < BlokSize ? Blok[m][i] : 0;
}

quint8 TProgZELTClass::GetBlokNMod(int m) const
{
    return GetBlokByte(m, 0);
}

quint8 TProgZELTClass::GetBlokNUstr(int m) const
{
    return GetBlokByte(m, 1);
}

void TProgZELTClass::SetBlokNUstr(int value, int m)
{
    if (validModule(m))
        Blok[m][1] = quint8(value);
}

// ---- bit fields of record bytes 0 and 1: each setter leaves the other bits alone -------

int TProgZELTClass::GetRazmKod(int m, int j) const
{
    return validInput(m, j) ? record(m, j)[0] >> 4 : 0;
}

void TProgZELTClass::SetRazmKod(int value, int m, int j)
{
    if (validInput(m, j)) {
        quint8 &b = record(m, j)[0];
        b = quint8((b & 0x0F) | ((value & 0x0F) << 4));
    }
}

int TProgZELTClass::GetTipVh(int m, int j) const
{
    return validInput(m, j) ? record(m, j)[0] & 0x0F : 0;
}

void TProgZELTClass::SetTipVh(int value, int m, int j)
{
    if (validInput(m, j)) {
        quint8 &b = record(m, j)[0];
        b = quint8((b & 0xF0) | (value & 0x0F));
    }
}

int TProgZELTClass::GetTipUst(int m, int j) const
{
    return validInput(m, j) ? record(m, j)[1] >> 6 : 0;
}

void TProgZELTClass::SetTipUst(int value, int m, int j)
{
    if (validInput(m, j)) {
        quint8 &b = record(m, j)[1];
        b = quint8((b & 0x3F) | ((value & 0x03) << 6));
    }
}

int TProgZELTClass::GetZona(int m, int j) const
{
    return validInput(m, j) ? (record(m, j)[1] >> 4) & 0x03 : 0;
}

void TProgZELTClass::SetZona(int m, int j, int value)
{
    if (validInput(m, j)) {
        quint8 &b = record(m, j)[1];
        b = quint8((b & 0xCF) | ((value & 0x03) << 4));
    }
}

int TProgZELTClass::GetSignal(int m, int j) const
{
    return validInput(m, j) ? record(m, j)[1] & 0x07 : 0;
}

void TProgZELTClass::SetSignal(int value, int m, int j)
{
    if (validInput(m, j)) {
        quint8 &b = record(m, j)[1];
        b = quint8((b & 0xF8) | (value & 0x07));
    }
}

int TProgZELTClass::GetDiap(int m, int j) const
{
    return validInput(m, j) ? record(m, j)[1] & 0x3F : 0;
}

void TProgZELTClass::SetDiap(int value, int m, int j)
{
    if (validInput(m, j)) {
        quint8 &b = record(m, j)[1];
        b = quint8((b & 0xC0) | (value & 0x3F));
    }
}

// ---- numeric texts ----------------------------------------------------------------------

QString TProgZELTClass::numberText(int m, int j, int offset) const
{
    if (!validInput(m, j))
        return QString();
    // Stored form -> shown form: a space ends the text, '.' is shown as ','.
    quint8 shown[NumberFieldSize];
    const quint8 *field = record(m, j) + offset;
    for (int i = 0; i < NumberFieldSize; ++i) {
        const quint8 c = field[i];
        shown[i] = c == ' ' ? 0 : c == '.' ? quint8(',') : c;
    }
    return textUpToZero(shown, NumberFieldSize);
}

bool TProgZELTClass::setNumberText(const QString &text, int m, int j, int offset, QString *error)
{
    if (!validInput(m, j))
        return false;
    QByteArray bytes;
    if (!encode1251(text.left(NumberFieldSize), &bytes, error))
        return false;
    quint8 *field = record(m, j) + offset;
    for (int i = 0; i < NumberFieldSize; ++i) {
        const quint8 c = i < bytes.size() ? quint8(bytes.at(i)) : 0;
        field[i] = c == 0 ? quint8(' ') : c == ',' ? quint8('.') : c;
    }
    return true;
}

QString TProgZELTClass::GetMinSkText(int m, int j) const { return numberText(m, j, MinSkOffset); }
QString TProgZELTClass::GetMaxSkText(int m, int j) const { return numberText(m, j, MaxSkOffset); }
QString TProgZELTClass::GetUst1Text(int m, int j) const { return numberText(m, j, Ust1Offset); }
QString TProgZELTClass::GetUst2Text(int m, int j) const { return numberText(m, j, Ust2Offset); }

bool TProgZELTClass::SetMinSkText(const QString &text, int m, int j, QString *error)
{
    return setNumberText(text, m, j, MinSkOffset, error);
}

bool TProgZELTClass::SetMaxSkText(const QString &text, int m, int j, QString *error)
{
    return setNumberText(text, m, j, MaxSkOffset, error);
}

bool TProgZELTClass::SetUst1Text(const QString &text, int m, int j, QString *error)
{
    return setNumberText(text, m, j, Ust1Offset, error);
}

bool TProgZELTClass::SetUst2Text(const QString &text, int m, int j, QString *error)
{
    return setNumberText(text, m, j, Ust2Offset, error);
}

// ---- position tags ----------------------------------------------------------------------

QString TProgZELTClass::GetPoz(int m, int j) const
{
    if (!validInput(m, j))
        return QString();
    quint8 tag[PozSize];
    std::memcpy(tag, Blok[m].data() + PozOffset + PozSize * j, PozSize);
    for (int i = PozSize - 1; i >= 0 && tag[i] == ' '; --i)
        tag[i] = 0;
    return textUpToZero(tag, PozSize);
}

bool TProgZELTClass::SetPoz(const QString &text, int m, int j, QString *error)
{
    if (!validInput(m, j))
        return false;
    QByteArray bytes;
    if (!encode1251(text.left(PozSize), &bytes, error))
        return false;
    quint8 *tag = Blok[m].data() + PozOffset + PozSize * j;
    std::memset(tag, ' ', PozSize);
    std::memcpy(tag, bytes.constData(), size_t(std::min<qsizetype>(bytes.size(), PozSize)));
    return true;
}

void TProgZELTClass::SetBlok(int m, const quint8 *src, qsizetype size)
{
    if (!validModule(m))
        return;
    Blok[m].fill(0);
    if (src && size > 0)
        std::memcpy(Blok[m].data(), src, size_t(std::min<qsizetype>(size, BlokSize)));
}

// ---- unit list ----------------------------------------------------------------------------

quint8 TProgZELTClass::GetRazmByte(int i) const
{
    return i >= 0 && i < RazmListSize ? RazmList[i] : 0;
}

void TProgZELTClass::SetRazmByte(int i, quint8 value)
{
    if (i >= 0 && i < RazmListSize)
        RazmList[i] = value;
}

QString TProgZELTClass::GetRazmName(int i) const
{
    if (i < 0 || i >= RazmCount)
        return QString();
    quint8 name[RazmNameSize];
    for (int c = 0; c < RazmNameSize; ++c) {
        const quint8 b = RazmList[RazmNameSize * i + c];
        name[c] = b == ' ' ? 0 : b;
    }
    return textUpToZero(name, RazmNameSize);
}

bool TProgZELTClass::SetRazmName(int i, const QString &text, QString *error)
{
    if (i < 0 || i >= RazmCount)
        return false;
    QByteArray bytes;
    if (!encode1251(text.left(RazmNameSize), &bytes, error))
        return false;
    quint8 *entry = RazmList.data() + RazmNameSize * i;
    std::memset(entry, ' ', RazmNameSize);
    std::memcpy(entry, bytes.constData(), size_t(std::min<qsizetype>(bytes.size(), RazmNameSize)));
    return true;
}

void TProgZELTClass::FillRazmCombo(IItemListView &box) const
{
    box.clear();
    for (int i = 0; i < RazmCount; ++i)
        box.addItem(GetRazmName(i));
}

bool TProgZELTClass::SetRazmFromCombo(const IItemListView &box, int i, QString *error)
{
    return SetRazmName(i, box.itemText(i), error);
}

void TProgZELTClass::SetRazmList(const quint8 *reply, qsizetype size)
{
    for (int i = 0; i < RazmListSize; ++i)
        RazmList[i] = frameByte(reply, size, 4 + i);
}

bool TProgZELTClass::ShowRazmList(const IItemListView &razmDef, IItemListView &razmChange)
{
    if (RazmDefault == 1) {
        for (int i = 0; i < RazmCount; ++i)
            SetRazmFromCombo(razmDef, i);
        razmChange.setCurrentIndex(-1);
        return false;
    }
    FillRazmCombo(razmChange);
    razmChange.setCurrentIndex(0);
    return true;
}

// ---- numbers of a block -------------------------------------------------------------------

bool TProgZELTClass::ParseBlok(int m, QString *error)
{
    const int n = GetBlokNMod(m);
    if (n < 1 || n > ModuleCount) {
        if (error)
            *error = QCoreApplication::translate("database", "Блок %1 не содержит номера модуля (%2)").arg(m + 1).arg(n);
        return false;
    }
    const int src = n - 1;
    struct Field {
        int offset;
        const char *name;
    };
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
    for (int j = 0; j < InputsPerModule; ++j)
        for (int f = 0; f < 4; ++f)
            (*targets[f])[src * InputsPerModule + j] = values[f][j];
    return true;
}

QString TProgZELTClass::GetZnachText(int k) const
{
    return k >= 0 && k < InputCount ? textUpToZero(Znach[k].data(), ValueTextSize) : QString();
}

QString TProgZELTClass::GetKalZnachText(int r) const
{
    return r >= 0 && r < KalRowCount ? textUpToZero(KalZnach[r].data(), ValueTextSize) : QString();
}

// ---- replies ------------------------------------------------------------------------------

bool TProgZELTClass::DecodeReply(int func, const quint8 *reply, qsizetype size)
{
    if (!reply || size < 3)
        return false;
    const int count = reply[2];
    switch (func) {
    case 0x11:
        if (count == 8 && size >= 3 + 8) {
            for (int i = 0; i < ModuleCount; ++i)
                TipModul[i] = reply[3 + i];
            TipPribor = IdentifiedZelt;
            return true;
        }
        if (count == 3 && size >= 3 + 3) {
            TipPribor = reply[5];
            return true;
        }
        return false;
    case 0x44: {
        if (TipPribor != IdentifiedZelt || count != BlokSize || size < 3 + BlokSize)
            return false;
        const int n = reply[3];
        if (n < 1 || n > ModuleCount)
            return false;
        SetBlok(n - 1, reply + 3, BlokSize);
        return true;
    }
    case 0x47:
        for (int i = 0; i < ModuleCount; ++i) {
            for (int j = 0; j < InputsPerModule; ++j) {
                const int k = InputsPerModule * i + j;
                const qsizetype at = 3 + 54 * i;
                for (int b = 0; b < ValueTextSize; ++b)
                    Znach[k][b] = frameByte(reply, size, at + 8 * j + b);
                Sost[k] = frameByte(reply, size, at + 48 + j);
            }
        }
        LiveValues = true;
        return true;
    default:
        return false;
    }
}

void TProgZELTClass::DecodeKalReply6(const quint8 *reply, qsizetype size)
{
    for (int j = 0; j < InputsPerModule; ++j) {
        for (int b = 0; b < ValueTextSize; ++b)
            KalZnach[j][b] = frameByte(reply, size, 3 + 8 * j + b);
        KalSost[j] = frameByte(reply, size, 3 + 48 + j);
    }
}

void TProgZELTClass::DecodeKalReply7(const quint8 *reply, qsizetype size)
{
    for (int b = 0; b < ValueTextSize - 1; ++b)
        KalZnach[6][b] = frameByte(reply, size, 3 + b);
    KalZnach[6][ValueTextSize - 1] = 0;
    KalSost[6] = frameByte(reply, size, 3 + 8);
}

} // namespace zelt::db
