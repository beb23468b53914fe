#pragma once
// What a state byte means for watching a line: the severity of its state, which setpoint
// it concerns and in which direction, and the colour of a module cell (the worst state of
// its inputs, in the module panels' colours).

#include "JournalEvent.h"
#include "Rgb.h"

#include <QString>

namespace zelt::linewatch {

// Worst first.
enum class Cell { Alarm, Fault, Calibration, Normal, Empty };

// Severity of being in this state: LL/HH and the single-level L/H are alarms, the first
// level of a two-level pair (L of L-LL, H of H-HH) a warning, a break an alarm, the other
// conditions warnings, calibration information, norm information.
history::Severity SeverityOf(int stateByte);
// True when the state is not "норма" (a state code or a condition flag is set).
bool OutOfNorm(int stateByte);
// Which setpoint a state code concerns (1 or 2; 0 for none) and whether the value is above it.
int SetpointOf(int stateByte);
// "уставка 2, выше"; empty for the norm and the conditions.
QString ConditionText(int stateByte);
Cell CellOf(int stateByte);
// The worse of two cells.
Cell Worse(Cell a, Cell b);
// Background colour of a cell as the module panels show such a state (Empty: none).
db::Rgb CellColour(Cell c);

} // namespace zelt::linewatch
