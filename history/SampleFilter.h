#pragma once
// Which polled values become rows of the history. A value is stored when its state changed,
// when it moved by more than the dead band since the value last stored, and at least once a
// minute: the trend keeps every real movement and every alarm edge, a quiet input still shows
// as a line, and a day of a full line stays far below 100 MB instead of one row per poll.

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
    static constexpr double kDeadBandOfSpan = 0.01;   // 1 % of the input's scale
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
