// Benchmark of the read-back that follows every write, on the demo line (zelt-sim pacing its
// replies at 9600 baud): device 1 is identified and every present module's block is read
// back and compared with the block just read from it, as F10's read-back does after each
// module. Prints the read-back's wall time, its wire floor (every request and reply byte x 11
// bits / baud plus one TxDelay per request) and their ratio; median of several runs.
// Usage: bench_readback [--runs N]   (zelt-sim: $ZELT_SIM, else next to this build)

#include "BenchCommon.h"
#include "Comportclass.h"
#include "DemoLine.h"
#include "DeviceConfigRead.h"
#include "Messenger.h"
#include "Payloads.h"
#include "Progzeltclass.h"
#include "QSerialLine.h"
#include "WriteVerify.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace zelt;
using bench::CountingLine;

namespace {

class SilentMessenger final : public link::IMessenger {
public:
    link::MsgAnswer show(const link::Message &m) override
    {
        std::fprintf(stderr, "%s\n", qPrintable(m.text));
        return m.defaultAnswer;
    }
    void beep() override {}
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int runs = 5;
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--runs"));
    if (at > 0 && at + 1 < args.size())
        runs = std::max(1, args.at(at + 1).toInt());

    ui::DemoLine demo;
    QString error;
    if (!demo.Start(&error)) {
        std::fprintf(stderr, "bench_readback: %s\n", qPrintable(error));
        return 1;
    }
    CountingLine line;
    link::RealClock clock;
    SilentMessenger msg;
    link::TComPortClass port(line, clock, msg);
    port.PortSettings = {QStringLiteral("9600"), QStringLiteral("N"), QStringLiteral("2"), demo.PortPath()};
    if (port.OpenPort() != 0)
        return 1;

    db::TProgZELTClass device;
    if (!configtools::DeviceConfigRead::Read(port, 0, device, &error)) {
        std::fprintf(stderr, "bench_readback: %s\n", qPrintable(error));
        return 1;
    }
    // What F10 writes: one block per present module, byte 1 the device.
    QList<configtools::SentBlock> blocks;
    for (int m = 0; m < db::ModuleCount; ++m)
        if (device.GetTipModul(m) != 0)
            blocks << configtools::SentBlock{db::BlockWritePayload(device, m, 0)};

    std::vector<double> wall;
    std::vector<double> floor;
    int modules = 0;
    for (int run = 0; run < runs; ++run) {
        line.sent = line.received = 0;
        line.requests = 0;
        QElapsedTimer t;
        t.start();
        // As after each module of F10: one read-back per written block.
        for (const configtools::SentBlock &b : blocks) {
            const configtools::ReadBackResult r = configtools::WriteVerify::ReadBack(port, 0, {b}, device);
            if (!r.ok()) {
                std::fprintf(stderr, "bench_readback: %s\n", qPrintable(r.text()));
                return 1;
            }
        }
        wall.push_back(double(t.nsecsElapsed()) / 1e6);
        floor.push_back(double(line.sent + line.received) * 11.0 * 1000.0 / 9600.0 + line.requests * port.GetTxDelay());
        modules = int(blocks.size());
    }
    port.ClosePort();
    std::sort(wall.begin(), wall.end());
    std::sort(floor.begin(), floor.end());
    const double w = wall[wall.size() / 2];
    const double f = floor[floor.size() / 2];
    std::printf("readback_modules: %d\n", modules);
    std::printf("readback_ms: %.1f\n", w);
    std::printf("readback_wire_floor_ms: %.1f\n", f);
    std::printf("readback_over_wire_percent: %.1f\n", (w / f - 1.0) * 100.0);
    return 0;
}
