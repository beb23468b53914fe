#pragma once
// Room link: the wire. Lines (serial, TCP), the exchange object, frame records and their
// meaning, status texts, the clock and message seams. Uses Qt Core, Network and SerialPort
// only; never QtWidgets and never a room above it.
//
// The exchange object: one serial port, its settings, and the request/response transaction
// with one device (address, function, payload, CRC-16; retries; status codes and their texts).

#include "Clock.h"
#include "FrameRecord.h"
#include "LineSweep.h"
#include "Messenger.h"
#include "SerialLine.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>

namespace zelt::link {

// Every reply buffer is at least this long: 3 header bytes + 255 data bytes + 2 CRC bytes.
inline constexpr int kReplyBufferSize = 260;
using ReplyBuffer = std::array<std::uint8_t, kReplyBufferSize>;

// Statuses that the link itself produces (device exception codes are 1..255).
namespace Status {
inline constexpr int Ok = 0;
inline constexpr int NotAllowed = 1;     // function code not in the table, nothing sent
inline constexpr int BadReply = 128;     // foreign reply (header attempts spent), or a sound
                                         // reply whose length is not what the request asked for
inline constexpr int Partial = 129;      // part of the awaited bytes received
inline constexpr int NoAnswer = 130;     // nothing received
inline constexpr int BadCrc = 131;
inline constexpr int CannotOpen = 132;   // port failed to open after the setup dialog
inline constexpr int PortNotOpen = 256;
inline constexpr int PortIoError = 257;  // the port failed while writing or reading
inline constexpr int DeviceBusy = 6;     // device exception: writing its database
inline constexpr int NoUnitList = 3;     // device exception on block 0x23
// Only in frame records, never returned: bytes taken off the line and thrown away.
inline constexpr int Discarded = 258;
} // namespace Status

struct TPortSettings {
    QString Baud = QStringLiteral("9600");
    QString Parity = QStringLiteral("N");
    QString StopBits = QStringLiteral("2");
    QString PortName = QStringLiteral("COM1");
};

class TComPortClass {
public:
    TComPortClass(ISerialLine &line, IClock &clock, IMessenger &messenger);

    TPortSettings PortSettings;

    // Called when the port is gone ("COM-порт отключен...") so the main window can close.
    std::function<void()> onPortLost;
    // When set, a port that fails in use (unplugged adapter, TCP server gone: an error while
    // purging, writing or reading) is closed and reported here alone, with the port's reason;
    // nothing else is shown for it, and ReportStatus stays quiet about the failures that follow
    // until the port is open again. Unset, such an error is shown as ever.
    std::function<void(const QString &reason)> onLineLost;
    // Called with true when a transaction with devIndex starts on the open port and with
    // false when it has ended, however it ended (the window shows that it is waiting).
    std::function<void(int devIndex, bool running)> onExchange;

    int OpenPort();     // 0 when open with PortSettings, -1 otherwise
    // Whether the port of s opens (it is closed again at once); shows nothing. False with
    // the system's reason in *reason. For a port name typed by the user, checked before it
    // is taken.
    bool CanOpen(const TPortSettings &s, QString *reason);
    void ClosePort();   // swallows every error
    // Opens the line with s as they are, without a message and without touching PortSettings:
    // for trying a line's settings one after another. False with the line's reason.
    bool OpenWith(const LineSettings &s, QString *reason);
    bool IsOpen() const;
    // The port failed in use and has not been opened again since (see onLineLost).
    bool IsLost() const { return lost_; }
    // True while an exchange or a wait runs: timer handlers that fire inside it skip their tick.
    bool IsBusy() const { return busy_ > 0; }

    // One transaction with device index devIndex (0-based). The reply frame is left in reply.
    // Returns a status (0 = success).
    int Exchange(int devIndex, std::uint8_t func, std::span<const std::uint8_t> payload, ReplyBuffer &reply);

    // Shows the message for a status (nothing for 0).
    void ReportStatus(int devIndex, int status);
    // The text ReportStatus would show, and its caption/icon (for the command line and tests).
    Message StatusMessage(int devIndex, int status) const;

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

    // Reason of the last port error (status 257, or a failed open or purge).
    QString LastPortError() const { return lastPortError_; }

    // Bytes of the last attempt that landed in the reply buffer (header and body), and the
    // reply length that attempt expected; for status 0 the two are equal.
    int ReceivedLength() const { return receivedLength_; }
    int ExpectedReplyLength() const { return ExpectedLength; }

    // Checks the texts of PortSettings (baud from the accepted list, parity N/O/E, stop bits
    // 1/2, a non-empty name) and maps them onto line settings; nullopt for an invalid one.
    static std::optional<LineSettings> ParseSettings(const TPortSettings &s);

    // Builds the request frame into frame; returns false for a code outside the table.
    bool BuildFrame(int devIndex, std::uint8_t func, std::span<const std::uint8_t> payload,
                    std::array<std::uint8_t, 260> &frame, int &frameLength);

private:
    void PortLost(const QString &reason);
    void LineLost(const QString &reason);
    // Hands one frame to the observer; callers check observer_ first, so an exchange
    // without one builds no record.
    void Offer(FrameDirection direction, const std::uint8_t *request, int requestLength, const std::uint8_t *bytes,
               int count, int status, const QString &text = QString());
    int SendReceive(std::uint8_t func, const std::uint8_t *frame, ReplyBuffer &reply);
    // Takes off what arrives within windowMs (see LineSweep) and shows it as thrown away.
    // False on a port error.
    bool Sweep(const std::uint8_t *frame, int windowMs);

    ISerialLine &line_;
    IClock &clock_;
    IMessenger &messenger_;
    int FrameLength = 0;
    int PayloadLength = 0;
    int ExpectedLength = 0;
    int Povt1 = 5;
    int Povt2 = 10;
    int TxDelay = 25;
    QString lastPortError_;
    int busy_ = 0;
    int receivedLength_ = 0;
    int answerTimeout_ = 0;
    int retryPause_ = 300;
    IFrameObserver *observer_ = nullptr;
    LineSweep sweep_;
    // After a transaction that needed a repeat of a request that went unanswered, the device
    // may still answer that request: until lateFrom_ + lateWindow_ the next transaction
    // takes such an answer off before it sends.
    bool lost_ = false;
    bool lateRisk_ = false;
    qint64 lateFrom_ = 0;
    int lateWindow_ = 0;
};

} // namespace zelt::link
