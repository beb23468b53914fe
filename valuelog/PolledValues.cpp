/*
 * Turns a device image into one PolledValue per input of each present module. PolledRows walks the
 * modules and inputs and passes each state byte from Sost to StateText. The value text is cleaned
 * by plain and parsed by ValueNumber. Tag, unit and setpoints are filled only when the slot's
 * block is loaded.
 */
#include "PolledValues.h"

#include "DisplayTexts.h"

#include <QCoreApplication>

#include <cmath>
#include <limits>

namespace zelt::values {

namespace {

QString plain(QString text)
{
    // Control characters and DEL become blanks before trimming, so a tab inside the text stays as
    // a space.
    for (QChar &c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u' ';
    return text.trimmed();
}

} // namespace

double ValueNumber(const QString &text)
{
    QString t = text.trimmed();
    // Either decimal mark is accepted: " 12,5 " parses as 12.5. Unparsable text and infinities
    // give NaN.
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok && std::isfinite(v) ? v : std::numeric_limits<double>::quiet_NaN();
}

QString StateText(int stateByte)
{
    // The low three bits are the state code. Bits 5, 6 and 7 pick the letter, with 7 winning over
    // 6 and 6 over 5. Example: 0 gives "норма", 0x20 gives "к", and 0x40 gives "о" alone.
    const int code = stateByte & 7;
    const bool b5 = stateByte & 0x20;
    const bool b6 = stateByte & 0x40;
    const bool b7 = stateByte & 0x80;
    QString text;
    if (!(b6 && !b7)) // a break ("о") leaves the state text empty
        text = code == 0 ? (b5 || b6 || b7 ? QString() : QCoreApplication::translate("database", "норма")) : db::stateText(code);
    QString letter;
    if (b7)
        letter = QCoreApplication::translate("database", "п");
    else if (b6)
        letter = QCoreApplication::translate("database", "о");
    else if (b5)
        letter = QCoreApplication::translate("database", "к");
    if (letter.isEmpty())
        return text;
    return text.isEmpty() ? letter : text + u' ' + letter;
}

std::vector<PolledValue> PolledRows(const db::TProgZELTClass &image, int device, const QDateTime &time)
{
    std::vector<PolledValue> rows;
    const QStringList &defaults = db::defaultUnitNames();
    for (int m = 0; m < db::ModuleCount; ++m) {
        if (image.GetTipModul(m) == 0)
            continue;
        // The block belongs to this slot only when its module number says so.
        const bool block = image.GetBlokNMod(m) == m + 1;
        for (int j = 0; j < db::InputsPerModule; ++j) {
            const int k = m * db::InputsPerModule + j;
            const int s = image.Sost[size_t(k)];
            PolledValue v;
            v.time = time;
            v.device = device;
            v.module = m + 1;
            v.input = j + 1;
            if (block) {
                v.tag = plain(image.GetPoz(m, j));
                const int kod = image.GetRazmKod(m, j);
                v.unit = plain(image.RazmDefault ? defaults.value(kod) : image.GetRazmName(kod));
                v.hasSetpoints = true;
                v.setpoint1 = image.Ust1F[size_t(k)];
                v.setpoint2 = image.Ust2F[size_t(k)];
            }
            // With bit 6 set the value text is empty, so its number is NaN.
            v.value = (s & 0x40) ? QString() : plain(image.GetZnachText(k));
            v.number = ValueNumber(v.value);
            v.state = StateText(s);
            rows.push_back(std::move(v));
        }
    }
    return rows;
}

} // namespace zelt::values
