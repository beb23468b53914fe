// zelt-cli scan and detect against zelt-sim on a pseudo-terminal: a slow device found only by
// the thorough pass, and the settings of a line that runs at 19200 baud with one stop bit.

#include "CliRun.h"
#include "SimProcess.h"

#include <QTest>

using namespace zelt::test;

class TestCliScan : public QObject {
    Q_OBJECT
private slots:
    void thoroughPassFindsASlowDevice();
    void detectFindsTheLinesSettings();
};

void TestCliScan::thoroughPassFindsASlowDevice()
{
    // 9 answers 400 ms late: well within the usual time-outs, far beyond the scan's.
    SimProcess sim;
    QVERIFY2(sim.startJson(R"({"devices": [{"number": 2}, {"number": 9, "faults": {"slowMs": 400}}]})",
                           {QStringLiteral("--no-pace")}),
             qPrintable(sim.errorString()));
    const QStringList scan{QStringLiteral("scan"), QStringLiteral("--port"), sim.ptyPath()};
    CliRun r = runCli(scan);
    QCOMPARE(r.exitCode, 1); // the late answer is noticed, and not taken for its asker's
    QCOMPARE(r.out, QStringLiteral(" 2  ZELT-3   модулей нет\n"));
    QVERIFY2(r.err.contains(QStringLiteral("ответило устройство 9")), qPrintable(r.err));

    r = runCli(scan + QStringList{QStringLiteral("--thorough")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(r.out.split(u'\n', Qt::SkipEmptyParts),
             (QStringList{QStringLiteral(" 2  ZELT-3   модулей нет"), QStringLiteral(" 9  ZELT-3   модулей нет")}));
}

void TestCliScan::detectFindsTheLinesSettings()
{
    SimProcess sim;
    QVERIFY2(sim.startJson(R"({"baud": 19200, "stopBits": 1, "devices": [{"number": 7}]})"), qPrintable(sim.errorString()));
    const CliRun r = runCli({QStringLiteral("detect"), QStringLiteral("--port"), sim.ptyPath()});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(r.out.split(u'\n', Qt::SkipEmptyParts),
             (QStringList{QStringLiteral("Настройки линии: 19200 бит/с, четность нет, стоповых бит 1"),
                          QStringLiteral("--baud 19200 --parity N --stop 1")}));
    // Device 7 answers noise at the faster speeds; the port's refusals, if any, are named too.
    QVERIFY2(r.err.contains(QStringLiteral("115200 бит/с, четность нет, стоповых бит 2: только помехи")), qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("19200 бит/с, четность нет, стоповых бит 1: ответило устройство 7")),
             qPrintable(r.err));

    // The line found is read with those settings.
    const CliRun read = runCli({QStringLiteral("exchange"), QStringLiteral("--port"), sim.ptyPath(), QStringLiteral("--baud"),
                                QStringLiteral("19200"), QStringLiteral("--stop"), QStringLiteral("1"),
                                QStringLiteral("--device"), QStringLiteral("7"), QStringLiteral("--function"),
                                QStringLiteral("0x11")});
    QVERIFY2(read.exitCode == 0, qPrintable(read.err + read.out));
}

QTEST_GUILESS_MAIN(TestCliScan)
#include "tst_cli_scan.moc"
