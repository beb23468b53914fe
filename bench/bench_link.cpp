// Link benchmark: the exchange over QSerialPort against zelt-sim pacing its replies at the
// line's baud rate on a pseudo-terminal. For 9600 and 115200 baud it prints
//  - the median time of one 0x44 module-block transaction divided by its floor, the time the
//    bytes need on a real wire plus the transmit delay: (request + reply) x 11 bits / baud + TxDelay;
//  - the CPU time of this process divided by the wall time while a transaction waits on a silent
//    device (5 header attempts);
//  - the same median ratio with a frame observer attached (every frame recorded, as the traffic
//    monitor does), measured in the same run with the transactions interleaved, and how far it
//    lies from the ratio without one (target: within 1%).
// With --tcp, the same 0x44 transaction through a TCP serial server instead: Debian's ser2net
// bridging a loopback port to zelt-sim's pty, and zelt-sim's own TCP listener (paced at the
// same baud rate); the floor is the serial wire time behind the server plus the transmit delay.
// Usage: bench_link [--tcp] [--sim PATH] [--count N]   (zelt-sim: --sim, else $ZELT_SIM, else ../sim/zelt-sim)

#include "BenchCommon.h"
#include "Clock.h"
#include "Comportclass.h"
#include "NamedLine.h"
#include "Ser2netProcess.h"
#include "SimProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace zelt::link;

using zelt::bench::PrintingMessenger;

namespace {

// One device with a KORA module in slot 1; number 5 is nobody.
const char *const kLine = R"({"devices": [{"number": 1, "modules": [{"slot": 1, "type": "KORA"}]}]})";
constexpr int kRequestBytes = 5;       // address, 0x44, block, CRC
constexpr int kReplyBytes = 3 + 230 + 2;
constexpr int kTxDelayMs = 25;

// Messages would only mean that something broke; print them.
double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec)
           + static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

QString simulatorPath(const QStringList &args)
{
    const int i = static_cast<int>(args.indexOf(QStringLiteral("--sim")));
    if (i >= 0 && i + 1 < args.size())
        return args.at(i + 1);
    if (!qEnvironmentVariable("ZELT_SIM").isEmpty())
        return qEnvironmentVariable("ZELT_SIM");
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../sim/zelt-sim"));
}

// zelt-sim on the line above; stopped when this goes.
class Simulator {
public:
    bool start(const QString &bin, QString *why)
    {
        const QString json = dir_.filePath(QStringLiteral("bench-line.json"));
        QFile f(json);
        if (!f.open(QIODevice::WriteOnly) || f.write(kLine) < 0) {
            *why = QStringLiteral("cannot write ") + json;
            return false;
        }
        f.close();
        proc_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proc_.start(bin, {json});
        if (!proc_.waitForStarted(10000)) {
            *why = QStringLiteral("cannot start %1: %2").arg(bin, proc_.errorString());
            return false;
        }
        QElapsedTimer t;
        t.start();
        while (!proc_.canReadLine() && proc_.state() == QProcess::Running && t.elapsed() < 30000)
            proc_.waitForReadyRead(1000);
        pty_ = QString::fromUtf8(proc_.readLine()).trimmed();
        if (pty_.isEmpty())
            *why = QStringLiteral("zelt-sim printed no pty path");
        return !pty_.isEmpty();
    }
    ~Simulator()
    {
        proc_.terminate();
        if (!proc_.waitForFinished(5000))
            proc_.kill();
        proc_.waitForFinished(5000);
    }
    QString pty() const { return pty_; }

private:
    QTemporaryDir dir_;
    QProcess proc_;
    QString pty_;
};

// Takes every frame as the traffic monitor would: a copy of the record, kept in a small ring.
class KeepingObserver final : public IFrameObserver {
public:
    void onFrame(const FrameRecord &r) override
    {
        ring_[next_++ % ring_.size()] = r;
        ++count;
    }
    int count = 0;

private:
    std::array<FrameRecord, 64> ring_;
    size_t next_ = 0;
};

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Figures {
    double medianMs = 0;
    double observedMedianMs = 0;
    double pairDiffMs = 0; // median of (with - without) over adjacent pairs
    int observedFrames = 0;
    double floorMs = 0;
    double cpuPerWall = 0;
    double silentWallMs = 0;
    int failures = 0;
};

bool measure(const QString &pty, int baud, int count, Figures &f, bool silentToo = true)
{
    NamedLine line;
    RealClock clock;
    PrintingMessenger messenger;
    TComPortClass port(line, clock, messenger);
    port.PortSettings = {QString::number(baud), QStringLiteral("N"), QStringLiteral("2"), pty};
    port.SetTxDelay(kTxDelayMs);
    if (port.OpenPort() != 0) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(pty), qPrintable(port.LastPortError()));
        return false;
    }
    ReplyBuffer reply{};
    const std::uint8_t block[] = {1};

    for (int i = 0; i < 3; ++i) // warm-up: first open, page faults, the simulator's first reply
        port.Exchange(0, 0x44, block, reply);

    // Without and with an observer, alternately, so both see the same load on the machine.
    // The difference of each pair (with minus without) compares them under the same load.
    std::vector<double> ms;
    std::vector<double> observedMs;
    std::vector<double> pairDiffs;
    KeepingObserver observer;
    QElapsedTimer t;
    double plainOfPair = -1;
    for (int i = 0; i < 2 * count; ++i) {
        const bool observed = i % 2 == 1;
        port.SetObserver(observed ? &observer : nullptr);
        t.start();
        const int status = port.Exchange(0, 0x44, block, reply);
        const double elapsed = static_cast<double>(t.nsecsElapsed()) / 1e6;
        if (status != Status::Ok) {
            ++f.failures;
            plainOfPair = -1;
            continue;
        }
        (observed ? observedMs : ms).push_back(elapsed);
        if (!observed)
            plainOfPair = elapsed;
        else if (plainOfPair >= 0)
            pairDiffs.push_back(elapsed - plainOfPair);
    }
    port.SetObserver(nullptr);
    if (ms.empty() || observedMs.empty())
        return false;
    f.medianMs = median(ms);
    f.observedMedianMs = median(observedMs);
    f.observedFrames = observer.count;
    f.pairDiffMs = median(pairDiffs);
    f.floorMs = (kRequestBytes + kReplyBytes) * 11.0 * 1000.0 / baud + kTxDelayMs;

    if (!silentToo) {
        port.ClosePort();
        return true;
    }
    // Device 5 is not on the line: 5 header attempts of TxDelay + 1300 ms + 300 ms.
    const double cpu0 = cpuSeconds();
    t.start();
    const int status = port.Exchange(4, 0x44, block, reply);
    f.silentWallMs = static_cast<double>(t.nsecsElapsed()) / 1e6;
    f.cpuPerWall = (cpuSeconds() - cpu0) * 1000.0 / f.silentWallMs;
    if (status != Status::NoAnswer)
        std::fprintf(stderr, "silent device: status %d, expected 130\n", status);
    port.ClosePort();
    return true;
}

} // namespace

void printRatio(const char *through, int baud, int count, const Figures &f)
{
    std::printf("%-22s %6d baud  0x44 module block (%d + %d bytes), median of %d: %.2f ms, floor %.2f ms, "
                "ratio %.3f%s\n",
                through, baud, kRequestBytes, kReplyBytes, count, f.medianMs, f.floorMs, f.medianMs / f.floorMs,
                f.failures ? qPrintable(QStringLiteral(", %1 failed").arg(f.failures)) : "");
    std::fflush(stdout);
}

// The transaction through ser2net and through zelt-sim's listener.
int measureTcp(const QString &sim, int count)
{
    for (const int baud : {9600, 115200}) {
        const QByteArray line = kLine;
        {
            zelt::test::SimProcess pty;
            if (!pty.startJson(line, {}, sim)) {
                std::fprintf(stderr, "bench_link: %s\n", qPrintable(pty.errorString()));
                return 1;
            }
            zelt::test::Ser2netProcess server;
            if (!server.start(pty.ptyPath(), QStringLiteral("%1n82").arg(baud))) {
                std::fprintf(stderr, "bench_link: %s\n", qPrintable(server.errorString()));
                return 1;
            }
            Figures f;
            if (!measure(server.address(), baud, count, f, false))
                return 1;
            printRatio("through ser2net", baud, count, f);
        }
        zelt::test::SimProcess listener;
        if (!listener.startJson(line, {QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--baud"),
                                       QString::number(baud)}, sim)) {
            std::fprintf(stderr, "bench_link: %s\n", qPrintable(listener.errorString()));
            return 1;
        }
        Figures f;
        if (!measure(listener.ptyPath(), baud, count, f, false))
            return 1;
        printRatio("through zelt-sim --tcp", baud, count, f);
    }
    return 0;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    int count = 30;
    const int ci = static_cast<int>(args.indexOf(QStringLiteral("--count")));
    if (ci >= 0 && ci + 1 < args.size())
        count = std::max(1, args.at(ci + 1).toInt());
    if (args.contains(QStringLiteral("--tcp")))
        return measureTcp(simulatorPath(args), count);

    bool met = true;
    for (const int baud : {9600, 115200}) {
        Simulator sim;
        QString why;
        if (!sim.start(simulatorPath(args), &why)) {
            std::fprintf(stderr, "bench_link: %s\n", qPrintable(why));
            return 1;
        }
        Figures f;
        if (!measure(sim.pty(), baud, count, f)) {
            std::fprintf(stderr, "bench_link: no good transaction at %d baud\n", baud);
            return 1;
        }
        const double ratio = f.medianMs / f.floorMs;
        const double target = baud == 9600 ? 1.05 : 1.2;
        met = met && ratio <= target && f.cpuPerWall <= 0.02;
        std::printf("%6d baud  0x44 module block (%d + %d bytes), median of %d: %.2f ms, floor %.2f ms, "
                    "ratio %.3f (target <= %.2f)%s\n",
                    baud, kRequestBytes, kReplyBytes, count, f.medianMs, f.floorMs, ratio, target,
                    f.failures ? qPrintable(QStringLiteral(", %1 failed").arg(f.failures)) : "");
        const double observedRatio = f.observedMedianMs / f.floorMs;
        const double apart = f.pairDiffMs / f.medianMs * 100.0;
        met = met && std::abs(apart) <= 1.0;
        std::printf("%6d baud  with a frame observer (%d frames recorded): median %.2f ms, ratio %.3f; "
                    "pairwise the observer adds %+.3f ms, %+.2f%% of the ratio without (target within 1%%)\n",
                    baud, f.observedFrames, f.observedMedianMs, observedRatio, f.pairDiffMs, apart);
        std::printf("%6d baud  silent device, 5 header attempts: wall %.0f ms, CPU/wall %.4f (target <= 0.02)\n", baud,
                    f.silentWallMs, f.cpuPerWall);
        std::fflush(stdout);
    }
    std::printf("targets %s\n", met ? "met" : "NOT met");
    return 0;
}
