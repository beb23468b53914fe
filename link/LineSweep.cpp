#include "LineSweep.h"

#include <cstdint>

namespace zelt::link {

namespace {
constexpr qint64 kMsPerDay = 24LL * 3600 * 1000;
constexpr int kChunk = 256;
// A line that never falls quiet is not swept for ever: the caller's next read fails on it.
constexpr int kMostBytes = 16 * kChunk;
} // namespace

qint64 LineSweep::elapsedSince(qint64 start)
{
    qint64 elapsed = clock_.msecsSinceMidnight() - start;
    if (elapsed < 0)
        elapsed += kMsPerDay;
    return elapsed;
}

QByteArray LineSweep::sweep(int windowMs, int restoreFirstByteMs, bool *ok, QString *error)
{
    *ok = true;
    QByteArray taken;
    if (windowMs <= 0)
        return taken;
    const qint64 start = clock_.msecsSinceMidnight();
    std::uint8_t buf[kChunk];
    // Stray bytes of unknown length: the reads end as soon as the line falls quiet.
    line_.setReadsExact(false);
    while (taken.size() < kMostBytes) {
        const qint64 left = windowMs - elapsedSince(start);
        if (left <= 0)
            break;
        // The read itself waits for the first byte no longer than the window and, once bytes
        // come, until the inter-byte time passes without one.
        line_.setFirstByteTimeout(static_cast<int>(left));
        const int n = line_.read(buf, kChunk, error);
        if (n < 0) {
            *ok = false;
            break;
        }
        if (n == 0)
            break;
        taken.append(reinterpret_cast<const char *>(buf), n);
    }
    line_.setFirstByteTimeout(restoreFirstByteMs);
    line_.setReadsExact(true);
    return taken;
}

} // namespace zelt::link
