#pragma once
// Time seam: the time of day for WaitMs and the 0x46 broadcast, and a sleep that never spins.
// The real clock sleeps in a local event loop that keeps repainting the windows but holds
// user input (QEventLoop::ExcludeUserInputEvents); tests use a fake clock whose sleep just
// advances its time, so waits of 300 or 3000 ms cost nothing.

#include <QDateTime>

namespace zelt::link {

class IClock {
public:
    virtual ~IClock() = default;
    // Milliseconds since local midnight, 0 .. 86'399'999.
    virtual qint64 msecsSinceMidnight() = 0;
    // Local date and time (for the time broadcast).
    virtual QDateTime localNow() = 0;
    // Sleeps at least ms milliseconds without keeping the CPU busy.
    virtual void sleepMs(int ms) = 0;
};

// Real time; sleeps in a nested event loop that excludes user input.
class RealClock final : public IClock {
public:
    qint64 msecsSinceMidnight() override;
    QDateTime localNow() override;
    void sleepMs(int ms) override;

    // While a long command keeps one control of its own working (the "Отмена" of a long
    // write) and has disabled the rest, its sleeps take user input at once instead of holding
    // it until the command ends. Off by default.
    static void SetUserInputDuringSleep(bool on);
};

} // namespace zelt::link
