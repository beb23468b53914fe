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
    // A smooth drift in -1..1: a slow swing (5..15 min) with a wandering of minutes and tens of
    // seconds on top; its steepest step is about a tenth of its amplitude per second. Depends
    // only on the seed, the key and the time.
    static double drift(quint64 seed, quint64 key, qint64 nowMs);
    // Now and then an input leaves its drift for a setpoint: in one window of kExcursionWindowMs
    // out of three it goes there within a few seconds, stays 10..60 s and comes back. The weight
    // of the excursion at nowMs (0: none, 1: fully there) and its direction (0: the first
    // setpoint's side, 1: the second's).
    static double excursion(quint64 seed, quint64 key, qint64 nowMs, int *direction);
    static constexpr qint64 kExcursionWindowMs = 15 * 60 * 1000;
};

} // namespace zelt::sim
