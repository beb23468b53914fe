#pragma once
// Small pieces shared by the line implementations (serial port, TCP): the read rules' time-outs,
// the precise timers of their waits and the busy mark of one operation.

#include <QString>
#include <QTimer>

namespace zelt::link::lines {

constexpr int kGapMs = 100;          // longest pause between two bytes of one reply
constexpr int kBaseTimeoutMs = 1000; // total time-out: this + kPerByteMs per byte
constexpr int kPerByteMs = 100;

inline void setReason(QString *error, const QString &reason)
{
    if (error)
        *error = reason;
}

inline void preciseSingleShot(QTimer &t)
{
    t.setSingleShot(true);
    t.setTimerType(Qt::PreciseTimer);
}

// Marks a line busy for the length of one operation.
class BusyGuard {
public:
    explicit BusyGuard(bool &flag) : flag_(flag) { flag_ = true; }
    ~BusyGuard() { flag_ = false; }
    BusyGuard(const BusyGuard &) = delete;
    BusyGuard &operator=(const BusyGuard &) = delete;

private:
    bool &flag_;
};

} // namespace zelt::link::lines
