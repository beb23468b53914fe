#pragma once
// Small pieces shared by the line implementations (serial port, TCP): the read rules' time-outs,
// the precise timers of their waits, the busy mark of one operation, and the one local-loop wait
// every line runs (a read by the rules, a written frame leaving, a plain pause).

#include <QIODevice>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <functional>

class QEventLoop;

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

// Connects a line's own end signals (the port failed or closed, the connection dropped) to the
// quit of the loop it is given. Every wait of that line ends on them.
using EndWatch = std::function<void(QEventLoop &)>;

// Runs a local event loop that excludes user input (a window keeps painting, the CPU stays idle)
// until ms pass or something quits it; setup connects the events that end the wait early.
void waitWithin(int ms, const EndWatch &setup);

// Waits until the device has handed every written byte on (bytesToWrite() is 0), within the
// total time-out of count bytes, or until the line ends.
void waitWritten(QIODevice &dev, int count, const EndWatch &ends);

// What a serial port offers a read so that it need not wake for every byte the line paces
// out: once bytes of a reply are in, the rest cannot arrive sooner than a character time per
// byte, so the port is left unwatched until then. A read of a known length so wakes for its
// first byte and once more when the rest is due, instead of once per byte.
struct DriverBatching {
    std::function<void(bool)> watch; // watch the port for bytes (off while the rest is due)
    std::function<int()> pending;    // bytes waiting in the driver, not yet read
    int charUs = 0;                  // one character on the wire, in microseconds
};

// One read by the rules of ISerialLine::read into buf[0..count).
class RuleRead {
public:
    RuleRead(QIODevice &dev, std::uint8_t *buf, int count) : dev_(dev), buf_(buf), count_(count) {}

    // Takes what the device already holds; false when it held nothing.
    bool take();
    // Waits for the rest: ends when every byte arrived, kGapMs after the last byte, after the
    // total time-out, firstByteMs (when > 0) without any byte, or when the line ends. With
    // batching, the gap runs once the rest is due, so a stalled reply ends no earlier than it
    // would byte by byte, and at most the time of the missing bytes later.
    void wait(int firstByteMs, const EndWatch &ends, const DriverBatching *batching = nullptr);

    int got() const { return got_; }
    bool complete() const { return got_ >= count_; }

private:
    QIODevice &dev_;
    std::uint8_t *buf_;
    int count_;
    int got_ = 0;
};

} // namespace zelt::link::lines
