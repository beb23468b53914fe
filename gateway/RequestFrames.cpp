#include "RequestFrames.h"

namespace zelt::gateway {

std::uint16_t crc16(const char *bytes, int count)
{
    std::uint16_t crc = 0xFFFF;
    for (int i = 0; i < count; ++i) {
        crc ^= std::uint8_t(bytes[i]);
        for (int b = 0; b < 8; ++b)
            crc = (crc & 1) ? std::uint16_t((crc >> 1) ^ 0xA001) : std::uint16_t(crc >> 1);
    }
    return crc;
}

namespace {

bool crcOk(const QByteArray &b, int length)
{
    const std::uint16_t crc = crc16(b.constData(), length - 2);
    return std::uint8_t(b[length - 2]) == (crc & 0xFF) && std::uint8_t(b[length - 1]) == (crc >> 8);
}

// Length of the request at the front, 0 while more bytes are needed to tell, -1 for an
// unknown code.
int requestLength(const QByteArray &b)
{
    if (b.size() < 2)
        return 0;
    switch (std::uint8_t(b[1])) {
    case 0x0E: // confirmation
    case 0x11: // identify
        return 4;
    case 0x44: // read block: block number
        return 5;
    case 0x47: // read values: first channel, count
        return 6;
    case 0x01: // the standard Modbus reads and single writes: address and count / value
    case 0x02:
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x06:
        return 8;
    case 0x0F: // write coils: address, count, byte count, data
        if (b.size() < 7)
            return 0;
        return 9 + std::uint8_t(b[6]);
    case 0x45: // write block: the unit list (0x23) or a module block
        if (b.size() < 3)
            return 0;
        return std::uint8_t(b[2]) == 0x23 ? 4 + 97 : 4 + 230;
    case 0x46: // time broadcast: bare, or with second, minute, hour, day, month
        if (b.size() < 4)
            return 0;
        return crcOk(b, 4) ? 4 : 9;
    default:
        return -1;
    }
}

} // namespace

RequestCut cutRequest(const QByteArray &buffered)
{
    const int length = requestLength(buffered);
    if (length < 0)
        return {RequestCut::Kind::Unknown, int(buffered.size())};
    if (length == 0 || buffered.size() < length)
        return {RequestCut::Kind::NeedMore, 0};
    if (!crcOk(buffered, length))
        return {RequestCut::Kind::BadCrc, length};
    return {RequestCut::Kind::Frame, length};
}

bool isWriteRequest(std::uint8_t func)
{
    return func == 0x45 || func == 0x05 || func == 0x06 || func == 0x0F;
}

int expectedReplyLength(const QByteArray &frame, const std::uint8_t header[3])
{
    const std::uint8_t func = std::uint8_t(frame[1]);
    if (func == 0x45 || func == 0x46)
        return 0;
    if (header[1] == (func | 0x80))
        return 5;
    switch (func) {
    case 0x0E:
    case 0x05:
        return int(frame.size());
    case 0x0F:
        return 8;
    default:
        return header[2] + 5;
    }
}

} // namespace zelt::gateway
