#pragma once
// Polled values: one read of a device turned into rows, one per input of every present
// module (time, device, module, input, tag, value, unit, state). The CSV log, the trend
// window and `zelt-cli poll` all take their data from here, so they agree on every text.

#include "Progzeltclass.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace zelt::values {

struct PolledValue {
    QDateTime time;
    int device = 0; // 1..31
    int module = 0; // 1..8
    int input = 0;  // 1..6
    QString tag;    // position tag, trailing blanks removed
    QString value;  // value text as the panel shows it (empty while the input reports a break)
    QString unit;   // unit of the scale
    QString state;  // state text of the panel, with the indicator letter when it is not "и"
    double number = 0; // the value as a number; NaN when the text holds none
    bool hasSetpoints = false; // the module's block is loaded: setpoint1/2 hold its setpoints
    double setpoint1 = 0;
    double setpoint2 = 0;

    // Identifies the input over a whole line: device * 100 + module * 10 + input.
    int key() const { return device * 100 + module * 10 + input; }
};

// Rows of the inputs of every present module of the image, read from device number
// `device` at `time`. Texts from the device are plain text: control characters become
// blanks.
std::vector<PolledValue> PolledRows(const db::TProgZELTClass &image, int device, const QDateTime &time);

// A value text as a number ("12,5", " -3.25 "); NaN when it holds none.
double ValueNumber(const QString &text);

// State text and indicator of a state byte as the module panels show them, in the program's
// language ("норма" or "normal"; the alarm states are the same in both).
QString StateText(int stateByte);

} // namespace zelt::values
