// Gateway benchmark against Debian's mosquitto and zelt-sim's demo line (paced at 9600 Bd):
//  - latency: from a reply on the line (the time in a state message) to that message at a
//    subscriber, median and 99th percentile (goal <= 20 ms);
//  - cycle ratio: the polling cycle with the gateway publishing against the bare line queue
//    and watcher (goal <= 1.02);
//  - ten lines: ten zelt-sim lines on one zelt-gateway process, its CPU as % of one core
//    (goal <= 5 %) and the messages per second at a subscriber;
//  - share: one identify through the share against the same request on the direct line
//    (goal <= 1.05, plus one polling transaction at most).
// Usage: bench_gateway [--seconds N]   (zelt-sim and zelt-gateway from $ZELT_SIM / $ZELT_GATEWAY,
//        else beside this program's build tree; the demo line from ../../sim/demo-line.json)

#include "Gateway.h"
#include "GatewayConfig.h"
#include "LineRunner.h"
#include "MosquittoProcess.h"
#include "MqttClient.h"
#include "NamedLine.h"
#include "SimProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <unistd.h>

using namespace zelt;

namespace {

void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

QByteArray lineSection(const QString &name, const QString &pty, quint16 share = 0)
{
    QByteArray s = "[line." + name.toUtf8() + "]\nport = " + pty.toUtf8() + "\nbaud = 9600\nparity = none\nstop = 2\ndevices = 1-4\n";
    if (share)
        s += "share = 127.0.0.1:" + QByteArray::number(share) + "\n";
    return s;
}

QByteArray mqttSection(quint16 port, const QString &state)
{
    return "[mqtt]\nhost = 127.0.0.1\nport = " + QByteArray::number(port) + "\n[gateway]\nstate_dir = " + state.toUtf8() + "\n";
}

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

// Cycles of a runner: mean of the cycles after the first (which also reads the blocks).
double meanCycle(gateway::LineRunner &r, int cycles)
{
    std::vector<double> ms;
    // Received in this thread, whichever thread the runner works in.
    QObject::connect(&r, &gateway::LineRunner::cycleDone, qApp, [&](int, qint64 t) { ms.push_back(double(t)); });
    QElapsedTimer limit;
    limit.start();
    while (int(ms.size()) < cycles + 1 && limit.elapsed() < 300000)
        waitMs(50);
    QObject::disconnect(&r, &gateway::LineRunner::cycleDone, nullptr, nullptr);
    if (ms.size() < 2)
        return 0;
    double sum = 0;
    for (size_t i = 1; i < ms.size(); ++i)
        sum += ms[i];
    return sum / double(ms.size() - 1);
}

qint64 cpuTicks(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray s = f.readAll();
    const QList<QByteArray> parts = s.mid(s.lastIndexOf(')') + 2).split(' ');
    return parts.size() > 12 ? parts[11].toLongLong() + parts[12].toLongLong() : 0; // utime, stime
}

struct Timing {
    double mean = -1;
    double max = -1;
};

// Mean and longest time of n identify transactions with device 1 on the port name (direct or
// tcp://), a short pause between them; txDelay >= 0 sets the client's own transmit delay.
Timing identifyTimes(const QString &port, int n, int txDelay = -1)
{
    link::NamedLine line;
    link::RealClock clock;
    struct Quiet final : link::IMessenger {
        link::MsgAnswer show(const link::Message &m) override { return m.defaultAnswer; }
        void beep() override {}
    } quiet;
    link::TComPortClass com(line, clock, quiet);
    com.PortSettings.PortName = port;
    com.PortSettings.Parity = QStringLiteral("N");
    if (txDelay >= 0)
        com.SetTxDelay(txDelay);
    Timing out;
    if (com.OpenPort() != 0)
        return out;
    link::ReplyBuffer reply{};
    double total = 0;
    int ok = 0;
    for (int i = 0; i < n; ++i) {
        QElapsedTimer t;
        t.start();
        if (com.Exchange(0, 0x11, {}, reply) == 0) {
            const double ms = double(t.nsecsElapsed()) / 1e6;
            total += ms;
            out.max = std::max(out.max, ms);
            ++ok;
        }
        waitMs(20);
    }
    com.ClosePort();
    if (ok)
        out.mean = total / ok;
    return out;
}

// Latency samples from state messages: their time (the reply on the line) to now.
void collectLatency(mqtt::MqttClient &sub, std::vector<double> &into)
{
    QObject::connect(&sub, &mqtt::MqttClient::messageReceived, &sub, [&into](const QString &t, const QByteArray &p) {
        if (!t.endsWith(u"/state"))
            return;
        const QDateTime sent = QDateTime::fromString(
            QJsonDocument::fromJson(p).object().value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
        if (sent.isValid())
            into.push_back(double(sent.msecsTo(QDateTime::currentDateTime())));
    });
}

std::unique_ptr<mqtt::MqttClient> subscriber(quint16 port, const QString &id)
{
    mqtt::MqttSettings ms;
    ms.port = port;
    ms.clientId = id;
    auto sub = std::make_unique<mqtt::MqttClient>(ms);
    sub->subscribe(QStringLiteral("zelt/#"));
    QString why;
    sub->start(&why);
    return sub;
}

bool writeFile(const QString &path, const QByteArray &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const QDir here(QCoreApplication::applicationDirPath());
    const int seconds = std::max(5, args.indexOf(QStringLiteral("--seconds")) >= 0
                                        ? args.value(args.indexOf(QStringLiteral("--seconds")) + 1).toInt()
                                        : 30);
    const QString sim = qEnvironmentVariable("ZELT_SIM", here.filePath(QStringLiteral("../sim/zelt-sim")));
    const QString gw = qEnvironmentVariable("ZELT_GATEWAY", here.filePath(QStringLiteral("../gateway/zelt-gateway")));
    const QString demo = here.filePath(QStringLiteral("../../sim/demo-line.json"));
    QTemporaryDir dir;

    test::MosquittoProcess broker;
    if (!broker.start()) {
        std::fprintf(stderr, "bench_gateway: %s\n", qPrintable(broker.errorString()));
        return 1;
    }
    test::SimProcess line;
    if (!line.start(demo, {}, sim)) {
        std::fprintf(stderr, "bench_gateway: %s\n", qPrintable(line.errorString()));
        return 1;
    }

    // ---- the direct line; the bare queue and watcher; the gateway publishing (in process) ----
    const Timing direct = identifyTimes(line.ptyPath(), 20);
    double bare = 0, published = 0, turnMean = 0, turnMax = 0;
    std::vector<double> toPublish;
    {
        gateway::ConfigError e;
        const auto cfg = gateway::parseGatewayConfig(mqttSection(broker.port(), dir.filePath(QStringLiteral("s0")))
                                                         + lineSection(QStringLiteral("demo"), line.ptyPath()),
                                                     dir.filePath(QStringLiteral("g.ini")), &e);
        gateway::LineRunner runner(cfg->lines.first());
        // The length of one polling transaction: what a share client may have to wait for.
        QElapsedTimer turn;
        std::vector<double> turns;
        QObject::connect(&runner.queue(), &linequeue::LineQueue::TurnStarted, &app, [&] { turn.start(); });
        QObject::connect(&runner.queue(), &linequeue::LineQueue::TurnEnded, &app,
                         [&] { turns.push_back(double(turn.nsecsElapsed()) / 1e6); });
        runner.start(nullptr);
        bare = meanCycle(runner, 5);
        runner.stop();
        for (double t : turns)
            turnMean += t / double(turns.size());
        turnMax = turns.empty() ? 0 : *std::max_element(turns.begin(), turns.end());
    }
    {
        gateway::ConfigError e;
        const auto cfg = gateway::parseGatewayConfig(mqttSection(broker.port(), dir.filePath(QStringLiteral("s1")))
                                                         + lineSection(QStringLiteral("demo"), line.ptyPath()),
                                                     dir.filePath(QStringLiteral("g.ini")), &e);
        gateway::Gateway g(*cfg);
        QString why;
        g.start(&why);
        // The gateway's own part of the latency: from the reply to the publishing thread.
        QObject::connect(g.runner(0), &gateway::LineRunner::inputsPolled, qApp,
                         [&](const QList<gateway::InputState> &states) {
                             if (!states.isEmpty())
                                 toPublish.push_back(double(states.first().time.msecsTo(QDateTime::currentDateTime())));
                         });
        published = meanCycle(*g.runner(0), 5);
        g.stop();
    }

    line.stop();

    // ---- zelt-gateway as a process: latency at a subscriber, a request through the share ----
    if (!line.start(demo, {}, sim)) {
        std::fprintf(stderr, "bench_gateway: %s\n", qPrintable(line.errorString()));
        return 1;
    }
    const quint16 share = freePort();
    std::vector<double> latency;
    Timing shared;
    Timing sharedNoDelay;
    {
        const QString ini = dir.filePath(QStringLiteral("one.ini"));
        writeFile(ini, mqttSection(broker.port(), dir.filePath(QStringLiteral("s2")))
                           + lineSection(QStringLiteral("demo"), line.ptyPath(), share));
        auto sub = subscriber(broker.port(), QStringLiteral("bench-one"));
        QProcess proc;
        proc.setStandardErrorFile(dir.filePath(QStringLiteral("one.log")));
        proc.start(gw, {QStringLiteral("--config"), ini});
        proc.waitForStarted(10000);
        waitMs(5000); // the first cycle reads every block
        collectLatency(*sub, latency);
        waitMs(seconds * 1000);
        QObject::disconnect(sub.get(), &mqtt::MqttClient::messageReceived, nullptr, nullptr);
        shared = identifyTimes(QStringLiteral("tcp://127.0.0.1:%1").arg(share), 20);
        // The gateway keeps the wire's pause before each request itself: a share client that
        // leaves its own transmit delay at 0 does not wait it twice.
        sharedNoDelay = identifyTimes(QStringLiteral("tcp://127.0.0.1:%1").arg(share), 20, 0);
        proc.terminate();
        proc.waitForFinished(15000);
        sub->stop();
    }
    line.stop();

    // ---- ten lines on one gateway process ------------------------------------------------
    std::vector<std::unique_ptr<test::SimProcess>> sims;
    QByteArray ten = mqttSection(broker.port(), dir.filePath(QStringLiteral("s10")));
    for (int i = 0; i < 10; ++i) {
        sims.push_back(std::make_unique<test::SimProcess>());
        if (!sims.back()->start(demo, {}, sim)) {
            std::fprintf(stderr, "bench_gateway: %s\n", qPrintable(sims.back()->errorString()));
            return 1;
        }
        ten += lineSection(QStringLiteral("l%1").arg(i), sims.back()->ptyPath());
    }
    const QString tenIni = dir.filePath(QStringLiteral("ten.ini"));
    writeFile(tenIni, ten);
    qint64 messages = 0;
    std::vector<double> tenLatency;
    auto sub = subscriber(broker.port(), QStringLiteral("bench-ten"));
    QObject::connect(sub.get(), &mqtt::MqttClient::messageReceived, &app, [&](const QString &, const QByteArray &) { ++messages; });
    QProcess proc;
    proc.setStandardErrorFile(QProcess::nullDevice());
    proc.start(gw, {QStringLiteral("--config"), tenIni});
    proc.waitForStarted(10000);
    waitMs(30000); // the first cycles read every block, the broker takes every retained state
    collectLatency(*sub, tenLatency);
    const qint64 t0 = cpuTicks(proc.processId());
    const qint64 m0 = messages;
    QElapsedTimer wall;
    wall.start();
    waitMs(seconds * 1000);
    const double cpu = double(cpuTicks(proc.processId()) - t0) / double(sysconf(_SC_CLK_TCK))
                       / (double(wall.elapsed()) / 1000.0) * 100.0;
    const double rate = double(messages - m0) / (double(wall.elapsed()) / 1000.0);
    proc.terminate();
    proc.waitForFinished(15000);
    sub->stop();

    if (latency.size() < 100) {
        QFile log(dir.filePath(QStringLiteral("one.log")));
        log.open(QIODevice::ReadOnly);
        std::fprintf(stderr, "bench_gateway: few state messages; the gateway said:\n%s\n", log.readAll().constData());
    }
    std::printf("latency_median_ms: %.1f\n", percentile(latency, 0.5));
    std::printf("latency_p99_ms: %.1f\n", percentile(latency, 0.99));
    std::printf("latency_samples: %zu\n", latency.size());
    std::printf("latency_reply_to_publish_median_ms: %.1f\n", percentile(toPublish, 0.5));
    std::printf("latency_reply_to_publish_p99_ms: %.1f\n", percentile(toPublish, 0.99));
    std::printf("cycle_bare_ms: %.0f\n", bare);
    std::printf("cycle_publishing_ms: %.0f\n", published);
    std::printf("cycle_ratio: %.3f\n", bare > 0 ? published / bare : 0);
    std::printf("poll_transaction_mean_ms: %.1f\n", turnMean);
    std::printf("poll_transaction_max_ms: %.1f\n", turnMax);
    // A request through the share may wait for the polling transaction in flight: the goal is
    // the direct time x 1.05 plus one polling transaction (the longest seen) at most.
    const double bound = 1.05 * direct.mean + turnMax;
    std::printf("identify_direct_ms: %.1f\n", direct.mean);
    std::printf("identify_shared_mean_ms: %.1f\n", shared.mean);
    std::printf("identify_shared_max_ms: %.1f\n", shared.max);
    std::printf("share_ratio_mean: %.3f\n", direct.mean > 0 ? shared.mean / direct.mean : 0);
    std::printf("share_bound_ms (1.05 x direct + longest polling transaction): %.1f\n", bound);
    std::printf("share_shared_max_over_bound: %.3f (goal <= 1)\n", bound > 0 ? shared.max / bound : 0);
    std::printf("identify_shared_client_tx_delay_0_mean_ms: %.1f\n", sharedNoDelay.mean);
    std::printf("identify_shared_client_tx_delay_0_max_ms: %.1f\n", sharedNoDelay.max);
    std::printf("share_client_tx_delay_0_max_over_bound: %.3f (goal <= 1)\n", bound > 0 ? sharedNoDelay.max / bound : 0);
    std::printf("ten_lines_cpu_percent_of_core: %.2f\n", cpu);
    std::printf("ten_lines_messages_per_second: %.0f\n", rate);
    std::printf("ten_lines_latency_median_ms: %.1f\n", percentile(tenLatency, 0.5));
    std::printf("ten_lines_latency_p99_ms: %.1f\n", percentile(tenLatency, 0.99));
    return 0;
}
