/*
 * Pure functions that shape a simulated input's value, together with the text and alarm code sent
 * for it. wave, drift and excursion depend only on seed, key and time: each hashes seed and key
 * with splitmix to pick periods, phases and timing, so a given line file yields the same curves on
 * every run. valueText formats a value into the 8-byte field, parseField reads a numeric field
 * back, and alarmCode compares a value with the two setpoints.
 */
#include "LiveValues.h"

#include <cmath>
#include <numbers>

namespace zelt::sim {

namespace {

// A stateless 64-bit mixer. Every choice below is derived from its output instead of from a random
// generator, so nothing is kept between calls.
quint64 splitmix(quint64 x)
{
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

} // namespace

bool LiveValues::parseField(const char *field, double *value)
{
    QByteArray t;
    for (int i = 0; i < 7 && field[i] != ' ' && field[i] != '\0'; ++i)
        t.append(field[i]);
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

QByteArray LiveValues::valueText(double value, double span)
{
    // Decimals shrink until the text fits in 7 characters. Example: 12345.678 with span 500 starts
    // at 2 decimals, giving "12345.68" (8 characters), so 1 decimal gives "12345.7". Anything
    // still too long becomes "-999999" or "9999999".
    int decimals = span < 10 ? 3 : span < 1000 ? 2 : 1;
    QByteArray t = QByteArray::number(value, 'f', decimals);
    while (t.size() > 7 && decimals > 0)
        t = QByteArray::number(value, 'f', --decimals);
    if (t.size() > 7)
        t = value < 0 ? QByteArray("-999999") : QByteArray("9999999");
    // For example, -0.0004 with 3 decimals prints "-0.000"; dropping the sign leaves "0.000".
    if (t.startsWith('-') && t.mid(1).toDouble() == 0.0)
        t.remove(0, 1);   // the device never shows a negative zero
    return t.rightJustified(7, ' ') + ' ';
}

quint8 LiveValues::alarmCode(double value, int setpointType, double sp1, double sp2)
{
    switch (setpointType) {
    case 0:   // LH: setpoint 1 is the low limit, setpoint 2 the high limit
        if (value < sp1)
            return 1;
        if (value > sp2)
            return 2;
        return 0;
    case 1:   // LL: setpoint 1 is the low limit, setpoint 2 the lower one
        if (value < sp2)
            return 4;
        if (value < sp1)
            return 3;
        return 0;
    case 2:   // HH: setpoint 1 is the high limit, setpoint 2 the higher one
        if (value > sp2)
            return 6;
        if (value > sp1)
            return 5;
        return 0;
    default:
        return 0;
    }
}

double LiveValues::wave(quint64 seed, quint64 key, qint64 nowMs)
{
    const quint64 h = splitmix(seed * 0x100000001B3ull ^ splitmix(key));
    // The period is 20000..59999 ms and the phase 0..6.282 radians, both fixed for a given seed
    // and key.
    const double periodMs = 20000.0 + double(h % 40000);
    const double phase = double((h >> 20) % 6283) / 1000.0;
    return std::sin(2 * std::numbers::pi * double(nowMs) / periodMs + phase);
}

double LiveValues::drift(quint64 seed, quint64 key, qint64 nowMs)
{
    const quint64 h = splitmix(seed * 0x100000001B3ull ^ splitmix(key ^ 0xD1F7ull));
    const double t = double(nowMs) / 1000.0;
    // The three periods are 300..899 s, 60..179 s and 15..39 s. The weights 0.6, 0.25 and 0.15 sum
    // to 1, which keeps the sum within -1..1.
    const double p1 = 300.0 + double(h % 600), p2 = 60.0 + double((h >> 10) % 120), p3 = 15.0 + double((h >> 20) % 25);
    const double f1 = double((h >> 30) % 6283) / 1000.0, f2 = double((h >> 40) % 6283) / 1000.0,
                 f3 = double((h >> 50) % 6283) / 1000.0;
    constexpr double tau = 2 * std::numbers::pi;
    return 0.6 * std::sin(tau * t / p1 + f1) + 0.25 * std::sin(tau * t / p2 + f2) + 0.15 * std::sin(tau * t / p3 + f3);
}

double LiveValues::excursion(quint64 seed, quint64 key, qint64 nowMs, int *direction)
{
    constexpr qint64 rampMs = 6000;
    const quint64 k = splitmix(seed * 0x100000001B3ull ^ splitmix(key ^ 0xE3C5ull));
    // Each input's windows start at a time of their own, so excursions of a line spread out.
    const qint64 shifted = nowMs + qint64(k % quint64(kExcursionWindowMs));
    const qint64 window = shifted / kExcursionWindowMs;
    const qint64 at = shifted % kExcursionWindowMs;
    // One window in three, where h % 3 == 0, holds an excursion. hold is 10..60 s, and start is
    // drawn below window - hold - 12 s, so the rise, hold and fall all end inside the window.
    const quint64 h = splitmix(k ^ quint64(window));
    if (h % 3 != 0)
        return 0.0;
    const qint64 hold = 10'000 + qint64((h >> 8) % 50'001);
    const qint64 start = qint64((h >> 24) % quint64(kExcursionWindowMs - hold - 2 * rampMs));
    *direction = int((h >> 40) & 1);
    const qint64 into = at - start;
    if (into <= 0 || into >= hold + 2 * rampMs)
        return 0.0;
    // x²(3 - 2x) runs from 0 to 1 with a flat start and end, so the value eases into and out of
    // the excursion.
    const auto smooth = [](double x) { return x * x * (3 - 2 * x); };
    if (into < rampMs)
        return smooth(double(into) / rampMs);
    if (into > hold + rampMs)
        return smooth(double(hold + 2 * rampMs - into) / rampMs);
    return 1.0;
}

} // namespace zelt::sim
