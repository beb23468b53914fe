#include "Comportclass.h"

#include "FrameMeaning.h"

#include <algorithm>
#include <chrono>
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

// The only function codes a request may carry; anything else is refused before sending.
constexpr std::array<std::uint8_t, 16> kAllowedFunctions = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x0E, 0x0F,
                                                            0x11, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x64};

constexpr std::array<int, 13> kBaudRates = {110, 300, 600, 1200, 2400, 4800, 9600, 14400,
                                            19200, 38400, 56000, 57600, 115200};

constexpr int kInterByteMs = 100;
constexpr qint64 kMsPerDay = 24LL * 3600 * 1000;
constexpr int kMaxPayload = 255;

QString portLostText()
{
    return QCoreApplication::translate("link", "COM-порт отключен. Проверьте оборудование, перезапустите программу.");
}

QString noAccessText()
{
    return QCoreApplication::translate("link", "нет доступа к порту: добавьте пользователя в группу dialout и войдите заново");
}

QString warningCaption()
{
    return QCoreApplication::translate("link", "Предупреждение");
}

QString errorCaption()
{
    return QCoreApplication::translate("link", "Ошибка");
}

bool isAllowed(std::uint8_t func)
{
    return std::find(kAllowedFunctions.begin(), kAllowedFunctions.end(), func) != kAllowedFunctions.end();
}

// The byte count of the data that a request asks for, where the request fixes it: a module
// block is 230 bytes, the unit list 97, a value read 9 bytes per channel. -1: the reply's own
// byte count is all there is to go by.
int askedByteCount(std::uint8_t func, std::span<const std::uint8_t> payload)
{
    if (func == 0x47 && payload.size() == 2)
        return 9 * payload[1];
    if (func == 0x44 && payload.size() == 1) {
        if (payload[0] >= 1 && payload[0] <= 8)
            return 230;
        if (payload[0] == 0x23)
            return 97;
    }
    return -1;
}

} // namespace

TComPortClass::TComPortClass(ISerialLine &line, IClock &clock, IMessenger &messenger)
    : line_(line), clock_(clock), messenger_(messenger), sweep_(line, clock)
{
}

std::optional<LineSettings> TComPortClass::ParseSettings(const TPortSettings &s)
{
    LineSettings out;
    bool ok = false;
    const int baud = s.Baud.trimmed().toInt(&ok, 10);
    if (!ok || std::find(kBaudRates.begin(), kBaudRates.end(), baud) == kBaudRates.end())
        return std::nullopt;
    out.baud = baud;

    const QChar parity = s.Parity.isEmpty() ? QChar() : s.Parity.at(0);
    if (parity == u'N')
        out.parity = LineParity::None;
    else if (parity == u'O')
        out.parity = LineParity::Odd;
    else if (parity == u'E')
        out.parity = LineParity::Even;
    else
        return std::nullopt;

    const int stop = s.StopBits.trimmed().toInt(&ok, 10);
    if (!ok || (stop != 1 && stop != 2))
        return std::nullopt;
    out.stopBits = stop;

    // Any platform name goes: "ttyUSB0", "/dev/pts/3", "COM3" where the platform has those.
    out.portName = s.PortName.trimmed();
    if (out.portName.isEmpty())
        return std::nullopt;
    return out;
}

void TComPortClass::LineLost(const QString &reason)
{
    if (!onLineLost)
        return;
    lastPortError_ = reason;
    line_.close();
    lost_ = true;
    onLineLost(reason);
}

void TComPortClass::PortLost(const QString &reason)
{
    lastPortError_ = reason;
    messenger_.error(portLostText(), errorCaption());
    if (onPortLost)
        onPortLost();
}

int TComPortClass::OpenPort()
{
    // Without a name there is nothing to open or close: the port is left as it is.
    if (PortSettings.PortName.trimmed().isEmpty())
        return -1;
    line_.close();
    const auto settings = ParseSettings(PortSettings);
    if (!settings)
        return -1;

    QString reason;
    if (!line_.open(*settings, &reason)) {
        // Missing rights are no broken hardware: say how to get them and keep the program
        // running, so another port can be chosen.
        if (line_.openDenied()) {
            lastPortError_ = noAccessText();
            messenger_.error(noAccessText(), errorCaption());
            return -1;
        }
        PortLost(reason);
        return -1;
    }
    lost_ = !line_.isOpen() && lost_;
    return line_.isOpen() ? 0 : -1;
}

bool TComPortClass::CanOpen(const TPortSettings &s, QString *reason)
{
    const auto settings = ParseSettings(s);
    if (!settings)
        return false;
    line_.close();
    if (!line_.open(*settings, reason))
        return false;
    line_.close();
    return true;
}

bool TComPortClass::OpenWith(const LineSettings &s, QString *reason)
{
    line_.close();
    const bool open = line_.open(s, reason) && line_.isOpen();
    lost_ = lost_ && !open;
    return open;
}

void TComPortClass::ClosePort()
{
    line_.close();
}

bool TComPortClass::IsOpen() const
{
    return line_.isOpen();
}

std::uint16_t TComPortClass::Crc16(int count, const std::uint8_t *bytes)
{
    std::uint16_t crc = 0xFFFF;
    for (int i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

bool TComPortClass::BuildFrame(int devIndex, std::uint8_t func, std::span<const std::uint8_t> payload,
                               std::array<std::uint8_t, 260> &frame, int &frameLength)
{
    if (!isAllowed(func) || payload.size() > kMaxPayload)
        return false;
    const int n = static_cast<int>(payload.size());
    frame.fill(0);
    frame[0] = static_cast<std::uint8_t>(devIndex + 1);
    frame[1] = func;
    if (n != 0) {
        if (func == 0x46) {
            // Time broadcast: to every device, and the clock fields come from our own clock.
            const QDateTime now = clock_.localNow();
            frame[0] = 0;
            frame[2] = static_cast<std::uint8_t>(now.time().second());
            frame[3] = static_cast<std::uint8_t>(now.time().minute());
            frame[4] = static_cast<std::uint8_t>(now.time().hour());
            frame[5] = static_cast<std::uint8_t>(now.date().day());
            frame[6] = static_cast<std::uint8_t>(now.date().month());
        } else {
            std::copy(payload.begin(), payload.end(), frame.begin() + 2);
        }
    }
    const std::uint16_t crc = Crc16(n + 2, frame.data());
    frame[n + 2] = static_cast<std::uint8_t>(crc & 0xFF);
    frame[n + 3] = static_cast<std::uint8_t>(crc >> 8);
    frameLength = n + 4;
    return true;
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
    const int asked = askedByteCount(func, payload);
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
    FrameRecord r;
    r.monotonicMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    r.wallTime = clock_.localNow();
    r.direction = direction;
    r.device = request[0];
    r.function = request[1];
    r.bytes = QByteArray(reinterpret_cast<const char *>(bytes), std::clamp(count, 0, kReplyBufferSize));
    if (direction == FrameDirection::Received)
        r.request = QByteArray(reinterpret_cast<const char *>(request), requestLength);
    r.status = status;
    r.statusText = text.isEmpty() ? OutcomeText(status, direction) : text;
    observer_->onFrame(r);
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

Message TComPortClass::StatusMessage(int devIndex, int status) const
{
    if (status == Status::Ok)
        return {};
    const QString prefix = QCoreApplication::translate("link", "устройство ") + QString::number(devIndex + 1) + u' ' + PortSettings.PortName;
    auto warn = [](const QString &text) { return Message{text, warningCaption(), MsgIcon::Warning, MsgButtons::Ok, MsgAnswer::Ok}; };
    auto err = [](const QString &text) { return Message{text, errorCaption(), MsgIcon::Error, MsgButtons::Ok, MsgAnswer::Ok}; };

    switch (status) {
    case Status::DeviceBusy:
        return warn(prefix + QCoreApplication::translate("link", " Идет запись базы данных. Ждите."));
    case Status::BadReply:
        return warn(prefix + QCoreApplication::translate("link", " ошибка приема данных "));
    case Status::Partial:
        return warn(prefix + QCoreApplication::translate("link", " тайм-аут приема данных"));
    case Status::NoAnswer:
        return warn(prefix + QCoreApplication::translate("link", " не отвечает на запрос"));
    case Status::BadCrc:
        return warn(prefix + QCoreApplication::translate("link", " ошибка контрольной суммы"));
    case Status::CannotOpen:
        return warn(QCoreApplication::translate("link", " невозможно открыть последовательный порт "));
    case 133:
        return err(QCoreApplication::translate("link", "вероятно, порт не настроен"));
    case 134:
        return err(QCoreApplication::translate("link", "сбой настройки порта при выключении прибора"));
    case 135:
        return err(QCoreApplication::translate("link", "ошибка настройки порта"));
    case Status::PortNotOpen:
        return err(QCoreApplication::translate("link", "Не выбран COM-порт."));
    case Status::PortIoError:
        return err(prefix + QCoreApplication::translate("link", " ошибка порта: ") + lastPortError_);
    default:
        return warn(prefix + QCoreApplication::translate("link", " ошибка обмена ")
                    + QStringLiteral("%1").arg(static_cast<quint32>(status), 2, 16, QLatin1Char('0')).toUpper());
    }
}

void TComPortClass::ReportStatus(int devIndex, int status)
{
    if (status == Status::Ok)
        return;
    // A lost port has been told about once; what fails after it for that reason says nothing.
    if (lost_ && (status == Status::PortNotOpen || status == Status::PortIoError))
        return;
    if (status == Status::PortNotOpen)
        ClosePort();
    messenger_.show(StatusMessage(devIndex, status));
}

} // namespace zelt::link
