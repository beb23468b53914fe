// Lines behind a TCP serial server, end to end: zelt-sim's own listener and Debian's ser2net
// bridging a loopback port to zelt-sim's pseudo-terminal; zelt-cli and the main window on
// tcp://127.0.0.1:PORT, and a server killed in the middle of a read.

#include "CliRun.h"
#include "Fixture.h"
#include "NamedLine.h"
#include "Ser2netProcess.h"
#include "SimProcess.h"

#include <QJsonArray>
#include <QTest>
#include <QTimer>

using namespace zelt;
using namespace zelt::test;

namespace {

QStringList lines(const QString &text)
{
    return text.split(u'\n', Qt::SkipEmptyParts);
}

const QStringList kDemoScan{
    QStringLiteral(" 1  ZELT-3   1 KORA-3  2 LUMA-3  3 FENO-3  4 PIRA-3  6 FENO-3"),
    QStringLiteral(" 2  ZELT-3   1 KORA-3  2 LUMA-3  3 FENO-3  4 PIRA-3  6 FENO-3"),
    QStringLiteral(" 3  не ZELT (код 42)"),
    QStringLiteral(" 4  ZELT-3   5 KORA-3  6 LUMA-3  7 PIRA-3  8 FENO-3"),
};

// Every message of a generous CLI run (a configuration write waits 3 s per module).
CliRun cli(const QStringList &args)
{
    return runCli(args, 240000);
}

} // namespace

class TestSerialServer : public QObject {
    Q_OBJECT
private slots:
    void simulatorListenerReadsAndScans();
    void throughSer2netReadWriteAndScan();
    void serverKilledInTheMiddleOfARead();
};

void TestSerialServer::simulatorListenerReadsAndScans()
{
    SimProcess sim;
    QVERIFY2(sim.start(SimProcess::demoLine(), {QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--no-pace")}),
             qPrintable(sim.errorString()));
    QVERIFY2(sim.ptyPath().startsWith(QStringLiteral("tcp://127.0.0.1:")), qPrintable(sim.ptyPath()));

    CliRun r = cli({QStringLiteral("read"), QStringLiteral("--port"), sim.ptyPath(), QStringLiteral("--device"),
                    QStringLiteral("1"), QStringLiteral("--json")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(r.json().value(QStringLiteral("modules")).toArray().size(), 8);

    r = cli({QStringLiteral("scan"), QStringLiteral("--port"), sim.ptyPath()});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(lines(r.out), kDemoScan);

    // The speed of a line behind a server is the server's business.
    r = cli({QStringLiteral("detect"), QStringLiteral("--port"), sim.ptyPath()});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("задает сам сервер")), qPrintable(r.err));
}

void TestSerialServer::throughSer2netReadWriteAndScan()
{
    SimProcess sim;
    QVERIFY2(sim.start(SimProcess::demoLine()), qPrintable(sim.errorString()));
    Ser2netProcess server;
    if (Ser2netProcess::binary().isEmpty())
        QSKIP("ser2net is not installed (tools/setup.sh installs it)");
    QVERIFY2(server.start(sim.ptyPath()), qPrintable(server.errorString()));
    const QStringList port{QStringLiteral("--port"), server.address()};

    CliRun r = cli(QStringList{QStringLiteral("read"), QStringLiteral("--device"), QStringLiteral("1"),
                               QStringLiteral("--json")} + port);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(r.json().value(QStringLiteral("device")).toInt(), 1);
    QCOMPARE(r.json().value(QStringLiteral("modules")).toArray().size(), 8);

    // Device 1's configuration onto device 2, and device 2 read back.
    QTemporaryDir dir;
    const QString one = dir.filePath(QStringLiteral("one.zelt"));
    const QString two = dir.filePath(QStringLiteral("two.zelt"));
    r = cli(QStringList{QStringLiteral("save-config"), QStringLiteral("--device"), QStringLiteral("1"), one} + port);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    r = cli(QStringList{QStringLiteral("write-config"), one, QStringLiteral("--device"), QStringLiteral("2")} + port);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err + r.out));
    QVERIFY2(r.out.contains(QStringLiteral("[8/8]")), qPrintable(r.out));
    r = cli(QStringList{QStringLiteral("save-config"), QStringLiteral("--device"), QStringLiteral("2"), two} + port);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QFile a(one), b(two);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QByteArray blocksOne = a.readAll(), blocksTwo = b.readAll();
    for (int m = 0; m < 8; ++m) // the blocks apart from their device byte
        QCOMPARE(blocksTwo.mid(10 + m * 230 + 2, 228), blocksOne.mid(10 + m * 230 + 2, 228));

    r = cli(QStringList{QStringLiteral("scan")} + port);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(lines(r.out), kDemoScan);
}

void TestSerialServer::serverKilledInTheMiddleOfARead()
{
    if (Ser2netProcess::binary().isEmpty())
        QSKIP("ser2net is not installed (tools/setup.sh installs it)");
    SimProcess sim;
    QVERIFY2(sim.start(SimProcess::demoLine()), qPrintable(sim.errorString()));
    Ser2netProcess server;
    QVERIFY2(server.start(sim.ptyPath()), qPrintable(server.errorString()));

    link::NamedLine line;
    link::RealClock clock;
    RecordingMessenger msg;
    ScriptedRunner runner;
    NoFileDialogs files;
    QTemporaryDir config;
    ui::TForm1 form(line, clock, msg, files, runner, config.path(), [] { return QStringList(); });
    form.Port().PortSettings.PortName = server.address();
    QCOMPARE(form.Port().OpenPort(), 0);

    // A whole read of device 1 at 9600 baud takes about two seconds; the server goes early in it.
    QTimer::singleShot(400, [&server] { server.kill(); });
    form.InPortClick();
    // One message in the program's words; the port is closed and watched for.
    QCOMPARE(msg.shown.size(), 1);
    const QString text = msg.shown.at(0).text;
    QVERIFY2(text.startsWith(QStringLiteral("Связь с портом %1 потеряна.").arg(server.address())), qPrintable(text));
    QVERIFY(!form.ClosePending());
    QVERIFY(!form.Port().IsOpen());

    // The window goes on: the next read says nothing more about the lost port.
    form.InPortClick();
    QCOMPARE(msg.shown.size(), 1);
    QVERIFY(!form.ClosePending());
}

QTEST_MAIN(TestSerialServer)
#include "tst_serialserver.moc"
