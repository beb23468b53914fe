#include "QSerialLine.h"
#include "LineWaits.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <unistd.h>

#ifdef Q_OS_UNIX
#include <cstring>
#include <sys/ioctl.h>
#include <termios.h>
#endif

namespace zelt::link {

namespace {

using namespace lines;
constexpr int kDrainPollMaxMs = 20; // longest pause between two looks at the output queue

bool isFailure(QSerialPort::SerialPortError e)
{
    return e != QSerialPort::NoError && e != QSerialPort::TimeoutError;
}

// What the user is told about a port that failed after it opened. A read of a hung-up
// line returns end-of-file without an errno of its own, so the system text of a read
// error may be stale; the kind of failure is always true.
QString describe(QSerialPort::SerialPortError e, const QString &systemText)
{
    switch (e) {
    case QSerialPort::ReadError:
        return QSerialPort::tr("Error reading from device");
    case QSerialPort::WriteError:
        return QSerialPort::tr("Error writing to device") + QStringLiteral(" (") + systemText + u')';
    case QSerialPort::ResourceError:
        return QSerialPort::tr("Device disappeared from the system") + QStringLiteral(" (") + systemText + u')';
    default:
        return systemText;
    }
}

// Why a port did not open, in the program's words, with the system's own text after it
// (that one comes in the system's language, often English).
QString openFailureText(QSerialPort::SerialPortError e, const QString &systemText)
{
    QString ours;
    switch (e) {
    case QSerialPort::DeviceNotFoundError: ours = QCoreApplication::translate("link", "порт не найден"); break;
    case QSerialPort::PermissionError: ours = QCoreApplication::translate("link", "нет прав на порт или он занят"); break;
    case QSerialPort::OpenError: ours = QCoreApplication::translate("link", "порт уже открыт"); break;
    case QSerialPort::UnsupportedOperationError:
        ours = QCoreApplication::translate("link", "порт не принимает эти настройки");
        break;
    default: ours = QCoreApplication::translate("link", "порт не открывается"); break;
    }
    return systemText.isEmpty() ? ours : ours + QStringLiteral(" (") + systemText + u')';
}

// True when the port's device file exists but this user may not read and write it (on Debian:
// not a member of the group "dialout"). A busy or missing port is something else.
bool lacksRights(const QString &portName)
{
    const QString path = portName.startsWith(u'/') ? portName : QStringLiteral("/dev/") + portName;
    const QByteArray native = QFile::encodeName(path);
    return ::access(native.constData(), R_OK | W_OK) != 0 && errno == EACCES;
}

} // namespace

QSerialLine::QSerialLine()
{
    QObject::connect(&port_, &QSerialPort::errorOccurred, &port_, [this](QSerialPort::SerialPortError e) {
        if (watching_ && isFailure(e) && failure_.isEmpty())
            failure_ = describe(e, port_.errorString());
    });
}

QSerialLine::~QSerialLine()
{
    watching_ = false;
    port_.close();
}

bool QSerialLine::open(const LineSettings &s, QString *error)
{
    close();
    port_.setPortName(s.portName);
    port_.setBaudRate(s.baud);
    port_.setDataBits(QSerialPort::Data8);
    port_.setParity(s.parity == LineParity::Odd    ? QSerialPort::OddParity
                    : s.parity == LineParity::Even ? QSerialPort::EvenParity
                                                   : QSerialPort::NoParity);
    port_.setStopBits(s.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!port_.open(QIODevice::ReadWrite)) {
        denied_ = port_.error() == QSerialPort::PermissionError && lacksRights(s.portName);
        setReason(error, openFailureText(port_.error(), port_.errorString()));
        port_.clearError();
        return false;
    }
    // Lines that switch an RS-485 driver by DTR/RTS must see them inactive. A pseudo-terminal
    // has no modem lines and refuses; that is harmless.
    port_.setDataTerminalReady(false);
    port_.setRequestToSend(false);
    port_.clearError();
    failure_.clear();
    denied_ = false;
    watching_ = true;
    return true;
}

void QSerialLine::close()
{
    watching_ = false;
    if (port_.isOpen())
        port_.close();
    port_.clearError();
    failure_.clear();
    undrained_ = false;
}

bool QSerialLine::isOpen() const
{
    return port_.isOpen();
}

bool QSerialLine::usable(QString *error) const
{
    if (!port_.isOpen()) {
        setReason(error, QSerialPort::tr("Device is not open"));
        return false;
    }
    if (!failure_.isEmpty()) {
        setReason(error, failure_);
        return false;
    }
    if (busy_) {
        setReason(error, QStringLiteral("the port is busy with another transaction"));
        return false;
    }
    return true;
}

bool QSerialLine::purge(QString *error)
{
    if (!usable(error))
        return false;
    // What was written has been drained: it has left the port. On a pseudo-terminal a purge
    // of the output would still take it back from the other end, so output is purged only
    // when a write did not drain.
    const QSerialPort::Directions directions = undrained_ ? QSerialPort::AllDirections : QSerialPort::Input;
    if (!port_.clear(directions)) {
        setReason(error, failure_.isEmpty() ? port_.errorString() : failure_);
        return false;
    }
    undrained_ = false;
    return true;
}

bool QSerialLine::write(const std::uint8_t *data, int count, QString *error)
{
    if (!usable(error))
        return false;
    if (count <= 0)
        return true;
    BusyGuard guard(busy_);
    lastWriteCount_ = count;
    undrained_ = true;
    if (port_.write(reinterpret_cast<const char *>(data), count) != count) {
        setReason(error, failure_.isEmpty() ? port_.errorString() : failure_);
        return false;
    }
    port_.flush(); // hand the frame to the driver now rather than at the next loop turn

    if (port_.bytesToWrite() > 0 && failure_.isEmpty())
        waitWritten(port_, count, [this](QEventLoop &loop) { watchEnds(loop); });
    if (!failure_.isEmpty()) {
        setReason(error, failure_);
        return false;
    }
    if (!port_.isOpen()) {
        setReason(error, QSerialPort::tr("Device is not open"));
        return false;
    }
    if (port_.bytesToWrite() > 0) {
        setReason(error, QSerialPort::tr("Operation timed out"));
        return false;
    }
    return true;
}

void QSerialLine::watchEnds(QEventLoop &loop)
{
    QObject::connect(&port_, &QSerialPort::errorOccurred, &loop, [&loop](QSerialPort::SerialPortError e) {
        if (isFailure(e))
            loop.quit();
    });
    QObject::connect(&port_, &QIODevice::aboutToClose, &loop, &QEventLoop::quit);
}

bool QSerialLine::pause(int ms)
{
    waitWithin(ms, [this](QEventLoop &loop) { watchEnds(loop); });
    return failure_.isEmpty() && port_.isOpen();
}

int QSerialLine::characterUs() const
{
    // Start, 8 data, parity, stop bits.
    const qint64 bits = 1 + 8 + (port_.parity() == QSerialPort::NoParity ? 0 : 1)
                        + (port_.stopBits() == QSerialPort::TwoStop ? 2 : 1);
    return static_cast<int>(bits * 1000000 / std::max<qint32>(port_.baudRate(), 1));
}

// The driver's output queue is watched in short timed waits of a local loop (the window keeps
// painting, nothing blocks); once it is empty, tcdrain waits for the last bytes in the UART,
// a wait of a few character times that the kernel bounds itself.
bool QSerialLine::drain(QString *error)
{
    if (!usable(error))
        return false;
    BusyGuard guard(busy_);
#ifdef Q_OS_UNIX
    const int fd = static_cast<int>(port_.handle());
    if (fd >= 0) {
        const QDeadlineTimer deadline(kBaseTimeoutMs + kPerByteMs * lastWriteCount_, Qt::PreciseTimer);
        const qint64 charUs = characterUs();
        int queued = 0;
        while (::ioctl(fd, TIOCOUTQ, &queued) == 0 && queued > 0) {
            if (deadline.hasExpired()) {
                setReason(error, QSerialPort::tr("Operation timed out"));
                return false;
            }
            const qint64 wantMs = std::clamp<qint64>(queued * charUs / 1000, 1, kDrainPollMaxMs);
            if (!pause(static_cast<int>(std::min<qint64>(wantMs, std::max<qint64>(deadline.remainingTime(), 1)))))
                break;
        }
        if (failure_.isEmpty() && port_.isOpen() && ::tcdrain(fd) != 0 && errno != EINTR) {
            setReason(error, QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
    }
#endif
    if (!failure_.isEmpty()) {
        setReason(error, failure_);
        return false;
    }
    if (!port_.isOpen()) {
        setReason(error, QSerialPort::tr("Device is not open"));
        return false;
    }
    undrained_ = false;
    return true;
}

// A reply paced out at the baud rate arrives a byte every character time; woken for each of
// them, ten lines cost a tenth of a core (each wake is a switch of threads). Once bytes of a
// reply are in, the read sleeps with the port unwatched until the rest can have arrived, and
// asks the driver how many bytes already wait (TIOCINQ).
lines::DriverBatching QSerialLine::driverBatching()
{
    DriverBatching b;
#ifdef Q_OS_UNIX
    const int fd = static_cast<int>(port_.handle());
    if (fd < 0)
        return b;
    // The port's read notifier is its child; it reads every byte the driver reports. Turned
    // off for a while, the thread sleeps through the bytes of a reply. (QSerialPort turns it
    // on itself at each read; the wait turns it back on before it ends.)
    QPointer<QSocketNotifier> notifier;
    for (QSocketNotifier *n : port_.findChildren<QSocketNotifier *>(Qt::FindDirectChildrenOnly))
        if (n->type() == QSocketNotifier::Read && n->socket() == fd)
            notifier = n;
    if (!notifier)
        return b;
    b.watch = [notifier](bool on) {
        if (notifier)
            notifier->setEnabled(on);
    };
    b.pending = [this] {
        const int h = static_cast<int>(port_.handle());
        int n = 0;
        if (h < 0 || !port_.isOpen() || ::ioctl(h, TIOCINQ, &n) != 0)
            return 0;
        return std::max(n, 0);
    };
    b.charUs = characterUs();
#endif
    return b;
}

int QSerialLine::read(std::uint8_t *buf, int count, QString *error)
{
    if (!usable(error))
        return -1;
    if (count <= 0)
        return 0;
    BusyGuard guard(busy_);
    RuleRead reading(port_, buf, count);
    reading.take(); // what is already buffered
    if (!reading.complete() && failure_.isEmpty()) {
        const DriverBatching batching = exact_ ? driverBatching() : DriverBatching{};
        reading.wait(firstByteMs_, [this](QEventLoop &loop) { watchEnds(loop); },
                     batching.watch ? &batching : nullptr);
    }
    if (!failure_.isEmpty()) {
        setReason(error, failure_);
        return -1;
    }
    if (!port_.isOpen()) {
        setReason(error, QSerialPort::tr("Device is not open"));
        return -1;
    }
    return reading.got();
}

} // namespace zelt::link
