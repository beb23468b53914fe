#include "Comportclass.h"

#include <algorithm>
#include <QCoreApplication>

namespace zelt::link {

namespace {
// Counts nested exchanges and waits for IsBusy().
struct BusyScope {
    explicit BusyScope(int &n) : n_(n) { ++n_; }
    ~BusyScope() { --n_; }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;
    int &n_;
};

// Tells the optional listener that a transaction runs, until the scope ends.
struct ExchangeNotice {
    ExchangeNotice(const std::function<void(int, bool)> &f, int devIndex) : f_(f), dev_(devIndex)
    {
        if (f_)
            f_(dev_, true);
    }
    ~ExchangeNotice()
    {
        if (f_)
            f_(dev_, false);
    }
    ExchangeNotice(const ExchangeNotice &) = delete;
    ExchangeNotice &operator=(const ExchangeNotice &) = delete;
    const std::function<void(int, bool)> &f_;
    int dev_;
};

constexpr int kInterByteMs = 100;
constexpr qint64 kMsPerDay = 24LL * 3600 * 1000;
} // namespace

TComPortClass::TComPortClass(ISerialLine &line, IClock &clock, IMessenger &messenger)
    : PortKeeper(line, messenger), clock_(clock), sweep_(line, clock)
{
}

std::uint16_t TComPortClass::Crc16(int count, const std::uint8_t *bytes)
{
    return link::Crc16(count, bytes);
}

bool TComPortClass::BuildFrame(int devIndex, std::uint8_t func, std::span<const std::uint8_t> payload,
                               std::array<std::uint8_t, 260> &frame, int &frameLength)
{
    return link::BuildFrame(clock_, devIndex, func, payload, frame, frameLength);
}

int TComPortClass::Exchange(int devIndex, std::uint8_t func, std::span<const std::uint8_t> payload,
                            ReplyBuffer &reply)
{
    const BusyScope busy(busy_);
    receivedLength_ = 0;
    ExpectedLength = 0;
    if (payload.size() > kMaxPayload)
        return Status::NotAllowed;
    PayloadLength = static_cast<int>(payload.size());
    FrameLength = PayloadLength + 4;

    std::array<std::uint8_t, 260> frame{};
    if (!BuildFrame(devIndex, func, payload, frame, FrameLength)) {
        if (observer_) {
            // Nothing was built: the record shows address, function and payload as asked.
            frame[0] = static_cast<std::uint8_t>(devIndex + 1);
            frame[1] = func;
            std::copy(payload.begin(), payload.end(), frame.begin() + 2);
            Offer(FrameDirection::Sent, frame.data(), PayloadLength + 2, frame.data(), PayloadLength + 2,
                  Status::NotAllowed);
        }
        return Status::NotAllowed;
    }
    if (!line_.isOpen()) {
        if (observer_)
            Offer(FrameDirection::Sent, frame.data(), FrameLength, frame.data(), FrameLength, Status::PortNotOpen);
        return Status::PortNotOpen;
    }
    const ExchangeNotice notice(onExchange, devIndex);

    QString reason;
    if (!line_.purge(&reason)) {
        if (onLineLost) {
            LineLost(reason);
            return Status::PortIoError;
        }
        PortLost(reason);
    }
    // The device may still answer a request of the last transaction that it left unanswered
    // and that was repeated: that answer must not become the start of this reply.
    if (lateRisk_) {
        lateRisk_ = false;
        const qint64 left = lateWindow_ - sweep_.elapsedSince(lateFrom_);
        if (left > 0 && !Sweep(frame.data(), static_cast<int>(left))) {
            LineLost(lastPortError_);
            return Status::PortIoError;
        }
    }
    const int status = SendReceive(func, frame.data(), reply);
    if (status == Status::PortIoError)
        LineLost(lastPortError_);
    // A reply that is whole and sound but shorter or longer than what was asked for is not
    // the data asked for: decoded, its missing bytes would show as values.
    const int asked = AskedByteCount(func, payload);
    const bool wrongLength = status == Status::Ok && asked >= 0 && reply[2] != asked;
    // A good reply is offered here, once its length has been judged.
    if (observer_ && status == Status::Ok && func != 0x45 && func != 0x46)
        Offer(FrameDirection::Received, frame.data(), FrameLength, reply.data(), receivedLength_,
              wrongLength ? Status::BadReply : Status::Ok,
              wrongLength ? QCoreApplication::translate("link", "неверная длина данных") : QString());
    return wrongLength ? Status::BadReply : status;
}

int TComPortClass::SendReceive(std::uint8_t func, const std::uint8_t *frame, ReplyBuffer &reply)
{
    int headerLeft = Povt1;
    int bodyLeft = Povt2;
    int status = Status::NoAnswer;
    QString reason;
    int attempts = 0;
    bool unanswered = false; // an attempt ended before its whole reply came
    // A device answers within the time a header read waits for it.
    lateWindow_ = answerTimeout_ > 0 ? answerTimeout_ : 1000 + 100 * 3;

    for (;;) {
        ++attempts;
        bool bodyFailure = false;
        receivedLength_ = 0;
        WaitMs(TxDelay);
        // The frame has left the port before anything else happens on the line: the purge of
        // the next transaction or a close would cut a frame still in the driver.
        if (!line_.write(frame, FrameLength, &reason) || !line_.drain(&reason)) {
            lastPortError_ = reason;
            if (observer_)
                Offer(FrameDirection::Sent, frame, FrameLength, frame, FrameLength, Status::PortIoError);
            return Status::PortIoError;
        }
        if (observer_)
            Offer(FrameDirection::Sent, frame, FrameLength, frame, FrameLength, Status::Ok);
        lateFrom_ = clock_.msecsSinceMidnight();
        if (func == 0x45 || func == 0x46)
            return Status::Ok;

        const int head = line_.read(reply.data(), 3, &reason);
        if (head < 0) {
            lastPortError_ = reason;
            if (observer_)
                Offer(FrameDirection::Received, frame, FrameLength, reply.data(), 0, Status::PortIoError);
            return Status::PortIoError;
        }
        receivedLength_ = std::min(head, 3);
        bool foreign = false;
        if (head < 3) {
            status = head == 0 ? Status::NoAnswer : Status::Partial;
            unanswered = true;
        } else {
            if (func == 0x0E || func == 0x05)
                ExpectedLength = FrameLength; // the reply echoes the request
            else if (func == 0x0F)
                ExpectedLength = 8;
            else
                ExpectedLength = reply[2] + 5;

            // A reply from another address, or to another function, is not the one asked
            // for: the tail of an earlier answer, or another device's.
            foreign = reply[0] != frame[0] || (reply[1] != func && !(reply[1] == (func | 0x80) && reply[2] != 0));
            if (!foreign && reply[1] == (func | 0x80)) {
                ExpectedLength = 5;
                // The exception's two CRC bytes follow the header at once. They are not
                // checked, but they are taken off the line: left there, they would arrive
                // after the next transaction's purge and spoil its reply.
                line_.setFirstByteTimeout(kInterByteMs);
                QString ignored;
                const int tail = line_.read(reply.data() + 3, 2, &ignored);
                line_.setFirstByteTimeout(answerTimeout_);
                receivedLength_ = 3 + std::max(tail, 0);
                if (observer_)
                    Offer(FrameDirection::Received, frame, FrameLength, reply.data(), receivedLength_, reply[2]);
                lateRisk_ = attempts > 1 && unanswered;
                return reply[2];
            }
            if (foreign) {
                status = Status::BadReply;
                unanswered = true;
            } else {
                headerLeft = Povt1;
                // ExpectedLength is at most 3 + 255 + 2 or a request length (<= 259), so the
                // body always fits the reply buffer.
                const int want = std::min(ExpectedLength, kReplyBufferSize) - 3;
                const int body = line_.read(reply.data() + 3, want, &reason);
                if (body < 0) {
                    lastPortError_ = reason;
                    if (observer_)
                        Offer(FrameDirection::Received, frame, FrameLength, reply.data(), 3, Status::PortIoError);
                    return Status::PortIoError;
                }
                receivedLength_ = 3 + std::min(body, want);
                bodyFailure = true;
                if (body == 0) {
                    status = Status::NoAnswer;
                    unanswered = true;
                } else if (body < want) {
                    status = Status::Partial;
                    unanswered = true;
                } else {
                    const std::uint16_t crc = Crc16(ExpectedLength - 2, reply.data());
                    if (reply[ExpectedLength - 2] == (crc & 0xFF) && reply[ExpectedLength - 1] == (crc >> 8)) {
                        lateRisk_ = attempts > 1 && unanswered;
                        return Status::Ok; // offered by Exchange, which judges its length
                    }
                    status = Status::BadCrc;
                }
            }
        }
        if (observer_)
            Offer(FrameDirection::Received, frame, FrameLength, reply.data(), receivedLength_, status);

        // Whatever follows a foreign header belongs to it: off the line, until it is quiet.
        if (foreign && !Sweep(frame, kInterByteMs))
            return Status::PortIoError;
        // The pause before a repeat lets the rest of a late reply arrive; it is taken off with
        // everything else waiting, so the repeat's reply starts clean.
        if (!Sweep(frame, retryPause_))
            return Status::PortIoError;
        int &left = bodyFailure ? bodyLeft : headerLeft;
        if (--left <= 0) {
            lateRisk_ = unanswered && attempts > 1;
            return status;
        }
    }
}

bool TComPortClass::Sweep(const std::uint8_t *frame, int windowMs)
{
    bool ok = true;
    QString reason;
    const QByteArray taken = sweep_.sweep(windowMs, answerTimeout_, &ok, &reason);
    if (!ok)
        lastPortError_ = reason;
    if (observer_ && !taken.isEmpty())
        Offer(FrameDirection::Received, frame, FrameLength, reinterpret_cast<const std::uint8_t *>(taken.constData()),
              static_cast<int>(taken.size()), Status::Discarded,
              QCoreApplication::translate("link", "отброшено %1 байт").arg(taken.size()));
    if (!ok && observer_)
        Offer(FrameDirection::Received, frame, FrameLength, frame, 0, Status::PortIoError);
    return ok;
}

void TComPortClass::Offer(FrameDirection direction, const std::uint8_t *request, int requestLength,
                          const std::uint8_t *bytes, int count, int status, const QString &text)
{
    observer_->onFrame(MakeFrameRecord(clock_, direction, request, requestLength, bytes, count, status, text));
}

void TComPortClass::SetAnswerTimeout(int ms)
{
    answerTimeout_ = ms > 0 ? ms : 0;
    line_.setFirstByteTimeout(answerTimeout_);
}

void TComPortClass::WaitMs(int t)
{
    if (t <= 0)
        return;
    const BusyScope busy(busy_);
    const qint64 start = clock_.msecsSinceMidnight();
    for (;;) {
        qint64 elapsed = clock_.msecsSinceMidnight() - start;
        if (elapsed < 0)
            elapsed += kMsPerDay; // the wait crossed midnight
        if (elapsed >= t)
            return;
        clock_.sleepMs(static_cast<int>(t - elapsed));
    }
}

} // namespace zelt::link
