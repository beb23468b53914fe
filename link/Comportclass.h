#pragma once
// Room link: the wire. Lines (serial, TCP), the exchange object, frame records and their
// meaning, status texts, the clock and message seams. Uses Qt Core, Network and SerialPort
// only; never QtWidgets and never a room above it.
//
// The exchange object: one serial port, its settings, and the request/response transaction
// with one device (address, function, payload, CRC-16; retries). The port itself, its settings
// and the status texts are PortKeeper's; frames and their CRC are Frames.h's.

#include "Clock.h"
#include "FrameRecord.h"
#include "Frames.h"
#include "LineSweep.h"
#include "PortKeeper.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <span>

namespace zelt::link {

class TComPortClass : public PortKeeper {
public:
    TComPortClass(ISerialLine &line, IClock &clock, IMessenger &messenger);

    // Called with true when a transaction with devIndex starts on the open port and with
    // false when it has ended, however it ended (the window shows that it is waiting).
    std::function<void(int devIndex, bool running)> onExchange;

    // True while an exchange or a wait runs: timer handlers that fire inside it skip their tick.
    bool IsBusy() const { return busy_ > 0; }

    // One transaction with device index devIndex (0-based). The reply frame is left in reply.
    // Returns a status (0 = success).
    int Exchange(int devIndex, std::uint8_t func, std::span<const std::uint8_t> payload, ReplyBuffer &reply);

    // Waits at least t ms (a wait across midnight is not a day long); never spins.
    void WaitMs(int t);

    static std::uint16_t Crc16(int count, const std::uint8_t *bytes);

    void SetPovt1(int v) { Povt1 = v; }
    void SetPovt2(int v) { Povt2 = v; }
    void SetTxDelay(int v) { TxDelay = v; }
    int GetTxDelay() const { return TxDelay; }
    int GetPovt1() const { return Povt1; }
    int GetPovt2() const { return Povt2; }
    // Answer time-out: a reply whose first byte has not come within ms is given up (0, the
    // default: the port's own time-outs). Only for callers that know a present device answers
    // at once, such as a scan of the line; the program's own exchanges keep the default.
    void SetAnswerTimeout(int ms);
    int GetAnswerTimeout() const { return answerTimeout_; }
    // Pause after every failed attempt (300 ms). A scan that makes one attempt per number and
    // moves on to the next sets 0, so a silent number costs only its answer time-out.
    void SetRetryPause(int ms) { retryPause_ = ms > 0 ? ms : 0; }
    int GetRetryPause() const { return retryPause_; }

    // Every frame sent and every reply or failure goes to the observer (none by default;
    // without one nothing is recorded). The observer does not own or change the exchange.
    void SetObserver(IFrameObserver *observer) { observer_ = observer; }
    IFrameObserver *Observer() const { return observer_; }

    // Bytes of the last attempt that landed in the reply buffer (header and body), and the
    // reply length that attempt expected; for status 0 the two are equal.
    int ReceivedLength() const { return receivedLength_; }
    int ExpectedReplyLength() const { return ExpectedLength; }

    // Builds the request frame into frame; returns false for a code outside the table.
    bool BuildFrame(int devIndex, std::uint8_t func, std::span<const std::uint8_t> payload,
                    std::array<std::uint8_t, 260> &frame, int &frameLength);

private:
    // Hands one frame to the observer; callers check observer_ first, so an exchange
    // without one builds no record.
    void Offer(FrameDirection direction, const std::uint8_t *request, int requestLength, const std::uint8_t *bytes,
               int count, int status, const QString &text = QString());
    int SendReceive(std::uint8_t func, const std::uint8_t *frame, ReplyBuffer &reply);
    // Takes off what arrives within windowMs (see LineSweep) and shows it as thrown away.
    // False on a port error.
    bool Sweep(const std::uint8_t *frame, int windowMs);

    IClock &clock_;
    int FrameLength = 0;
    int PayloadLength = 0;
    int ExpectedLength = 0;
    int Povt1 = 5;
    int Povt2 = 10;
    int TxDelay = 25;
    int busy_ = 0;
    int receivedLength_ = 0;
    int answerTimeout_ = 0;
    int retryPause_ = 300;
    IFrameObserver *observer_ = nullptr;
    LineSweep sweep_;
    // After a transaction that needed a repeat of a request that went unanswered, the device
    // may still answer that request: until lateFrom_ + lateWindow_ the next transaction
    // takes such an answer off before it sends.
    bool lateRisk_ = false;
    qint64 lateFrom_ = 0;
    int lateWindow_ = 0;
};

} // namespace zelt::link
