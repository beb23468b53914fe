/*
 * Serves the simulated line over a loopback TCP socket. accept takes the newest client and resets
 * the splitter and pacer. readRequests feeds the incoming bytes to the FrameSplitter, which yields
 * whole frames, and each frame goes to SimLine. The ReplyPacer writes SimLine's reply back through
 * the lambda given to it. When bytes stay pending, the single-shot gap timer flushes them as a
 * frame after FrameSplitter::kGapMs without new input.
 */
#include "TcpPort.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace zelt::sim {

namespace {
constexpr int kBitsPerByte = 11;
} // namespace

TcpPort::TcpPort(SimLine &l, int lineBaud, bool paced, bool talk, QObject *parent)
    : QObject(parent), line(l), baud(lineBaud > 0 ? lineBaud : 9600), pace(paced), verbose(talk),
      pacer(
          [this](const char *data, qint64 count) -> qint64 {
              // Gives -1 when no client is connected, so a reply meant for a client that has gone
              // or been replaced is written nowhere.
              if (!client || client->state() != QAbstractSocket::ConnectedState)
                  return -1;
              return client->write(data, count);
          },
          talk)
{
    gapTimer.setSingleShot(true);
    gapTimer.setInterval(FrameSplitter::kGapMs);
    connect(&gapTimer, &QTimer::timeout, this, &TcpPort::flushGap);
}

bool TcpPort::listen(quint16 port, QString *error)
{
    server = new QTcpServer(this);
    if (!server->listen(QHostAddress::LocalHost, port)) {
        *error = QStringLiteral("cannot listen on 127.0.0.1:%1: %2").arg(port).arg(server->errorString());
        return false;
    }
    connect(server, &QTcpServer::newConnection, this, &TcpPort::accept);
    return true;
}

QString TcpPort::address() const
{
    return QStringLiteral("tcp://127.0.0.1:%1").arg(server ? server->serverPort() : 0);
}

void TcpPort::accept()
{
    while (QTcpSocket *next = server->nextPendingConnection()) {
        if (client)
            client->abort();
        // QPointer gives null when there is no previous socket. The pacer and splitter are cleared
        // so that bytes of the old connection are neither sent to the new client nor framed
        // together with its bytes.
        delete client.data();
        pacer.clear();
        splitter.flush();
        client = next;
        client->setParent(this);
        client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        connect(client, &QTcpSocket::readyRead, this, &TcpPort::readRequests);
        if (verbose)
            pacer.log("--", {}, QStringLiteral("client %1:%2").arg(client->peerAddress().toString()).arg(client->peerPort()));
    }
}

void TcpPort::readRequests()
{
    if (!client)
        return;
    const QByteArray bytes = client->readAll();
    if (verbose)
        pacer.log("rx", bytes);
    for (const auto &frame : splitter.feed(bytes, qint64(pacer.nowMs())))
        answer(frame);
    if (splitter.pending())
        gapTimer.start();
}

void TcpPort::flushGap()
{
    for (const auto &frame : splitter.flush())
        answer(frame);
}

void TcpPort::answer(const FrameSplitter::Frame &frame)
{
    // With pacing each byte takes 1000 * 11 / baud ms. At 9600 baud that is about 1.15 ms, so a
    // 10-byte reply spans about 11.5 ms. Without pacing the time is 0.
    pacer.answer(frame, line.handle(frame.bytes, qint64(pacer.nowMs())), pace ? 1000.0 * kBitsPerByte / baud : 0.0);
}

} // namespace zelt::sim
