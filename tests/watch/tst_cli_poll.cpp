// zelt-cli against zelt-sim on the demo line: `poll` writes one UTF-8 CSV row per input per
// read (to a file or standard output) and stops cleanly on Ctrl+C; `--trace` puts every
// frame of a command on standard error.

#include "CliRun.h"
#include "SimProcess.h"

#include <QDateTime>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace zelt::test;

namespace {

constexpr int kInputsOfDevice1 = 5 * 6; // five modules on the demo line's device 1

// The file's text after its byte order mark; "<not UTF-8>" when it is not UTF-8 or has none.
QString fileText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return QStringLiteral("<not UTF-8>");
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes.mid(3));
    return utf8.hasError() ? QStringLiteral("<not UTF-8>") : text;
}

} // namespace

class TstCliPoll : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void pollThreeReadsToFile();
    void pollToStandardOutput();
    void interruptStopsCleanly();
    void traceShowsEveryFrame();
    void lostPortIsWaitedFor_data();
    void lostPortIsWaitedFor();

private:
    QStringList port() const { return {QStringLiteral("--port"), sim_.ptyPath(), QStringLiteral("--baud"), QStringLiteral("115200")}; }
    SimProcess sim_;
};

void TstCliPoll::initTestCase()
{
    QVERIFY2(sim_.start(SimProcess::demoLine()), qPrintable(sim_.errorString()));
}

void TstCliPoll::pollThreeReadsToFile()
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("poll.csv"));
    const CliRun r = runCli(QStringList{"poll"} + port()
                            + QStringList{"--device", "1", "--interval", "0.2", "--count", "3", "--csv", csv});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
    const QString text = fileText(csv);
    const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1 + 3 * kInputsOfDevice1);
    QCOMPARE(lines.first(), QStringLiteral("время,устройство,модуль,вход,позиция,значение,единица,состояние"));
    // Rows of one read share their time; the reads follow each other.
    QList<QDateTime> times;
    for (int read = 0; read < 3; ++read) {
        const QStringList cells = lines.at(1 + read * kInputsOfDevice1).split(u',');
        const QDateTime t = QDateTime::fromString(cells.at(0), Qt::ISODateWithMs);
        QVERIFY2(t.isValid(), qPrintable(cells.at(0)));
        times << t;
        QCOMPARE(cells.mid(1, 4), (QStringList{"1", "1", "1", "PT-101"}));
        QCOMPARE(cells.at(6), QStringLiteral("КПа"));
    }
    QVERIFY(times.at(0) < times.at(1) && times.at(1) < times.at(2));
    QVERIFY(lines.at(1 + 4 * 6).contains(QStringLiteral(",1,6,1,TE-601,"))); // slot 6 after slot 4

    // A second run appends under the same header.
    const CliRun again = runCli(QStringList{"poll"} + port()
                                + QStringList{"--device", "1", "--interval", "0.2", "--count", "1", "--csv", csv});
    QVERIFY2(again.exitCode == 0, qPrintable(again.err));
    const QStringList all = fileText(csv).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(all.size(), 1 + 4 * kInputsOfDevice1);
    QCOMPARE(all.count(all.first()), 1);
}

void TstCliPoll::pollToStandardOutput()
{
    const CliRun r = runCli(QStringList{"poll"} + port() + QStringList{"--device", "1", "--interval", "0.1", "--count", "2"});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY(!r.outBytes.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = r.out.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1 + 2 * kInputsOfDevice1);
    // A bad option is a usage error, and nothing is read.
    QCOMPARE(runCli(QStringList{"poll"} + port() + QStringList{"--device", "1", "--interval", "0"}).exitCode, 2);
}

void TstCliPoll::interruptStopsCleanly()
{
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("poll.csv"));
    QProcess p;
    p.start(qEnvironmentVariable("ZELT_CLI"), QStringList{"poll"} + port()
                                                  + QStringList{"--device", "1", "--interval", "0.3", "--csv", csv});
    QVERIFY(p.waitForStarted());
    // Wait for the first read in the file, then Ctrl+C.
    QTRY_VERIFY_WITH_TIMEOUT(fileText(csv).count(QStringLiteral("\r\n")) > kInputsOfDevice1, 60000);
    ::kill(pid_t(p.processId()), SIGINT);
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    // Whole reads only: the header and a multiple of the device's inputs, each line ended.
    const QString text = fileText(csv);
    QVERIFY(text.endsWith(QStringLiteral("\r\n")));
    QCOMPARE((text.count(QStringLiteral("\r\n")) - 1) % kInputsOfDevice1, 0);
}

void TstCliPoll::lostPortIsWaitedFor_data()
{
    QTest::addColumn<bool>("exitOnLoss");
    QTest::newRow("waits for the port") << false;
    QTest::newRow("--exit-on-loss") << true;
}

void TstCliPoll::lostPortIsWaitedFor()
{
    // The simulator behind a symlink goes away under polling and comes back at the same path.
    QFETCH(bool, exitOnLoss);
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("line"));
    const QString csv = dir.filePath(QStringLiteral("poll.csv"));
    SimProcess sim;
    QVERIFY2(sim.start(SimProcess::demoLine(), {QStringLiteral("--symlink"), link}), qPrintable(sim.errorString()));
    QProcess p;
    QStringList args = QStringList{"poll", "--port", link, "--baud", "115200", "--device", "1", "--interval", "0.3", "--csv", csv};
    if (exitOnLoss)
        args << QStringLiteral("--exit-on-loss");
    p.start(qEnvironmentVariable("ZELT_CLI"), args);
    QVERIFY(p.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(fileText(csv).count(QStringLiteral("\r\n")) > kInputsOfDevice1, 60000);
    sim.stop();
    QString err;
    QTRY_VERIFY_WITH_TIMEOUT((err += QString::fromUtf8(p.readAllStandardError())).contains(QStringLiteral("потерян")), 30000);
    // One line says it.
    QCOMPARE(err.count(u'\n'), 1);
    if (exitOnLoss) {
        QTRY_COMPARE_WITH_TIMEOUT(p.state(), QProcess::NotRunning, 30000);
        QCOMPARE(p.exitCode(), 1);
        return;
    }
    QVERIFY(err.contains(QStringLiteral("каждые 2 с")));
    const int rows = int(fileText(csv).count(QStringLiteral("\r\n")));
    QVERIFY2(sim.start(SimProcess::demoLine(), {QStringLiteral("--symlink"), link}), qPrintable(sim.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT((err += QString::fromUtf8(p.readAllStandardError())).contains(QStringLiteral("снова открыт")), 30000);
    // Polling goes on.
    QTRY_VERIFY_WITH_TIMEOUT(fileText(csv).count(QStringLiteral("\r\n")) > rows + kInputsOfDevice1, 60000);
    ::kill(pid_t(p.processId()), SIGINT);
    QVERIFY(p.waitForFinished(30000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
}

void TstCliPoll::traceShowsEveryFrame()
{
    const CliRun r = runCli(QStringList{"--trace", "read"} + port() + QStringList{"--device", "1"});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QStringList frames = r.err.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(frames.size(), 18); // nine requests, nine replies
    QVERIFY2(frames.at(0).contains(QStringLiteral(" -> 01 11 C0 2C  идентификация  [отправлен]")), qPrintable(frames.at(0)));
    QVERIFY2(frames.at(1).contains(QStringLiteral(" <- 01 11 08 ")) && frames.at(1).endsWith(QStringLiteral("идентификация  [ответ]")),
             qPrintable(frames.at(1)));
    QVERIFY(frames.at(6).contains(QStringLiteral("чтение списка размерностей  [отправлен]")));
    QVERIFY(frames.at(17).endsWith(QStringLiteral("чтение блока модуля 6  [ответ]")));
    // The same after the command's name, and without --trace nothing on stderr.
    QCOMPARE(runCli(QStringList{"read"} + port() + QStringList{"--device", "1", "--trace"}).err.count(u'\n'), 18);
    QVERIFY(runCli(QStringList{"read"} + port() + QStringList{"--device", "1"}).err.isEmpty());
}

QTEST_GUILESS_MAIN(TstCliPoll)
#include "tst_cli_poll.moc"
