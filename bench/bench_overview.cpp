// Overview benchmark: the line watcher polling the 31 devices of sim/line-31.json (modules in
// both halves) through the line's queue over QSerialPort against zelt-sim pacing its replies
// at the baud rate. Prints, one per line:
//   cycle ratio 9600 / 115200: one cycle over its wire floor, the floor being
//       for each 0x47 request (8 bytes) and reply (221 bytes): bytes x 11 bits / baud + TxDelay;
//   the same with device 31 silent: the cycle without a probe of it, and how much a probe
//       cycle (one every 30 s) adds against the answer time-out;
//   CPU of the program while it polls, in % of one core.
// Targets: ratios <= 1.05; a probe adds at most one answer time-out; CPU <= 2 %.
// Usage: bench_overview [--sim PATH] [--line FILE] [--seconds S]

#include "BenchCommon.h"
#include "LineQueue.h"
#include "LineScanner.h"
#include "LineWatcher.h"
#include "NamedLine.h"
#include "SimProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

using namespace zelt;

using bench::PrintingMessenger;
using bench::option;

namespace {

constexpr int kTxDelayMs = 25;
constexpr int kRequestBytes = 8;
constexpr int kReplyBytes = 3 + 216 + 2;

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double floorMs(int answering, int silent, int baud)
{
    const double perByte = 11.0 * 1000.0 / baud;
    return answering * 2 * ((kRequestBytes + kReplyBytes) * perByte + kTxDelayMs) + silent * (kRequestBytes * perByte + kTxDelayMs);
}

struct Rig {
    PrintingMessenger msg;
    link::RealClock clock;
    link::NamedLine line;
    link::TComPortClass port{line, clock, msg};
    linequeue::LineQueue queue{port};
    linewatch::LineWatcher watcher{queue};
    QList<qint64> cycles;

    bool open(const QString &pty, int baud)
    {
        port.ClosePort();
        port.PortSettings.PortName = pty;
        port.PortSettings.Baud = QString::number(baud);
        port.PortSettings.Parity = QStringLiteral("N");
        port.PortSettings.StopBits = QStringLiteral("2");
        return port.OpenPort() == 0;
    }
    // Runs until n more cycles have ended; their lengths in cycles.
    void run(int n)
    {
        cycles.clear();
        QEventLoop loop;
        const auto c = QObject::connect(&watcher, &linewatch::LineWatcher::CycleFinished, [&](int, qint64 ms) {
            cycles << ms;
            if (cycles.size() >= n)
                loop.quit();
        });
        if (!watcher.Running())
            watcher.Start();
        loop.exec();
        QObject::disconnect(c);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each figure as soon as it is measured
    const QStringList args = QCoreApplication::arguments();
    const QDir here(QCoreApplication::applicationDirPath());
    const QString simBin = option(args, QStringLiteral("--sim"),
                                  qEnvironmentVariable("ZELT_SIM", here.filePath(QStringLiteral("../sim/zelt-sim"))));
    const QString lineFile = option(args, QStringLiteral("--line"), here.filePath(QStringLiteral("../../sim/line-31.json")));
    const int seconds = std::max(31, option(args, QStringLiteral("--seconds"), QStringLiteral("40")).toInt());

    QList<int> all;
    for (int n = 1; n <= 31; ++n)
        all << n;

    // ---- all 31 answering -----------------------------------------------------------
    {
        test::SimProcess sim;
        if (!sim.start(lineFile, {}, simBin)) {
            std::fprintf(stderr, "bench_overview: %s\n", qPrintable(sim.errorString()));
            return 1;
        }
        Rig r;
        r.watcher.SetDevices(all);
        // The first cycle identifies and reads the blocks: at the fast rate, not measured.
        if (!r.open(sim.ptyPath(), 115200))
            return 1;
        r.run(1);
        for (int baud : {115200, 9600}) {
            r.watcher.Stop();
            if (!r.open(sim.ptyPath(), baud))
                return 1;
            const double cpu0 = cpuSeconds();
            QElapsedTimer wall;
            wall.start();
            r.run(baud == 9600 ? 2 : 5);
            const double cpu = cpuSeconds() - cpu0;
            const qint64 best = *std::min_element(r.cycles.begin() + 1, r.cycles.end());
            std::printf("cycle %d (ms): %lld\n", baud, static_cast<long long>(best));
            std::printf("cycle floor %d (ms): %.0f\n", baud, floorMs(31, 0, baud));
            std::printf("cycle ratio %d: %.3f\n", baud, double(best) / floorMs(31, 0, baud));
            std::printf("cpu while polling %d (%% of a core): %.2f\n", baud, 100.0 * cpu / (double(wall.elapsed()) / 1000.0));
            std::fflush(stdout);
        }
    }

    // ---- device 31 silent -------------------------------------------------------------
    QTemporaryDir dir;
    {
        QFile in(lineFile);
        if (!in.open(QIODevice::ReadOnly))
            return 1;
        QJsonObject top = QJsonDocument::fromJson(in.readAll()).object();
        QJsonArray devices = top.value(QStringLiteral("devices")).toArray();
        QJsonObject last = devices.last().toObject();
        last.insert(QStringLiteral("faults"), QJsonObject{{QStringLiteral("silent"), true}});
        devices.replace(devices.size() - 1, last);
        top.insert(QStringLiteral("devices"), devices);
        QFile out(dir.filePath(QStringLiteral("silent.json")));
        if (!out.open(QIODevice::WriteOnly))
            return 1;
        out.write(QJsonDocument(top).toJson());
    }
    test::SimProcess sim;
    if (!sim.start(dir.filePath(QStringLiteral("silent.json")), {}, simBin)) {
        std::fprintf(stderr, "bench_overview: %s\n", qPrintable(sim.errorString()));
        return 1;
    }
    Rig r;
    r.watcher.SetDevices(all);
    if (!r.open(sim.ptyPath(), 115200))
        return 1;
    r.run(4); // identifies, blocks, three silent cycles of device 31
    // Cycles for a while: most without device 31, one every 30 s with its probe.
    QList<qint64> lengths;
    QElapsedTimer wall;
    wall.start();
    while (wall.elapsed() < qint64(seconds) * 1000) {
        r.run(1);
        lengths << r.cycles.front();
    }
    std::sort(lengths.begin(), lengths.end());
    const qint64 typical = lengths.at(lengths.size() / 2);
    const qint64 longest = lengths.last();
    std::printf("cycle ratio silent 115200: %.3f\n", double(typical) / floorMs(30, 0, 115200));
    std::printf("probe cycle extra 115200 (ms): %lld\n", static_cast<long long>(longest - typical));
    std::printf("answer time-out 115200 (ms): %d\n", linewatch::LineWatcher::AnswerTimeoutMs(115200));
    std::printf("cycles measured silent: %lld\n", static_cast<long long>(lengths.size()));
    return 0;
}
