#pragma once
// What a device puts on the line for one request: the bytes (none = silence) and how late they start.

#include <QByteArray>

namespace zelt::sim {

struct SimReply {
    QByteArray bytes;   // empty: the device stays silent
    int delayMs = 0;    // added before the reply starts (slow answer)
};

} // namespace zelt::sim
