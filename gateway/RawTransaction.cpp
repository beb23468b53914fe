/*
 * Sends one client frame on the serial line and reads the reply in two steps. The first read takes
 * the 3-byte header, and the second takes the rest, whose length expectedReplyLength derives from
 * the request and that header. A port failure sets lineError and the reason, keeping any bytes
 * already read.
 */
#include "RawTransaction.h"

#include "RequestFrames.h"

#include <array>

namespace zelt::gateway {

RawOutcome rawTransaction(link::ISerialLine &line, link::IClock &clock, int txDelayMs, const QByteArray &request)
{
    RawOutcome out;
    auto failed = [&](const QString &why) {
        out.lineError = true;
        out.error = why;
        return out;
    };
    // A frame shorter than 4 bytes is never sent; the outcome is empty and carries no error.
    if (request.size() < 4)
        return out;
    QString why;
    if (!line.purge(&why))
        return failed(why);
    if (txDelayMs > 0)
        clock.sleepMs(txDelayMs);
    if (!line.write(reinterpret_cast<const std::uint8_t *>(request.constData()), int(request.size()), &why)
        || !line.drain(&why))
        return failed(why);
    const std::uint8_t func = std::uint8_t(request[1]);
    if (func == 0x45 || func == 0x46)
        return out;
    std::array<std::uint8_t, 260> buf{};
    const int got = line.read(buf.data(), 3, &why);
    if (got < 0)
        return failed(why);
    out.reply = QByteArray(reinterpret_cast<const char *>(buf.data()), got);
    if (got < 3)
        return out;
    const int expected = expectedReplyLength(request, buf.data());
    // Example: a 0x03 read whose reply header has 4 in byte 2 expects 9 bytes, so 6 more are read;
    // an expected length out of range keeps only the header.
    if (expected <= 3 || expected > int(buf.size()))
        return out;
    if (buf[1] != func && buf[1] != (func | 0x80))
        return out; // a foreign header: its length means nothing here
    const int more = line.read(buf.data() + 3, expected - 3, &why);
    if (more < 0)
        return failed(why);
    out.reply.append(reinterpret_cast<const char *>(buf.data() + 3), more);
    return out;
}

} // namespace zelt::gateway
