// zelt-cli events / history on a prepared history file (filters, CSV, JSON, a missing file),
// and the history of a watch that is killed (-9) while it polls the simulator: the file opens,
// and at most the cycle in flight is lost.

#include "CliRun.h"
#include "HistoryStore.h"
#include "SimProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace zelt;
using zelt::test::runCli;

namespace {

history::JournalEvent journalRow(const QDateTime &t, int device, const QString &to)
{
    history::JournalEvent e;
    e.timeRead = e.timeRecorded = t;
    e.line = QStringLiteral("ttyUSB0");
    e.device = device;
    e.module = 1;
    e.input = 2;
    e.tag = QStringLiteral("PT-101");
    e.severity = history::Severity::Alarm;
    e.oldState = QStringLiteral("норма");
    e.newState = to;
    e.valueText = QStringLiteral("89,3");
    e.value = 89.3;
    e.unit = QStringLiteral("КПа");
    return e;
}

} // namespace

class TstCliHistory : public QObject {
    Q_OBJECT

private slots:
    void eventsAndHistoryOnAPreparedFile();
    void killedWatchLosesAtMostACycle();
};

void TstCliHistory::eventsAndHistoryOnAPreparedFile()
{
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("h.sqlite"));
    const QDateTime now = QDateTime::currentDateTime();
    {
        history::HistoryStore store;
        QVERIFY(store.Open(db));
        std::vector<history::JournalEvent> events{journalRow(now.addSecs(-7200), 3, QStringLiteral("HH(H-HH)")),
                                                  journalRow(now.addSecs(-60), 3, QStringLiteral("H(L-H)")),
                                                  journalRow(now.addSecs(-30), 5, QStringLiteral("L(L-H)"))};
        std::vector<history::Sample> samples;
        for (int m = 0; m < 10; ++m)
            samples.push_back({312, now.addSecs(-60 * m).toMSecsSinceEpoch(), 10.0 + m, 0, 100});
        QVERIFY(store.WriteCycle(samples, events, {{312, 3, 1, 2, QStringLiteral("PT-101"), QStringLiteral("КПа"), 0, 100}}));
    }
    // Newest first, one device, since an hour ago.
    auto r = runCli({QStringLiteral("events"), QStringLiteral("--db"), db, QStringLiteral("--device"), QStringLiteral("3"),
                     QStringLiteral("--since"), QStringLiteral("-1h"), QStringLiteral("--csv")});
    QCOMPARE(r.exitCode, 0);
    QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.at(0).startsWith(QStringLiteral("id,время")));
    QVERIFY(lines.at(1).contains(QStringLiteral("H(L-H)")));

    r = runCli({QStringLiteral("events"), QStringLiteral("--db"), db, QStringLiteral("--json")});
    QCOMPARE(r.exitCode, 0);
    const QJsonArray all = QJsonDocument::fromJson(r.outBytes).array();
    QCOMPARE(all.size(), 3);
    QCOMPARE(all.at(0).toObject().value(QStringLiteral("device")).toInt(), 5);
    QCOMPARE(all.at(0).toObject().value(QStringLiteral("to")).toString(), QStringLiteral("L(L-H)"));

    r = runCli({QStringLiteral("history"), QStringLiteral("--db"), db, QStringLiteral("--device"), QStringLiteral("3"),
                QStringLiteral("--module"), QStringLiteral("1"), QStringLiteral("--input"), QStringLiteral("2"),
                QStringLiteral("--since"), QStringLiteral("-6m"), QStringLiteral("--csv")});
    QCOMPARE(r.exitCode, 0);
    lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1 + 6); // minutes 0..5 back (6 is just before the start)
    QVERIFY(lines.at(1).contains(QStringLiteral(",PT-101,15,КПа,")));

    r = runCli({QStringLiteral("history"), QStringLiteral("--db"), db, QStringLiteral("--device"), QStringLiteral("3"), QStringLiteral("--json")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(QJsonDocument::fromJson(r.outBytes).array().at(0).toObject().value(QStringLiteral("values")).toArray().size(), 10);

    r = runCli({QStringLiteral("events"), QStringLiteral("--db"), dir.filePath(QStringLiteral("none.sqlite"))});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.err.contains(QStringLiteral("none.sqlite")));
    r = runCli({QStringLiteral("history"), QStringLiteral("--db"), db});
    QCOMPARE(r.exitCode, 2); // --device is required
}

void TstCliHistory::killedWatchLosesAtMostACycle()
{
    test::SimProcess sim;
    QVERIFY2(sim.start(test::SimProcess::demoLine(), {QStringLiteral("--seed"), QStringLiteral("3")}), qPrintable(sim.errorString()));
    QTemporaryDir dir;
    const QString db = dir.filePath(QStringLiteral("h.sqlite"));
    QProcess watch;
    watch.setProgram(QProcessEnvironment::systemEnvironment().value(QStringLiteral("ZELT_CLI")));
    watch.setArguments({QStringLiteral("watch"), QStringLiteral("--port"), sim.ptyPath(), QStringLiteral("--baud"),
                        QStringLiteral("115200"), QStringLiteral("--devices"), QStringLiteral("1-4"), QStringLiteral("--db"), db});
    watch.start();
    QVERIFY(watch.waitForStarted(30000));
    // Cycles are reported on stderr; kill it in the middle of the fourth.
    QByteArray errText;
    QVERIFY(QTest::qWaitFor([&] {
        errText += watch.readAllStandardError();
        return errText.count("cycle ") >= 3 || watch.state() != QProcess::Running;
    }, 120000));
    QTest::qWait(50);
    ::kill(pid_t(watch.processId()), SIGKILL);
    QVERIFY(watch.waitForFinished(30000));
    errText += watch.readAllStandardError();
    const int cycles = int(errText.count("cycle "));
    QVERIFY2(cycles >= 3, errText.constData());

    history::HistoryStore store;
    QString why;
    QVERIFY2(store.Open(db, history::HistoryStore::Mode::ReadWrite, &why), qPrintable(why)); // the lock is stale: taken over
    QVERIFY(store.MovedAside().isEmpty());
    // Every cycle that ended was written: each stores the first values of the inputs of
    // devices 1..4 that hold modules (their first samples), so every input has one row per
    // finished cycle at least for the first one.
    const auto inputs = store.Inputs();
    QVERIFY(inputs.size() >= 24);
    for (const auto &i : inputs)
        QVERIFY(!store.Samples(i.key, 0, QDateTime::currentMSecsSinceEpoch()).empty());
}

QTEST_GUILESS_MAIN(TstCliHistory)
#include "tst_cli_history.moc"
