#pragma once
// How a device forms its live values: a slow deterministic wave within the scale, the value text it
// sends, and the alarm state code that the setpoints give.

#include <QByteArray>
#include <QtGlobal>

namespace zelt::sim {

class LiveValues {
public:
    // A 7-byte numeric field of a block ("12.5" padded with spaces); false when it holds no number.
    static bool parseField(const char *field, double *value);
    // The 8-byte value text as the device shows it: right-aligned in 7 characters and a space.
    static QByteArray valueText(double value, double span);
    // The state code 0..6 for a value under the setpoints of the given type (0 LH, 1 LL, 2 HH).
    static quint8 alarmCode(double value, int setpointType, double sp1, double sp2);
    // A wave in -1..1 with a period of 20..60 s and a phase that depend only on the seed and the key.
    static double wave(quint64 seed, quint64 key, qint64 nowMs);
};

} // namespace zelt::sim
