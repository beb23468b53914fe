/*
 * Reads a device's state byte: the low three bits are a state code, and higher bits flag
 * calibration, break and fault. codeOf gives the code the panels show, and severity, setpoint,
 * condition text and cell all start from it and the flags.
 */
#include "StateRules.h"

#include <QCoreApplication>

namespace zelt::linewatch {

namespace {
constexpr int kCodeMask = 0x07;
constexpr int kCalibration = 0x20;
constexpr int kBreak = 0x40;
constexpr int kFault = 0x80;

int codeOf(int stateByte)
{
    // 0x42 (break, code 2) gives 0, 0xC2 (break and fault) gives 2, and 0x07 gives 0.
    const int code = stateByte & kCodeMask;
    // A break hides the state; code 7 is no state the panels show.
    return (stateByte & kBreak) && !(stateByte & kFault) ? 0 : (code == 7 ? 0 : code);
}
} // namespace

history::Severity SeverityOf(int stateByte)
{
    const int code = codeOf(stateByte);
    // 0x43 has no code, since the break hides it, yet its break makes it an alarm; 0x83 (fault,
    // code 3) is a warning.
    if (code == 1 || code == 2 || code == 4 || code == 6)
        return history::Severity::Alarm;
    if (stateByte & kBreak)
        return history::Severity::Alarm;
    if (code == 3 || code == 5 || (stateByte & kFault))
        return history::Severity::Warning;
    return history::Severity::Information;
}

bool OutOfNorm(int stateByte)
{
    // Uses the raw bits, so code 7 or calibration alone count as out of norm though codeOf gives
    // 0.
    return (stateByte & (kCodeMask | kCalibration | kBreak | kFault)) != 0;
}

int SetpointOf(int stateByte)
{
    switch (codeOf(stateByte)) {
    case 1: case 3: case 5: return 1;
    case 2: case 4: case 6: return 2;
    default: return 0;
    }
}

QString ConditionText(int stateByte)
{
    const int code = codeOf(stateByte);
    if (code == 0)
        return QString();
    const bool above = code == 2 || code == 5 || code == 6;
    return QCoreApplication::translate("linewatch", "уставка %1, %2")
        .arg(SetpointOf(stateByte))
        .arg(above ? QCoreApplication::translate("linewatch", "выше") : QCoreApplication::translate("linewatch", "ниже"));
}

Cell CellOf(int stateByte)
{
    // The code wins over the flags: 0xC1 is Alarm although break and fault are set.
    if (codeOf(stateByte) != 0)
        return Cell::Alarm;
    if (stateByte & (kBreak | kFault))
        return Cell::Fault;
    if (stateByte & kCalibration)
        return Cell::Calibration;
    return Cell::Normal;
}

Cell Worse(Cell a, Cell b)
{
    // Cell lists the worst first, so the lower value is the worse.
    return static_cast<int>(a) < static_cast<int>(b) ? a : b;
}

db::Rgb CellColour(Cell c)
{
    switch (c) {
    case Cell::Alarm: return db::ColourRed;
    case Cell::Fault: return db::ColourPurple;
    case Cell::Calibration: return db::ColourYellow;
    case Cell::Normal: return db::ColourGreen;
    case Cell::Empty: break;
    }
    return db::ColourInfoBackgroundDefault;
}

} // namespace zelt::linewatch
