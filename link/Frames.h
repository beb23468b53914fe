#pragma once
// Request frames: the function codes a request may carry, the byte counts a request asks
// for, building a frame with its CRC-16, and the record of a frame for an observer.

#include "Clock.h"
#include "FrameRecord.h"

#include <array>
#include <cstdint>
#include <span>

namespace zelt::link {

// Every reply buffer is at least this long: 3 header bytes + 255 data bytes + 2 CRC bytes.
inline constexpr int kReplyBufferSize = 260;
using ReplyBuffer = std::array<std::uint8_t, kReplyBufferSize>;
// The longest payload a request carries.
inline constexpr int kMaxPayload = 255;

std::uint16_t Crc16(int count, const std::uint8_t *bytes);

// Whether func is one of the codes a request may carry; anything else is refused before sending.
bool IsAllowedFunction(std::uint8_t func);

// The byte count of the data that a request asks for, where the request fixes it: a module
// block is 230 bytes, the unit list 97, a value read 9 bytes per channel. -1: the reply's own
// byte count is all there is to go by.
int AskedByteCount(std::uint8_t func, std::span<const std::uint8_t> payload);

// Builds the request frame into frame; false for a code outside the table or a payload too
// long. The time broadcast (0x46) takes its clock fields from clock.
bool BuildFrame(IClock &clock, int devIndex, std::uint8_t func, std::span<const std::uint8_t> payload,
                std::array<std::uint8_t, 260> &frame, int &frameLength);

// The record of one frame: request is the frame sent (address and function are taken from
// it), bytes the frame itself; text, when empty, is the outcome's own text.
FrameRecord MakeFrameRecord(IClock &clock, FrameDirection direction, const std::uint8_t *request, int requestLength,
                            const std::uint8_t *bytes, int count, int status, const QString &text);

} // namespace zelt::link
