#pragma once
// A line served as a raw TCP line, so the program and zelt-cli reach it as tcp://host:port
// while the gateway keeps polling. Each client's bytes are cut into request frames; each
// frame goes once through the line's queue (submit), and the reply bytes go back unchanged.
// Clients are served in turn: one request in flight per client, the next one queued behind
// the other clients'. A client that sends only bytes that make no frame for 5 s, or nothing
// at all for 10 minutes, is disconnected; at most maxClients at once.

#include <QByteArray>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

class QTcpServer;
class QTcpSocket;

namespace zelt::gateway {

class ShareServer : public QObject {
    Q_OBJECT
public:
    // Runs one request on the line and hands its reply (possibly empty) to done, later.
    using Submit = std::function<void(const QByteArray &request, std::function<void(const QByteArray &reply)> done)>;

    struct Limits {
        int maxClients = 8;
        int garbageMs = 5000;
        int idleMs = 10 * 60 * 1000;
    };

    ShareServer(QString lineName, Submit submit, QObject *parent = nullptr);
    ~ShareServer() override;

    void setLimits(const Limits &l) { limits_ = l; }
    void setAllowed(const QList<QHostAddress> &allowed) { allowed_ = allowed; }
    bool listen(const QHostAddress &host, quint16 port, QString *error);
    quint16 port() const;
    int clientCount() const { return int(clients_.size()); }

signals:
    // A write frame from a client: the client's address, the device number and the module
    // (0 for the unit list or where the frame names none), and the function code.
    void clientWrite(const QString &client, int device, int module, int func);
    void logLine(const QString &text);

private:
    struct Client;
    void accept();
    void onData(Client *c);
    void pump(Client *c);
    void drop(Client *c, const QString &why);
    void check();

    QString lineName_;
    Submit submit_;
    Limits limits_;
    QList<QHostAddress> allowed_;
    std::unique_ptr<QTcpServer> server_;
    std::vector<std::unique_ptr<Client>> clients_;
    QTimer checker_;
};

} // namespace zelt::gateway
