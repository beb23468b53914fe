#pragma once
// Which polled values become rows of the history. A value is stored at once when its state
// changed (every alarm edge, to the poll); when it moved by more than the dead band (2 % of
// its scale) since the value last stored, but then at most once in 30 s; and at least once a
// minute. A quiet input still shows as a line, a moving one as its movement at half-minute
// resolution, and a day of a full line (31 x 48 inputs) stays well under 100 MB (packed per
// ten-minute window, SampleChunks.h) instead of several GB at one row per poll.

#include <QHash>

namespace zelt::history {

// One polled value of an input (key = device * 100 + module * 10 + input).
struct Sample {
    int key = 0;
    qint64 ms = 0;       // ms since the epoch
    double value = 0;    // NaN: no number (a break, a text)
    int state = 0;       // the state byte
    double span = 0;     // scale max - min of the input when known (0: unknown)
};

class SampleFilter {
public:
    static constexpr double kDeadBandOfSpan = 0.02;   // 2 % of the input's scale
    static constexpr qint64 kMovementSpacingMs = 30'000; // a moving value: at most every 30 s
    static constexpr qint64 kHeartbeatMs = 60'000;    // at least once a minute

    // True when s is to be stored (and then remembered as the last stored value).
    bool Take(const Sample &s);
    void Forget() { last_.clear(); }

private:
    struct Last {
        qint64 ms = 0;
        double value = 0;
        int state = 0;
    };
    QHash<int, Last> last_;
};

} // namespace zelt::history
