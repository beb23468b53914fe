/*
 * Runs the ISerialLine interface over a single QTcpSocket. open() only parses and stores host and
 * port. The connection is made by connected(), called from write(), and made again there whenever
 * it was dropped or failed. The two signal handlers record the first failure reason in failure_.
 * close() and each reconnect clear it, and every operation checks it. Waits run event loops
 * through the LineWaits helpers. BusyGuard sets busy_ around them, so usable() refuses a second
 * transaction started from within the wait.
 */
#include "TcpLine.h"
#include "LineWaits.h"
#include <QCoreApplication>

#include <QEventLoop>
#include <QUrl>

namespace zelt::link {

using namespace lines;

TcpLine::TcpLine()
{
    // Only the first reason is kept, so a later error cannot overwrite the cause. A socket
    // time-out is ignored.
    QObject::connect(&socket_, &QAbstractSocket::errorOccurred, &socket_, [this](QAbstractSocket::SocketError e) {
        // A wait that found nothing is no failure of the connection.
        if (e != QAbstractSocket::SocketTimeoutError && failure_.isEmpty())
            failure_ = QCoreApplication::translate("link", "соединение с %1:%2: %3").arg(host_).arg(port_).arg(socket_.errorString());
    });
    // Recording the drop makes the next connected() call connect again instead of reusing the
    // socket.
    QObject::connect(&socket_, &QAbstractSocket::disconnected, &socket_, [this] {
        if (failure_.isEmpty())
            failure_ = QCoreApplication::translate("link", "сервер %1:%2 закрыл соединение").arg(host_).arg(port_);
    });
}

TcpLine::~TcpLine()
{
    socket_.abort();
}

bool TcpLine::isTcpName(const QString &name)
{
    return name.trimmed().startsWith(QStringLiteral("tcp://"), Qt::CaseInsensitive);
}

bool TcpLine::parseName(const QString &name, QString *host, quint16 *port)
{
    if (!isTcpName(name))
        return false;
    const QUrl url(QStringLiteral("tcp://") + name.trimmed().mid(6), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || url.port() < 1 || url.port() > 65535 || !url.path().isEmpty()
        || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return false;
    *host = url.host();
    *port = static_cast<quint16>(url.port());
    return true;
}

bool TcpLine::open(const LineSettings &s, QString *error)
{
    // The earlier connection and any failure are dropped first. On a bad name the line is left
    // closed.
    close();
    if (!parseName(s.portName, &host_, &port_)) {
        setReason(error, QCoreApplication::translate("link", "адрес сервера должен быть вида tcp://узел:порт"));
        return false;
    }
    open_ = true;
    return true;
}

void TcpLine::close()
{
    open_ = false;
    socket_.abort();
    failure_.clear();
}

bool TcpLine::usable(QString *error) const
{
    if (!open_) {
        setReason(error, QCoreApplication::translate("link", "порт не открыт"));
        return false;
    }
    // This is true while another transaction waits in an event loop, for example when a timer
    // handler fires during that wait.
    if (busy_) {
        setReason(error, QStringLiteral("the port is busy with another transaction"));
        return false;
    }
    return true;
}

void TcpLine::watchEnds(QEventLoop &loop)
{
    QObject::connect(&socket_, &QAbstractSocket::errorOccurred, &loop, &QEventLoop::quit);
    QObject::connect(&socket_, &QAbstractSocket::disconnected, &loop, &QEventLoop::quit);
}

bool TcpLine::connected(QString *error)
{
    // A connected socket is reused only if no failure was recorded since it connected.
    if (socket_.state() == QAbstractSocket::ConnectedState && failure_.isEmpty())
        return true;
    BusyGuard guard(busy_);
    socket_.abort();
    failure_.clear();
    socket_.connectToHost(host_, port_);
    // connectToHost can connect or fail before it returns, so the wait is needed only while
    // neither has happened. The wait ends on connected, on an error, or after kConnectTimeoutMs.
    if (socket_.state() != QAbstractSocket::ConnectedState && failure_.isEmpty()) {
        waitWithin(kConnectTimeoutMs, [this](QEventLoop &loop) {
            QObject::connect(&socket_, &QAbstractSocket::connected, &loop, &QEventLoop::quit);
            QObject::connect(&socket_, &QAbstractSocket::errorOccurred, &loop, &QEventLoop::quit);
        });
    }
    if (socket_.state() != QAbstractSocket::ConnectedState) {
        QString reason = failure_;
        // With no reason from the socket, the time-out text says 3000 / 1000 = 3 seconds.
        if (reason.isEmpty())
            reason = QCoreApplication::translate("link", "нет соединения с %1:%2 за %3 с").arg(host_).arg(port_).arg(kConnectTimeoutMs / 1000);
        // Aborting and clearing here lets the next transaction start a fresh attempt.
        socket_.abort();
        failure_.clear();
        setReason(error, reason);
        return false;
    }
    // Requests are short; Nagle's delay would sit between every request and its reply.
    socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    return true;
}

bool TcpLine::purge(QString *error)
{
    // Nothing to discard on a connection that is not there yet or has gone: the write that
    // follows makes it, and its failure is the transaction's port error (a failed purge
    // would mean a port that is gone for good).
    if (!usable(error))
        return false;
    // On a line that is not connected, or has failed, purge succeeds and leaves the reconnect to
    // write().
    if (socket_.state() != QAbstractSocket::ConnectedState || !failure_.isEmpty())
        return true;
    socket_.readAll();
    // A zero-time waitForReadyRead takes in bytes already arrived without blocking. The loop stops
    // once nothing more is there, or once a failure is recorded.
    while (failure_.isEmpty() && socket_.waitForReadyRead(0))
        socket_.readAll();
    return true;
}

bool TcpLine::write(const std::uint8_t *data, int count, QString *error)
{
    if (!usable(error))
        return false;
    // A write of zero bytes succeeds without opening a connection.
    if (count <= 0)
        return true;
    if (!connected(error))
        return false;
    // The guard is taken after connected(), which holds its own guard for the connect wait.
    BusyGuard guard(busy_);
    if (socket_.write(reinterpret_cast<const char *>(data), count) != count) {
        setReason(error, failure_.isEmpty() ? socket_.errorString() : failure_);
        return false;
    }
    socket_.flush();
    if (socket_.bytesToWrite() > 0 && failure_.isEmpty())
        waitWritten(socket_, count, [this](QEventLoop &loop) { watchEnds(loop); });
    if (!failure_.isEmpty()) {
        setReason(error, failure_);
        return false;
    }
    // If bytes are still queued after the wait with no failure, the server did not take them in
    // time.
    if (socket_.bytesToWrite() > 0) {
        setReason(error, QCoreApplication::translate("link", "сервер %1:%2 не принимает данные").arg(host_).arg(port_));
        return false;
    }
    return true;
}

// read() never connects. On a line that was never connected, or has dropped, it hands over only
// the bytes already buffered.
int TcpLine::read(std::uint8_t *buf, int count, QString *error)
{
    if (!usable(error))
        return -1;
    if (count <= 0)
        return 0;
    BusyGuard guard(busy_);
    RuleRead reading(socket_, buf, count);
    reading.take();
    if (!reading.complete() && failure_.isEmpty() && socket_.state() == QAbstractSocket::ConnectedState) {
        reading.wait(firstByteMs_, [this](QEventLoop &loop) { watchEnds(loop); });
        if (!reading.complete())
            reading.take(); // bytes that came with the closing of the connection
    }
    // Incomplete data with a recorded failure gives -1 even when some bytes came. For example, 5
    // of 8 bytes and then a drop gives -1, while all 8 bytes and then a drop gives 8.
    if (!reading.complete() && !failure_.isEmpty()) {
        setReason(error, failure_);
        return -1;
    }
    return reading.got();
}

} // namespace zelt::link
