#pragma once
// Cutting a client's byte stream into request frames of this device family. The function
// code tells a frame's length (0x45 by its block number, 0x46 by its CRC, 0x0F by its byte
// count); a frame whose CRC is wrong or whose code is unknown is dropped together with the
// rest of what the client sent so far, so the next request starts clean.

#include <QByteArray>

#include <cstdint>

namespace zelt::gateway {

struct RequestCut {
    enum class Kind {
        NeedMore,   // an incomplete frame: wait for more bytes
        Frame,      // `length` bytes at the front are one request with a good CRC
        BadCrc,     // a frame of a known code with a wrong CRC: drop `length` bytes
        Unknown,    // a function code whose length is unknown: drop everything
    };
    Kind kind = Kind::NeedMore;
    int length = 0;
};

// Looks at the front of `buffered` (never reads beyond it).
RequestCut cutRequest(const QByteArray &buffered);

// True for request codes that change a device (block writes, coil and register writes).
bool isWriteRequest(std::uint8_t func);

// Length of the reply to request `frame` once its 3-byte header is known; 0 when no reply is
// awaited (0x45, 0x46). An exception reply is 5 bytes.
int expectedReplyLength(const QByteArray &frame, const std::uint8_t header[3]);

std::uint16_t crc16(const char *bytes, int count);

} // namespace zelt::gateway
