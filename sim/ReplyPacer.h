#pragma once
// Sends the devices' replies the way a wire does: a reply starts after its request's last byte
// and the device's own delay, leaves one byte per byte time, and waits for the reply before
// it. Used by the pseudo-terminal and by the TCP listener; the writer says how many bytes the
// other end took.

#include "FrameSplitter.h"
#include "SimReply.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <deque>
#include <functional>

namespace zelt::sim {

class ReplyPacer : public QObject {
    Q_OBJECT
public:
    // Bytes taken (0: full, try again shortly), or -1 when the other end is gone.
    using Writer = std::function<qint64(const char *data, qint64 count)>;

    ReplyPacer(Writer writer, bool verbose, QObject *parent = nullptr);

    // Queues the reply to frame; byteMs is one byte's time on the wire (0: all at once).
    void answer(const FrameSplitter::Frame &frame, const SimReply &reply, double byteMs);
    // Drops what has not left yet (the other end went away).
    void clear() { outgoing.clear(); }
    double nowMs() const { return double(clock.nsecsElapsed()) / 1e6; }
    void log(const char *what, const QByteArray &bytes, const QString &note = {}) const;

private:
    struct Outgoing {
        QByteArray bytes;
        double startMs = 0;    // when the first bit leaves
        double byteMs = 0;     // time of one byte on the wire; 0 = all at once
        qsizetype written = 0;
    };
    void pump();

    Writer write;
    bool verbose;
    QElapsedTimer clock;
    QTimer pumpTimer;
    std::deque<Outgoing> outgoing;
};

} // namespace zelt::sim
