#pragma once
// The simulated line behind a serial server: listens on loopback and speaks the line over one
// TCP connection at a time, as a serial server in raw mode does. A newer client replaces the
// older one. Replies are paced at the line's baud rate (its "baud", else 9600).

#include "FrameSplitter.h"
#include "ReplyPacer.h"
#include "SimLine.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

class QTcpServer;
class QTcpSocket;

namespace zelt::sim {

class TcpPort : public QObject {
    Q_OBJECT
public:
    TcpPort(SimLine &line, int baud, bool pace, bool verbose, QObject *parent = nullptr);

    // Listens on 127.0.0.1:port (0: a free port); false with the reason.
    bool listen(quint16 port, QString *error);
    // "tcp://127.0.0.1:PORT"
    QString address() const;

private:
    void accept();
    void readRequests();
    void flushGap();
    void answer(const FrameSplitter::Frame &frame);

    SimLine &line;
    int baud;
    bool pace;
    bool verbose;
    QTcpServer *server = nullptr;
    QPointer<QTcpSocket> client;
    QTimer gapTimer;
    FrameSplitter splitter;
    ReplyPacer pacer;
};

} // namespace zelt::sim
