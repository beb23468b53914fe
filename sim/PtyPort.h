#pragma once
// The device end of the simulated line: a pseudo-terminal whose other end the program opens as its
// serial port. Requests are cut into frames and answered by the line; replies leave at the baud rate
// that the program set on the port, like on a real wire.

#include "FrameSplitter.h"
#include "SimLine.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <deque>

class QSocketNotifier;

namespace zelt::sim {

class PtyPort : public QObject {
    Q_OBJECT
public:
    PtyPort(SimLine &line, bool pace, bool verbose, QObject *parent = nullptr);
    ~PtyPort() override;

    // Opens the pseudo-terminal in raw mode; false with the system's reason in *error.
    bool open(QString *error);
    QString slavePath() const { return path; }
    // The baud rate that the program set on its end (9600 when it set none we know).
    int baudRate() const;

private:
    struct Outgoing {
        QByteArray bytes;
        double startMs = 0;    // when the first bit leaves
        double byteMs = 0;     // time of one byte on the wire; 0 = all at once
        qsizetype written = 0;
    };

    void readRequests();
    void flushGap();
    void answer(const FrameSplitter::Frame &frame);
    void pump();
    double nowMs() const { return double(clock.nsecsElapsed()) / 1e6; }
    void log(const char *what, const QByteArray &bytes, const QString &note = {}) const;

    SimLine &line;
    bool pace;
    bool verbose;
    int master = -1;
    int slave = -1;   // kept open so the line never hangs up when the program closes its port
    QString path;
    QSocketNotifier *reader = nullptr;
    QTimer gapTimer;
    QTimer pumpTimer;
    QTimer retryRead;
    QElapsedTimer clock;
    FrameSplitter splitter;
    std::deque<Outgoing> outgoing;
};

} // namespace zelt::sim
