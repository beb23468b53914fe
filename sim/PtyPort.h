#pragma once
// The device end of the simulated line: a pseudo-terminal whose other end the program opens as its
// serial port. Requests are cut into frames and answered by the line; replies leave at the baud rate
// that the program set on the port, like on a real wire.

#include "FrameSplitter.h"
#include "ReplyPacer.h"
#include "SimLine.h"

#include <QObject>
#include <QTimer>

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
    // The line's own speed and stop bits (0 = any): a port set otherwise gets noise.
    void setLineSettings(int baud, int stopBits)
    {
        lineBaud = baud;
        lineStopBits = stopBits;
    }

private:
    void readRequests();
    void flushGap();
    void answer(const FrameSplitter::Frame &frame);
    bool settingsMatch() const;

    SimLine &line;
    bool pace;
    bool verbose;
    int master = -1;
    int slave = -1;   // kept open so the line never hangs up when the program closes its port
    QString path;
    QSocketNotifier *reader = nullptr;
    int lineBaud = 0;
    int lineStopBits = 0;
    QTimer gapTimer;
    QTimer retryRead;
    FrameSplitter splitter;
    ReplyPacer pacer;
};

} // namespace zelt::sim
