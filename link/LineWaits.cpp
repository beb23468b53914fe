#include "LineWaits.h"

#include <QEventLoop>

namespace zelt::link::lines {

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

void RuleRead::wait(int firstByteMs, const EndWatch &ends)
{
    QTimer gap;
    QTimer first;
    preciseSingleShot(gap);
    preciseSingleShot(first);
    waitWithin(kBaseTimeoutMs + kPerByteMs * count_, [&](QEventLoop &loop) {
        QObject::connect(&gap, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&first, &QTimer::timeout, &loop, [&] {
            if (got_ == 0)
                loop.quit();
        });
        QObject::connect(&dev_, &QIODevice::readyRead, &loop, [&] {
            if (!take())
                return;
            if (complete())
                loop.quit();
            else
                gap.start(kGapMs);
        });
        ends(loop);
        if (got_ > 0)
            gap.start(kGapMs);
        else if (firstByteMs > 0)
            first.start(firstByteMs);
    });
    // A time-out is declared only after what has already arrived is taken: a timer may end
    // the wait before the loop delivered the bytes waiting in the driver.
    if (!complete() && dev_.isOpen()) {
        dev_.waitForReadyRead(0);
        take();
    }
}

} // namespace zelt::link::lines
