#pragma once
// Cuts the byte stream that arrives on the device side into request frames: by the length that the
// function code fixes, or, for codes that fix none, by the silence after the frame.

#include <QByteArray>
#include <QList>

namespace zelt::sim {

class FrameSplitter {
public:
    struct Frame {
        QByteArray bytes;
        qint64 startedMs = 0;   // when its first byte arrived
    };
    // Silence that ends a frame of unfixed length and drops the remains of a broken one.
    static constexpr int kGapMs = 30;

    // Bytes that arrived at nowMs; returns the frames that are complete and CRC-valid.
    QList<Frame> feed(const QByteArray &bytes, qint64 nowMs);
    // The line has been silent for kGapMs: a waiting frame of unfixed length is taken whole when its
    // CRC is right; frames behind noise are picked out; whatever else waits is dropped.
    QList<Frame> flush();
    bool pending() const { return !buf.isEmpty(); }

private:
    QList<int> lengths() const;

    QByteArray buf;
    qint64 started = 0;
};

} // namespace zelt::sim
