// History benchmark: a full line (31 devices x 48 inputs) whose values drift as zelt-sim's do
// (the simulator's own drift and excursions, fixed seed), written one transaction per cycle
// for a simulated day at the 115200-baud cycle pace. Prints, one per line:
//   history write first cycle (ms): every value stored;
//   history write per cycle (ms): mean (and max) over the day, through the dead band;
//   database size after a day (MB);
//   history read 24 h 8 inputs (ms): the stored samples of 8 inputs over the day, read alone;
//   trend window open 24 h 8 inputs (ms): the window built, 8 inputs read from the file and drawn.
// Targets: a cycle <= 2 ms; a day <= 100 MB; opening the trend window <= 300 ms.
// Usage: bench_history [--cycle-ms MS] [--hours H]  (QT_QPA_PLATFORM=offscreen without a display)

#include "BenchCommon.h"
#include "HistoryStore.h"
#include "LiveValues.h"
#include "Messenger.h"
#include "QtSeams.h"
#include "TrendWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineSeries>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

using namespace zelt;

using bench::PrintingMessenger;
using bench::option;

namespace {

constexpr quint64 kSeed = 31;
constexpr double kLow = 20, kHigh = 80; // setpoints of every input on a 0..100 scale

// One cycle of the line at time t (ms since the start of the day).
void cycle(qint64 dayStart, qint64 t, std::vector<history::Sample> &out)
{
    out.clear();
    for (int d = 1; d <= 31; ++d)
        for (int m = 1; m <= 8; ++m)
            for (int j = 1; j <= 6; ++j) {
                const quint64 key = (quint64(d) << 16) | (quint64(m) << 8) | quint64(j);
                double v = 50 + 15 * sim::LiveValues::drift(kSeed, key, t);
                int direction = 0;
                const double w = sim::LiveValues::excursion(kSeed, key, t, &direction);
                v += w * ((direction ? kHigh + 3 : kLow - 3) - v);
                const int state = sim::LiveValues::alarmCode(v, 0, kLow, kHigh);
                out.push_back({d * 100 + m * 10 + j, dayStart + t, std::round(v * 100) / 100, state, 100});
            }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each figure as soon as it is measured
    const QStringList args = QCoreApplication::arguments();
    const qint64 cycleMs = std::max(100, option(args, QStringLiteral("--cycle-ms"), QStringLiteral("3000")).toInt());
    const int hours = std::clamp(option(args, QStringLiteral("--hours"), QStringLiteral("24")).toInt(), 1, 24);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("history.sqlite"));
    history::HistoryStore store;
    QString why;
    if (!store.Open(path, history::HistoryStore::Mode::ReadWrite, &why)) {
        std::fprintf(stderr, "bench_history: %s\n", qPrintable(why));
        return 1;
    }
    std::vector<history::InputInfo> inputs;
    for (int d = 1; d <= 31; ++d)
        for (int m = 1; m <= 8; ++m)
            for (int j = 1; j <= 6; ++j)
                inputs.push_back({d * 100 + m * 10 + j, d, m, j, QStringLiteral("P%1-%2%3").arg(d, 2, 10, QLatin1Char('0')).arg(m).arg(j),
                                  QStringLiteral("КПа"), 0, 100});

    const qint64 dayStart = QDateTime::currentMSecsSinceEpoch() - qint64(hours) * 3'600'000;
    std::vector<history::Sample> samples;
    std::vector<history::JournalEvent> none;
    cycle(dayStart, 0, samples);
    QElapsedTimer t;
    t.start();
    store.WriteCycle(samples, none, inputs);
    std::printf("history write first cycle (ms): %.2f\n", double(t.nsecsElapsed()) / 1e6);

    double total = 0, worst = 0;
    qint64 n = 0;
    for (qint64 at = cycleMs; at < qint64(hours) * 3'600'000; at += cycleMs, ++n) {
        cycle(dayStart, at, samples);
        t.restart();
        if (!store.WriteCycle(samples, none))
            return 1;
        const double ms = double(t.nsecsElapsed()) / 1e6;
        total += ms;
        worst = std::max(worst, ms);
    }
    std::printf("history write per cycle (ms): %.3f\n", total / double(std::max<qint64>(n, 1)));
    std::printf("history write per cycle max (ms): %.2f\n", worst);
    std::printf("cycles written: %lld\n", static_cast<long long>(n));
    store.Close(); // checkpoints the WAL into the file
    const double mb = double(QFileInfo(path).size() + QFileInfo(path + QStringLiteral("-wal")).size()) / 1e6;
    std::printf("database size after %d h (MB): %.1f\n", hours, mb);
    if (hours < 24)
        std::printf("database size after a day, scaled (MB): %.1f\n", mb * 24.0 / hours);

    // The trend window on the day just written.
    if (!store.Open(path, history::HistoryStore::Mode::ReadOnly, &why))
        return 1;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const int shown[] = {111, 112, 121, 131, 211, 311, 1511, 3186};
    t.restart();
    size_t read = 0;
    for (int k : shown)
        read += store.Samples(k, now - 24LL * 3'600'000, now).size();
    std::printf("history read 24 h 8 inputs (ms): %lld (%zu samples)\n", static_cast<long long>(t.elapsed()), read);

    PrintingMessenger msg;
    dialogs::QtFileDialogs files;
    t.restart();
    trends::TrendWindow window(files, msg);
    window.SetSpan(24LL * 3'600'000);
    for (int k : shown)
        window.SetInputShown(k, true);
    window.SetHistory(&store);
    window.show();
    QCoreApplication::processEvents();
    std::printf("trend window open 24 h 8 inputs (ms): %lld\n", static_cast<long long>(t.elapsed()));
    qint64 points = 0;
    for (auto *s : window.Lines())
        points += s->count();
    std::printf("trend points drawn: %lld\n", static_cast<long long>(points));
    return 0;
}
