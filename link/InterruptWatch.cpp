/*
 * Turns SIGINT and SIGTERM into a Qt event. The signal handler writes one byte to a pipe, and a
 * read notifier on the pipe's other end sets the stopped flag and quits any running wait loop. The
 * constructor installs the handlers and keeps the previous ones; the destructor restores them
 * before closing the pipe. If the pipe cannot be made, no handler is installed and stopped() stays
 * false.
 */
#include "InterruptWatch.h"

#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <unistd.h>

namespace zelt::link {

namespace {

// A global, because the signal handler can reach nothing else.
int g_stopPipe[2] = {-1, -1};

extern "C" void onInterrupt(int)
{
    const char c = 1;
    // Nothing else is safe in a signal handler; the event loop sees the byte.
    [[maybe_unused]] const ssize_t n = ::write(g_stopPipe[1], &c, 1);
}

} // namespace

struct InterruptWatch::State {
    std::unique_ptr<QSocketNotifier> notifier;
    QEventLoop *loop = nullptr;
    bool stopped = false;
    struct sigaction oldInt {};
    struct sigaction oldTerm {};
};

InterruptWatch::InterruptWatch() : state_(std::make_unique<State>())
{
    if (::pipe(g_stopPipe) != 0)
        return;
    State *st = state_.get();
    st->notifier = std::make_unique<QSocketNotifier>(g_stopPipe[0], QSocketNotifier::Read);
    QObject::connect(st->notifier.get(), &QSocketNotifier::activated, st->notifier.get(), [st] {
        char c = 0;
        // Reading the byte back empties the pipe, so the notifier does not fire again for the same
        // interrupt.
        [[maybe_unused]] const ssize_t n = ::read(g_stopPipe[0], &c, 1);
        st->stopped = true;
        if (st->loop)
            st->loop->quit();
    });
    struct sigaction sa {};
    sa.sa_handler = onInterrupt;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, &st->oldInt);
    sigaction(SIGTERM, &sa, &st->oldTerm);
}

InterruptWatch::~InterruptWatch()
{
    if (!state_->notifier)
        return;
    // The old handlers come back before the pipe closes, so a late signal never writes to a closed
    // descriptor.
    sigaction(SIGINT, &state_->oldInt, nullptr);
    sigaction(SIGTERM, &state_->oldTerm, nullptr);
    state_->notifier.reset();
    ::close(g_stopPipe[0]);
    ::close(g_stopPipe[1]);
}

bool InterruptWatch::stopped() const
{
    return state_->stopped;
}

void InterruptWatch::wait(int ms)
{
    // If an interrupt was already seen, or ms is zero or less, wait() returns at once without
    // entering a loop.
    if (state_->stopped || ms <= 0)
        return;
    QEventLoop loop;
    // Published so the notifier's slot can quit this loop; cleared after exec so it never points
    // at a dead loop.
    state_->loop = &loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    state_->loop = nullptr;
}

} // namespace zelt::link
