#include "Clock.h"

#include <QEventLoop>
#include <QTime>
#include <QTimer>

namespace zelt::link {

namespace {
bool g_inputDuringSleep = false;
} // namespace

void RealClock::SetUserInputDuringSleep(bool on)
{
    g_inputDuringSleep = on;
}

qint64 RealClock::msecsSinceMidnight()
{
    return QTime::currentTime().msecsSinceStartOfDay();
}

QDateTime RealClock::localNow()
{
    return QDateTime::currentDateTime();
}

void RealClock::sleepMs(int ms)
{
    if (ms <= 0)
        return;
    // A nested loop rather than a thread sleep: windows keep painting and the serial port
    // keeps receiving, while clicks and keys wait until the command is over.
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(ms);
    loop.exec(g_inputDuringSleep ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
}

} // namespace zelt::link
