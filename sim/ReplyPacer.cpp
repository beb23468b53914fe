#include "ReplyPacer.h"

#include <cmath>
#include <cstdio>

namespace zelt::sim {

namespace {
constexpr qsizetype kMaxQueued = 1 << 16;
constexpr int kBitsPerByte = 11;
} // namespace

ReplyPacer::ReplyPacer(Writer writer, bool talk, QObject *parent) : QObject(parent), write(std::move(writer)), verbose(talk)
{
    clock.start();
    pumpTimer.setSingleShot(true);
    pumpTimer.setTimerType(Qt::PreciseTimer);
    connect(&pumpTimer, &QTimer::timeout, this, &ReplyPacer::pump);
}

void ReplyPacer::answer(const FrameSplitter::Frame &frame, const SimReply &reply, double byteMs)
{
    if (reply.bytes.isEmpty())
        return;
    const double now = nowMs();
    Outgoing out;
    out.bytes = reply.bytes;
    out.byteMs = byteMs;
    // On a wire the request is still arriving until its last byte; the reply follows it.
    out.startMs = byteMs > 0 ? std::max(now, double(frame.startedMs) + byteMs * double(frame.bytes.size())) : now;
    out.startMs += reply.delayMs;
    if (!outgoing.empty()) {   // one wire: a reply waits for the one before it
        const Outgoing &last = outgoing.back();
        out.startMs = std::max(out.startMs, last.startMs + last.byteMs * double(last.bytes.size()));
    }
    qsizetype queued = 0;
    for (const auto &o : outgoing)
        queued += o.bytes.size();
    if (queued > kMaxQueued)
        return;   // nobody reads the line; a real device would not pile up either
    outgoing.push_back(out);
    pump();
}

void ReplyPacer::pump()
{
    while (!outgoing.empty()) {
        Outgoing &o = outgoing.front();
        const double now = nowMs();
        qsizetype due = o.bytes.size();
        if (now < o.startMs)
            due = 0;
        else if (o.byteMs > 0)
            due = std::min(o.bytes.size(), qsizetype(std::floor((now - o.startMs) / o.byteMs)));
        if (due > o.written) {
            const qint64 n = write(o.bytes.constData() + o.written, due - o.written);
            if (n < 0) {
                outgoing.pop_front();   // the line is gone; drop the reply
                continue;
            }
            if (n > 0) {
                if (verbose && o.written == 0)
                    log("tx", o.bytes, o.byteMs > 0 ? QStringLiteral("(paced at %1 baud)").arg(qRound(1000.0 * kBitsPerByte / o.byteMs))
                                                    : QString());
                o.written += n;
            } else {
                pumpTimer.start(2);   // the program's input queue is full: try again shortly
                return;
            }
        }
        if (o.written == o.bytes.size()) {
            outgoing.pop_front();
            continue;
        }
        // Wake up when the next byte is due.
        const double next = o.startMs + o.byteMs * double(o.written + 1);
        pumpTimer.start(std::max(0, int(std::ceil(next - now))));
        return;
    }
}

void ReplyPacer::log(const char *what, const QByteArray &bytes, const QString &note) const
{
    std::fprintf(stderr, "zelt-sim %9.1f ms %s %s %s\n", nowMs(), what, bytes.toHex(' ').constData(),
                 note.toLocal8Bit().constData());
}

} // namespace zelt::sim
