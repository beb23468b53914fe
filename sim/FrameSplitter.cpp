#include "FrameSplitter.h"

#include "ModbusCrc.h"

#include <algorithm>

namespace zelt::sim {

QList<int> FrameSplitter::lengths() const
{
    switch (quint8(buf.at(1))) {
    case 0x01: case 0x02: case 0x03: case 0x04: case 0x05: case 0x06:
        return {8};
    case 0x0E: case 0x11:
        return {4};
    case 0x44:
        return {5};
    case 0x47:
        return {6};
    case 0x45:   // a module block, or the unit list that starts with 0x23
        return {buf.size() >= 3 && quint8(buf.at(2)) == 0x23 ? 2 + 97 + 2 : 2 + 230 + 2};
    case 0x46:   // bare, or with the five clock bytes
        return {4, 9};
    default:
        return {};
    }
}

QList<FrameSplitter::Frame> FrameSplitter::feed(const QByteArray &bytes, qint64 nowMs)
{
    if (buf.isEmpty())
        started = nowMs;
    buf += bytes;
    QList<Frame> frames;
    while (buf.size() >= 2) {
        const QList<int> want = lengths();
        if (want.isEmpty())
            break;   // the silence after it will end it
        bool taken = false;
        for (int len : want) {
            if (buf.size() >= len && ModbusCrc::check(buf.constData(), len)) {
                frames.append({buf.left(len), started});
                buf.remove(0, len);
                started = nowMs;
                taken = true;
                break;
            }
        }
        if (taken)
            continue;
        if (buf.size() < *std::max_element(want.begin(), want.end()))
            break;   // wait for the rest
        buf.remove(0, 1);   // no frame starts here: look for one further on
    }
    return frames;
}

QList<FrameSplitter::Frame> FrameSplitter::flush()
{
    QList<Frame> frames;
    while (buf.size() >= 4) {
        if (lengths().isEmpty() && ModbusCrc::check(buf)) {
            frames.append({buf, started});
            break;
        }
        buf.remove(0, 1);   // noise in front: look for a frame further on
        frames += feed(QByteArray(), started);
    }
    buf.clear();
    return frames;
}

} // namespace zelt::sim
