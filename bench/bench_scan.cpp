// Scan benchmark: numbers 1..31 identified once each over QSerialPort against zelt-sim's demo
// line, paced at 9600 baud on a pseudo-terminal (devices 1..4 answer). Prints the scan's time,
// its floor and their ratio; the floor is what the wire itself needs:
//   31 x (TxDelay + the 4 request bytes) + the answering devices' 13-byte replies.
// Target: the whole scan in <= 3 s.
// Usage: bench_scan [--sim PATH] [--demo FILE] [--runs N]
//        (zelt-sim: --sim, else $ZELT_SIM, else ../sim/zelt-sim; the line: ../../sim/demo-line.json)

#include "BenchCommon.h"
#include "Clock.h"
#include "LineScanner.h"
#include "NamedLine.h"
#include "SimProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

using namespace zelt;

using bench::PrintingMessenger;
using bench::option;

namespace {

constexpr int kTxDelayMs = 25;
constexpr int kBaud = 9600;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QDir here(QCoreApplication::applicationDirPath());
    const QString sim = option(args, QStringLiteral("--sim"),
                               qEnvironmentVariable("ZELT_SIM", here.filePath(QStringLiteral("../sim/zelt-sim"))));
    const QString demo = option(args, QStringLiteral("--demo"), here.filePath(QStringLiteral("../../sim/demo-line.json")));
    const int runs = std::max(1, option(args, QStringLiteral("--runs"), QStringLiteral("3")).toInt());

    test::SimProcess line;
    if (!line.start(demo, {}, sim)) {
        std::fprintf(stderr, "bench_scan: %s\n", qPrintable(line.errorString()));
        return 1;
    }
    link::NamedLine serial;
    link::RealClock clock;
    PrintingMessenger messenger;
    link::TComPortClass port(serial, clock, messenger);
    port.PortSettings = {QString::number(kBaud), QStringLiteral("N"), QStringLiteral("2"), line.ptyPath()};
    port.SetTxDelay(kTxDelayMs);
    if (port.OpenPort() != 0) {
        std::fprintf(stderr, "bench_scan: cannot open %s\n", qPrintable(line.ptyPath()));
        return 1;
    }

    double worst = 0;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        scan::LineScanner scanner(port, {}, kBaud);
        QStringList found;
        while (!scanner.done()) {
            const scan::ScanEntry e = scanner.step();
            if (e.answered())
                found << QString::number(e.number);
        }
        const double ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
        worst = std::max(worst, ms);
        const double byte = scan::byteMs(kBaud);
        const double floor = 31 * (kTxDelayMs + scan::kIdentifyRequestBytes * byte)
                             + static_cast<double>(found.size()) * scan::kIdentifyReplyBytes * byte;
        std::printf("scan of 1..31 at %d baud (answer time-out %d ms): %.0f ms, floor %.0f ms, ratio %.2f, "
                    "found %s\n",
                    kBaud, scanner.answerMs(), ms, floor, ms / floor, qPrintable(found.join(u' ')));
        std::fflush(stdout);
    }
    port.ClosePort();
    std::printf("slowest scan %.0f ms (target <= 3000 ms): %s\n", worst, worst <= 3000 ? "met" : "NOT met");
    return 0;
}
