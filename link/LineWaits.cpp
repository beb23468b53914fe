#include "LineWaits.h"

#include <QEventLoop>

#include <algorithm>

namespace zelt::link::lines {

namespace {
// A read that sleeps through the bytes of a reply wakes this much before they are all due.
constexpr qint64 kWakeEarlyUs = 2000;
} // namespace

void waitWithin(int ms, const EndWatch &setup)
{
    QEventLoop loop;
    QTimer total;
    preciseSingleShot(total);
    QObject::connect(&total, &QTimer::timeout, &loop, &QEventLoop::quit);
    setup(loop);
    total.start(ms);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

void waitWritten(QIODevice &dev, int count, const EndWatch &ends)
{
    waitWithin(kBaseTimeoutMs + kPerByteMs * count, [&](QEventLoop &loop) {
        QObject::connect(&dev, &QIODevice::bytesWritten, &loop, [&] {
            if (dev.bytesToWrite() == 0)
                loop.quit();
        });
        ends(loop);
    });
}

bool RuleRead::take()
{
    const qint64 n = dev_.read(reinterpret_cast<char *>(buf_) + got_, count_ - got_);
    if (n <= 0)
        return false;
    got_ += static_cast<int>(n);
    return true;
}

void RuleRead::wait(int firstByteMs, const EndWatch &ends, const DriverBatching *batching)
{
    QTimer gap;
    QTimer first;
    QTimer due;
    preciseSingleShot(gap);
    preciseSingleShot(first);
    preciseSingleShot(due);
    const bool sleeps = batching && batching->watch && batching->pending && batching->charUs > 0;
    waitWithin(kBaseTimeoutMs + kPerByteMs * count_, [&](QEventLoop &loop) {
        QObject::connect(&gap, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&first, &QTimer::timeout, &loop, [&] {
            if (got_ == 0)
                loop.quit();
        });
        // The rest is due: watched again, the port reports at once what is there.
        QObject::connect(&due, &QTimer::timeout, &loop, [&] {
            batching->watch(true);
            gap.start(kGapMs);
        });
        QObject::connect(&dev_, &QIODevice::readyRead, &loop, [&] {
            if (!take())
                return;
            if (complete()) {
                loop.quit();
                return;
            }
            if (sleeps) {
                // Woken a little early rather than late: the last bytes are taken as they come.
                const qint64 missing = std::max<qint64>(0, qint64(count_ - got_) - batching->pending());
                const qint64 sleepUs = missing * batching->charUs - kWakeEarlyUs;
                if (sleepUs >= 1000) {
                    batching->watch(false);
                    gap.stop();
                    due.start(static_cast<int>(sleepUs / 1000));
                    return;
                }
            }
            gap.start(kGapMs);
        });
        ends(loop);
        if (got_ > 0)
            gap.start(kGapMs);
        else if (firstByteMs > 0)
            first.start(firstByteMs);
    });
    if (sleeps)
        batching->watch(true);
    // A time-out is declared only after what has already arrived is taken: a timer may end
    // the wait before the loop delivered the bytes waiting in the driver.
    if (!complete() && dev_.isOpen()) {
        dev_.waitForReadyRead(0);
        take();
    }
}

} // namespace zelt::link::lines
