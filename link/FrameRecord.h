#pragma once
// One frame as it went over the line (or was refused before sending), offered by the
// exchange object to an optional observer: the traffic monitor, zelt-cli --trace and any
// log see the same record.

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <cstdint>

namespace zelt::link {

enum class FrameDirection { Sent, Received };

struct FrameRecord {
    qint64 monotonicMs = 0;   // steady clock, for gaps between frames
    QDateTime wallTime;       // local time of day, for the engineer
    FrameDirection direction = FrameDirection::Sent;
    int device = 0;           // device number as addressed by the request (1..31; 0 broadcast)
    std::uint8_t function = 0;// function code of the request
    QByteArray bytes;         // the frame itself: what was written, or what arrived
    QByteArray request;       // for a reply: the request it answers (gives it its meaning)
    // Outcome: for a sent frame 0 (sent), or the status that kept it off the line (1, 256,
    // 257); for a received frame the status of that attempt (0, 128..131, an exception code,
    // 257). A retried request shows every attempt.
    int status = 0;
    QString statusText;

    bool failed() const { return status != 0; }
};

// Listens to the exchange object. Called on the exchange's thread, inside the transaction:
// it must return quickly and never start an exchange itself.
class IFrameObserver {
public:
    virtual ~IFrameObserver() = default;
    virtual void onFrame(const FrameRecord &record) = 0;
};

} // namespace zelt::link
