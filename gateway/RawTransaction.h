#pragma once
// One request of a share client on the line, as a wire would carry it: the frame goes out
// once, unchanged; the reply comes back byte for byte as far as it arrived (a partial or a
// foreign reply too); nothing on silence, nothing awaited for 0x45 and 0x46. No retry: the
// client's own retries stay the client's.

#include "Clock.h"
#include "SerialLine.h"

#include <QByteArray>

namespace zelt::gateway {

struct RawOutcome {
    QByteArray reply;      // the bytes that came back (may be empty)
    bool lineError = false; // the port failed (reason in error)
    QString error;
};

RawOutcome rawTransaction(link::ISerialLine &line, link::IClock &clock, int txDelayMs, const QByteArray &request);

} // namespace zelt::gateway
