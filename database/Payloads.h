#pragma once
// Request payloads built from the device image, shared by the GUI and the command line.

#include <QByteArray>
#include <QtGlobal>

#include <cstdint>
#include <span>

namespace zelt::db {

class TProgZELTClass;

// 0x45 module block, 230 bytes: byte 0 from the block, byte 1 = deviceByte (the block's
// own byte 1 for one module, the selected device index for a whole configuration),
// bytes 2..229 from the block.
QByteArray BlockWritePayload(const TProgZELTClass &db, int m, int deviceByte);
// 0x45 unit list, 97 bytes: 0x23 and the 96 bytes of RazmList.
QByteArray UnitListWritePayload(const TProgZELTClass &db);
// 0x44 read of a block: 1..8 a module block, 0x23 the unit list.
QByteArray BlockReadPayload(int blockNumber);
// 0x47 read of input values: first channel, channel count.
QByteArray ValuesReadPayload(int firstChannel, int count);
// The 435-byte buffer that DecodeReply(0x47) takes: the header and 216 data bytes of the
// reply for modules 1..4, then the 216 data bytes of the reply for modules 5..8. A reply
// that was not requested is passed empty; missing bytes stay 0.
QByteArray AssembleValueBuffer(const QByteArray &firstReply, const QByteArray &secondReply);

inline constexpr quint8 UnitListBlock = 0x23;

// A payload as the exchange object takes it; valid while the byte array lives.
inline std::span<const std::uint8_t> bytesOf(const QByteArray &payload)
{
    return {reinterpret_cast<const std::uint8_t *>(payload.constData()), static_cast<std::size_t>(payload.size())};
}

} // namespace zelt::db
