// zelt-cli watch: the line watched without a window, as "Обзор линии" does: the devices
// polled in turn through the line's queue, every state change and link event printed and
// written with the values into the history file, one transaction per cycle; until --cycles
// cycles are done or Ctrl+C / SIGTERM stops it.

#include "CliCommon.h"
#include "DeviceList.h"
#include "HistoryExport.h"
#include "HistoryStore.h"
#include "LineQueue.h"
#include "LineWatcher.h"
#include "LinkSession.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>

#include <csignal>
#include <unistd.h>

namespace zelt::cli {
namespace {

// The two ends of a pipe, -1 until pipe() opens them. The signal handler writes to g_pipe[1], and
// a QSocketNotifier on g_pipe[0] turns that write into a quit of the event loop.
int g_pipe[2] = {-1, -1};

// Only calls write(), which may be called from a signal handler. The result is ignored, since one
// byte is enough to wake the loop.
extern "C" void onStop(int)
{
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &c, 1);
}

int run(const QStringList &args)
{
    QCommandLineParser parser;
    addPortOptions(parser);
    parser.addOption({QStringLiteral("devices"), QStringLiteral("Device numbers: 1-4,7."), QStringLiteral("LIST")});
    parser.addOption({QStringLiteral("db"), QStringLiteral("History file (default: the data folder's history.sqlite)."),
                      QStringLiteral("PATH")});
    parser.addOption({QStringLiteral("cycles"), QStringLiteral("Stop after N cycles (default: run until stopped)."),
                      QStringLiteral("N")});
    if (!parseArgs(parser, args, QStringLiteral("Watch a line: poll its devices, print and keep every change.")))
        return kExitOk;
    const PortOptions options = portOptions(parser);
    QList<int> devices;
    QString why;
    // A list that does not parse, or parses to no devices, is a usage error. If the parser gave no
    // reason, the message says there is no device.
    if (!linewatch::ParseDeviceList(requiredValue(parser, QStringLiteral("devices")), &devices, &why) || devices.isEmpty())
        throw UsageError{why.isEmpty() ? QStringLiteral("--devices: no device") : why};
    // A value of 0 means no cycle limit, so only a signal ends the loop.
    const int cycles = parser.isSet(QStringLiteral("cycles"))
                           ? parseInt(parser.value(QStringLiteral("cycles")), QStringLiteral("--cycles"), 1, 100'000'000)
                           : 0;
    LinkSession session;
    if (!session.open(options))
        return kExitFailed;
    history::HistoryStore store;
    const QString path = parser.isSet(QStringLiteral("db")) ? parser.value(QStringLiteral("db")) : history::HistoryStore::DefaultPath();
    // A history file that cannot be opened is not fatal. Watching goes on, and only the message is
    // printed.
    if (!store.Open(path, history::HistoryStore::Mode::ReadWrite, &why))
        err(QStringLiteral("zelt-cli watch: history is off: %1").arg(why));
    QObject::connect(&store, &history::HistoryStore::Failed, [](const QString &m) { err(m); });

    linequeue::LineQueue queue(session.port());
    linewatch::LineWatcher watcher(queue);
    watcher.SetLineName(options.port);
    watcher.SetDevices(devices);
    QEventLoop loop;
    // Called once per cycle. The cycle's samples, events and inputs are written to the store, then
    // each event is printed as one line: time, kind, device.module.input, tag, old state -> new
    // state, value.
    QObject::connect(&watcher, &linewatch::LineWatcher::Harvest, [&](const linewatch::CycleData &c) {
        std::vector<history::JournalEvent> events = c.events;
        store.WriteCycle(c.samples, events, c.inputs);
        for (const history::JournalEvent &e : events)
            out(QStringLiteral("%1 %2 %3.%4.%5 %6 %7 -> %8 %9")
                    .arg(history::TimeText(e.timeRead), history::kindName(e.kind))
                    .arg(e.device).arg(e.module).arg(e.input)
                    .arg(e.tag, e.oldState, e.newState, e.valueText));
    });
    // Each cycle's duration goes to stderr. When --cycles is given, the loop quits once cycle n
    // reaches it, so --cycles 1 stops after the first cycle.
    QObject::connect(&watcher, &linewatch::LineWatcher::CycleFinished, [&](int n, qint64 ms) {
        err(QStringLiteral("cycle %1: %2 ms").arg(n).arg(ms));
        if (cycles > 0 && n >= cycles)
            loop.quit();
    });

    // The pipe must exist before the handlers are installed, because the handler writes to
    // g_pipe[1].
    if (::pipe(g_pipe) != 0)
        return kExitFailed;
    QSocketNotifier stop(g_pipe[0], QSocketNotifier::Read);
    QObject::connect(&stop, &QSocketNotifier::activated, &loop, &QEventLoop::quit);
    std::signal(SIGINT, onStop);
    std::signal(SIGTERM, onStop);
    watcher.Start();
    loop.exec();
    // The watcher is stopped after the loop returns, whether a signal or the cycle limit ended it.
    watcher.Stop();
    // The default handlers are restored before the pipe is closed, so a later signal cannot write
    // to a closed descriptor.
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    return kExitOk;
}

} // namespace

// This static object registers the command "watch" when the program starts.
static const CommandRegistration reg{{QStringLiteral("watch"), QStringLiteral("Watch a line into the history file"), &run}};

} // namespace zelt::cli
