/*
 * Accepts TCP clients, appends each client's bytes to its buffer, and cuts whole frames from it
 * with cutRequest into a per-client queue. pump hands one queued frame at a time to submit_; when
 * the reply callback runs, it writes the reply back and sends the next frame. Each Client is owned
 * by clients_, and raw pointers to it sit in socket lambdas and pending callbacks. A shared alive
 * flag, cleared before the Client is destroyed, lets those callbacks see that it is gone. A 500 ms
 * timer, started only by a successful listen, runs check to disconnect clients past the garbage or
 * idle limit.
 */
#include "ShareServer.h"

#include "RequestFrames.h"

#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace zelt::gateway {

struct ShareServer::Client {
    QTcpSocket *socket = nullptr;  // owned (deleteLater when dropped)
    QString name;                  // address:port
    QByteArray buffer;
    QList<QByteArray> waiting;     // whole frames not yet sent
    // True from the moment pump takes a frame until its reply callback runs; check skips such
    // clients.
    bool inFlight = false;
    QElapsedTimer lastBytes;       // idle limit
    QElapsedTimer lastFrame;       // garbage limit: bytes but no frame
    bool garbage = false;          // bytes since the last frame that made none
    // Pending submit callbacks hold this through a weak_ptr; it turns false before the Client is
    // freed, so a late callback returns without touching it.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

namespace {
constexpr qsizetype kMaxBuffered = 4096; // a frame is at most 259 bytes
}

ShareServer::ShareServer(QString lineName, Submit submit, QObject *parent)
    : QObject(parent), lineName_(std::move(lineName)), submit_(std::move(submit)),
      server_(std::make_unique<QTcpServer>())
{
    connect(server_.get(), &QTcpServer::newConnection, this, &ShareServer::accept);
    checker_.setInterval(500);
    connect(&checker_, &QTimer::timeout, this, &ShareServer::check);
}

ShareServer::~ShareServer()
{
    // Swapping clients_ out first leaves the member empty while the sockets are torn down.
    std::vector<std::unique_ptr<Client>> gone;
    gone.swap(clients_);
    for (auto &c : gone) {
        *c->alive = false;
        c->socket->disconnect(this); // no drop() from its disconnected signal
        c->socket->abort();
        delete c->socket;
    }
}

bool ShareServer::listen(const QHostAddress &host, quint16 port, QString *error)
{
    if (!server_->listen(host, port)) {
        if (error)
            *error = server_->errorString();
        return false;
    }
    checker_.start();
    return true;
}

quint16 ShareServer::port() const
{
    return server_->serverPort();
}

void ShareServer::accept()
{
    while (QTcpSocket *s = server_->nextPendingConnection()) {
        const QString name = QStringLiteral("%1:%2").arg(s->peerAddress().toString()).arg(s->peerPort());
        // An empty allow list admits any peer. Otherwise the peer must equal a listed address,
        // compared with TolerantConversion so that an IPv4-mapped IPv6 peer matches its IPv4
        // entry.
        bool allowed = allowed_.isEmpty();
        for (const QHostAddress &a : std::as_const(allowed_))
            allowed = allowed || a.isEqual(s->peerAddress(), QHostAddress::TolerantConversion);
        QString refusal;
        if (!allowed)
            refusal = QStringLiteral("not in share_allow");
        else if (int(clients_.size()) >= limits_.maxClients)
            refusal = QStringLiteral("already %1 clients").arg(limits_.maxClients);
        if (!refusal.isEmpty()) {
            emit logLine(QStringLiteral("line %1: share client %2 refused: %3").arg(lineName_, name, refusal));
            s->abort();
            s->deleteLater();
            continue;
        }
        auto c = std::make_unique<Client>();
        c->socket = s;
        c->name = name;
        c->lastBytes.start();
        c->lastFrame.start();
        Client *raw = c.get();
        // Both lambdas capture the raw Client pointer; drop disconnects the socket from this
        // before the Client is freed, so neither fires on a freed Client.
        connect(s, &QTcpSocket::readyRead, this, [this, raw] { onData(raw); });
        connect(s, &QTcpSocket::disconnected, this, [this, raw] { drop(raw, QStringLiteral("disconnected")); });
        clients_.push_back(std::move(c));
        emit logLine(QStringLiteral("line %1: share client %2 connected").arg(lineName_, name));
    }
}

void ShareServer::onData(Client *c)
{
    const QByteArray bytes = c->socket->readAll();
    if (bytes.isEmpty())
        return;
    c->lastBytes.restart();
    c->buffer.append(bytes);
    // The size limit is checked before cutting, so a client streaming endless bytes is dropped
    // rather than buffered.
    if (c->buffer.size() > kMaxBuffered) {
        drop(c, QStringLiteral("sent more than a frame can hold"));
        return;
    }
    // Cuts as many complete frames as the buffer holds. Example: 12 bytes holding an 8-byte 0x03
    // read and a 4-byte 0x11 identify queue two frames.
    for (;;) {
        const RequestCut cut = cutRequest(c->buffer);
        if (cut.kind == RequestCut::Kind::NeedMore)
            break;
        if (cut.kind == RequestCut::Kind::Frame) {
            c->waiting.append(c->buffer.left(cut.length));
            c->buffer.remove(0, cut.length);
            c->garbage = false;
            c->lastFrame.restart();
            continue;
        }
        // A wrong CRC or an unknown code: what the client sent so far is dropped.
        emit logLine(QStringLiteral("line %1: share client %2: %3 dropped (%4 bytes: %5)")
                         .arg(lineName_, c->name,
                              cut.kind == RequestCut::Kind::BadCrc ? QStringLiteral("frame with a bad CRC")
                                                                   : QStringLiteral("unknown function code"))
                         .arg(c->buffer.size())
                         .arg(QString::fromLatin1(c->buffer.left(16).toHex(' '))));
        // The whole buffer is cleared even when BadCrc gave a length, so parsing restarts with the
        // client's next bytes.
        c->buffer.clear();
        // The garbage clock starts only at the first bad chunk, so further junk does not push the
        // garbageMs deadline back.
        if (!c->garbage) {
            c->garbage = true;
            c->lastFrame.restart();
        }
        break;
    }
    if (!c->buffer.isEmpty() && !c->garbage) {
        // Bytes of a frame not yet complete count against the garbage limit from now.
        c->garbage = true;
        c->lastFrame.restart();
    }
    pump(c);
}

void ShareServer::pump(Client *c)
{
    // At most one request per client is in flight; the next waits in waiting until the reply
    // callback calls pump again.
    if (c->inFlight || c->waiting.isEmpty())
        return;
    const QByteArray frame = c->waiting.takeFirst();
    c->inFlight = true;
    const std::uint8_t func = std::uint8_t(frame[1]);
    if (isWriteRequest(func)) {
        // The module reported for a 0x45 block write other than the unit list (0x23) is byte 2;
        // for 0x05 it is the high nibble of byte 3, so 0x31 gives 3. Both 0x06 and 0x0F report 0.
        int module = 0;
        if (func == 0x45 && std::uint8_t(frame[2]) != 0x23)
            module = std::uint8_t(frame[2]);
        else if (func == 0x05)
            module = std::uint8_t(frame[3]) >> 4;
        emit clientWrite(c->name, std::uint8_t(frame[0]), module, func);
    }
    std::weak_ptr<bool> alive = c->alive;
    QPointer<ShareServer> self(this);
    // The callback may run after the client was dropped or the server destroyed; self and alive
    // guard against both. An empty reply writes nothing but still frees the client for its next
    // frame.
    submit_(frame, [self, c, alive](const QByteArray &reply) {
        if (!self || alive.expired() || !*alive.lock())
            return;
        c->inFlight = false;
        if (!reply.isEmpty() && c->socket->state() == QAbstractSocket::ConnectedState)
            c->socket->write(reply);
        self->pump(c);
    });
}

// Removes the Client from clients_ and clears alive before anything else. The socket is then
// disconnected from this, so abort's disconnected signal cannot re-enter drop. deleteLater is used
// because drop can run from that socket's own signal.
void ShareServer::drop(Client *c, const QString &why)
{
    for (auto it = clients_.begin(); it != clients_.end(); ++it) {
        if (it->get() != c)
            continue;
        std::unique_ptr<Client> gone = std::move(*it);
        clients_.erase(it);
        *gone->alive = false;
        emit logLine(QStringLiteral("line %1: share client %2 %3").arg(lineName_, gone->name, why));
        gone->socket->disconnect(this);
        gone->socket->abort();
        gone->socket->deleteLater();
        return;
    }
}

void ShareServer::check()
{
    // Clients to drop are collected first, because drop erases from clients_ while the loop would
    // still be walking it.
    std::vector<std::pair<Client *, QString>> out;
    for (auto &c : clients_) {
        if (c->inFlight)
            continue;
        // The garbage limit is tested before the idle one, so a client sending only junk gets the
        // garbage reason. Example: garbageMs 5000 logs "5 s".
        if (c->garbage && c->lastFrame.hasExpired(limits_.garbageMs))
            out.emplace_back(c.get(), QStringLiteral("disconnected: %1 s of bytes that make no frame").arg(limits_.garbageMs / 1000));
        else if (c->lastBytes.hasExpired(limits_.idleMs))
            out.emplace_back(c.get(), QStringLiteral("disconnected: silent for %1 min").arg(limits_.idleMs / 60000));
    }
    for (auto &[c, why] : out)
        drop(c, why);
}

} // namespace zelt::gateway
