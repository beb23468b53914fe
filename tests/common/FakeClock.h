#pragma once
// Test double of the time seam: sleeping only advances the fake time.

#include "Clock.h"

namespace zelt::test {

class FakeClock final : public link::IClock {
public:
    qint64 now = 12 * 3600 * 1000;   // ms since midnight
    qint64 slept = 0;                // total ms slept
    QDateTime date = QDateTime(QDate(2026, 12, 12), QTime(12, 0, 0));

    qint64 msecsSinceMidnight() override { return now; }
    QDateTime localNow() override { return date; }
    void sleepMs(int ms) override { advance(ms < 0 ? 0 : ms); }
    void advance(qint64 ms)
    {
        slept += ms;
        now = (now + ms) % (24LL * 3600 * 1000);
    }
};

} // namespace zelt::test
