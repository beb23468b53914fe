/*
 * Builds request frames and the records that describe them. BuildFrame accepts only function codes
 * from a fixed table, puts address, function and payload in order, or for 0x46 the local time to
 * address 0, and appends the CRC low byte first. AskedByteCount gives the data length a reply must
 * carry for the requests that fix it. MakeFrameRecord packs any frame into a FrameRecord with a
 * steady time and a wall time.
 */
#include "Frames.h"

#include "FrameMeaning.h"

#include <algorithm>
#include <chrono>

namespace zelt::link {

namespace {
constexpr std::array<std::uint8_t, 16> kAllowedFunctions = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x0E, 0x0F,
                                                            0x11, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x64};
} // namespace

std::uint16_t Crc16(int count, const std::uint8_t *bytes)
{
    // Reflected CRC-16 starting at 0xFFFF: each byte is XORed into the low bits, then eight right
    // shifts, XORing 0xA001 when the bit shifted out is set. A count of 0 returns 0xFFFF.
    std::uint16_t crc = 0xFFFF;
    for (int i = 0; i < count; ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t>(crc >> 1);
    }
    return crc;
}

bool IsAllowedFunction(std::uint8_t func)
{
    return std::find(kAllowedFunctions.begin(), kAllowedFunctions.end(), func) != kAllowedFunctions.end();
}

int AskedByteCount(std::uint8_t func, std::span<const std::uint8_t> payload)
{
    // The payload is first channel and count, so a count of 3 asks for 27 bytes; any other payload
    // size gives -1.
    if (func == 0x47 && payload.size() == 2)
        return 9 * payload[1];
    if (func == 0x44 && payload.size() == 1) {
        if (payload[0] >= 1 && payload[0] <= 8)
            return 230;
        if (payload[0] == 0x23)
            return 97;
    }
    return -1;
}

bool BuildFrame(IClock &clock, int devIndex, std::uint8_t func, std::span<const std::uint8_t> payload,
                std::array<std::uint8_t, 260> &frame, int &frameLength)
{
    // With at most 255 payload bytes, the CRC ends at index 258, inside the 260-byte array.
    if (!IsAllowedFunction(func) || payload.size() > kMaxPayload)
        return false;
    const int n = static_cast<int>(payload.size());
    frame.fill(0);
    // Device indexes are 0-based; the address byte is the index plus 1.
    frame[0] = static_cast<std::uint8_t>(devIndex + 1);
    frame[1] = func;
    if (n != 0) {
        // Only a non-empty 0x46 payload gets clock fields: its length sets the frame length, its
        // first five bytes become second, minute, hour, day and month, and any further bytes stay
        // zero from the fill.
        if (func == 0x46) {
            // Time broadcast: to every device, and the clock fields come from our own clock.
            const QDateTime now = clock.localNow();
            frame[0] = 0;
            frame[2] = static_cast<std::uint8_t>(now.time().second());
            frame[3] = static_cast<std::uint8_t>(now.time().minute());
            frame[4] = static_cast<std::uint8_t>(now.time().hour());
            frame[5] = static_cast<std::uint8_t>(now.date().day());
            frame[6] = static_cast<std::uint8_t>(now.date().month());
        } else {
            std::copy(payload.begin(), payload.end(), frame.begin() + 2);
        }
    }
    // The CRC covers address, function and payload: with n = 1 it goes to bytes 3 and 4, and the
    // frame is 5 bytes long.
    const std::uint16_t crc = Crc16(n + 2, frame.data());
    frame[n + 2] = static_cast<std::uint8_t>(crc & 0xFF);
    frame[n + 3] = static_cast<std::uint8_t>(crc >> 8);
    frameLength = n + 4;
    return true;
}

FrameRecord MakeFrameRecord(IClock &clock, FrameDirection direction, const std::uint8_t *request, int requestLength,
                            const std::uint8_t *bytes, int count, int status, const QString &text)
{
    FrameRecord r;
    // Taken from the steady clock rather than IClock, so gaps between frames stay real even under
    // a fake clock.
    r.monotonicMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count();
    r.wallTime = clock.localNow();
    r.direction = direction;
    // Device and function come from the request, so a reply with a foreign header is still filed
    // under the address that was asked.
    r.device = request[0];
    r.function = request[1];
    // The count is clamped to 0..260: a negative count records no bytes.
    r.bytes = QByteArray(reinterpret_cast<const char *>(bytes), std::clamp(count, 0, kReplyBufferSize));
    // Only replies keep a copy of the request; for a sent frame the request is the bytes
    // themselves.
    if (direction == FrameDirection::Received)
        r.request = QByteArray(reinterpret_cast<const char *>(request), requestLength);
    r.status = status;
    r.statusText = text.isEmpty() ? OutcomeText(status, direction) : text;
    return r;
}

} // namespace zelt::link
