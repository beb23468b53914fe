// The history file: schema and version, one cycle's values through the dead band, journal
// rows with acknowledgement and the gateway's sent mark, retention, and a file that cannot
// be used (second instance, corrupt, folder not writable): reported once, never deleted.

#include "HistoryStore.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using namespace zelt::history;

namespace {

JournalEvent alarm(const QDateTime &t, int device, int module, int input)
{
    JournalEvent e;
    e.timeRead = e.timeRecorded = t;
    e.line = QStringLiteral("/dev/ttyUSB0");
    e.device = device;
    e.module = module;
    e.input = input;
    e.tag = QStringLiteral("PT-101");
    e.kind = EventKind::State;
    e.severity = Severity::Alarm;
    e.condition = QStringLiteral("уставка 2, выше");
    e.oldState = QStringLiteral("норма");
    e.newState = QStringLiteral("H(L-H)");
    e.value = 89.3;
    e.valueText = QStringLiteral("89,3");
    e.unit = QStringLiteral("КПа");
    e.setpoint = 80;
    return e;
}

} // namespace

class TstHistory : public QObject {
    Q_OBJECT

private slots:
    void schemaAndRoundTrip();
    void deadBandAndHeartbeat();
    void acknowledgeAndOutbox();
    void retentionPrunes();
    void secondInstanceIsRefused();
    void corruptFileIsKeptAside();
    void unwritableFolderReportsOnce();
};

void TstHistory::schemaAndRoundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("data/history.sqlite"));
    HistoryStore store;
    QString why;
    QVERIFY2(store.Open(path, HistoryStore::Mode::ReadWrite, &why), qPrintable(why));
    QCOMPARE(store.SchemaVersion(), kSchemaVersion);
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(1'765'000'000'000);
    std::vector<JournalEvent> events{alarm(t, 3, 2, 5)};
    std::vector<Sample> samples{{325, t.toMSecsSinceEpoch(), 89.3, 2, 100}};
    QVERIFY(store.WriteCycle(samples, events, {{325, 3, 2, 5, QStringLiteral("PT-101"), QStringLiteral("КПа"), 0, 100}}));
    QVERIFY(events.front().id > 0);

    // A reader beside the writer (zelt-cli) sees it all.
    HistoryStore reader;
    QVERIFY2(reader.Open(path, HistoryStore::Mode::ReadOnly, &why), qPrintable(why));
    const auto rows = reader.Events({});
    QCOMPARE(rows.size(), size_t(1));
    const JournalEvent &e = rows.front();
    QCOMPARE(e.timeRead, t);
    QCOMPARE(e.device, 3);
    QCOMPARE(e.tag, QStringLiteral("PT-101"));
    QCOMPARE(e.kind, EventKind::State);
    QCOMPARE(e.severity, Severity::Alarm);
    QCOMPARE(e.newState, QStringLiteral("H(L-H)"));
    QCOMPARE(e.setpoint, 80.0);
    QVERIFY(!e.sentAt.isValid());
    const auto values = reader.Samples(325, 0, t.toMSecsSinceEpoch());
    QCOMPARE(values.size(), size_t(1));
    QCOMPARE(values.front().value, 89.3);
    QCOMPARE(reader.Input(325).tag, QStringLiteral("PT-101"));
    QVERIFY(QFile::exists(path + QStringLiteral("-wal")));
}

void TstHistory::deadBandAndHeartbeat()
{
    // Scale 0..100: dead band 2, a movement stored at most every 30 s, a row at least once a
    // minute, a state change at once.
    SampleFilter f;
    struct Case { qint64 ms; double v; int state; bool stored; };
    const Case cases[] = {
        {0, 50.0, 0, true},        // first value
        {31'000, 51.5, 0, false},  // within the band
        {32'000, 52.5, 0, true},   // beyond it (from 50.0), 30 s on
        {33'000, 60.0, 0, false},  // beyond it, but too soon
        {34'000, 81.0, 2, true},   // state changed: at once
        {35'000, NAN, 0x40, true}, // break: no number
        {36'000, NAN, 0x40, false},
        {37'000, 51.3, 0, true},   // a number again
        {96'999, 51.4, 0, false},
        {97'000, 51.4, 0, true},   // a minute since the last row
    };
    for (const Case &c : cases)
        QCOMPARE(f.Take({101, c.ms, c.v, c.state, 100}), c.stored);
}

void TstHistory::acknowledgeAndOutbox()
{
    QTemporaryDir dir;
    HistoryStore store;
    QVERIFY(store.Open(dir.filePath(QStringLiteral("h.sqlite"))));
    const QDateTime t = QDateTime::currentDateTime();
    std::vector<JournalEvent> events{alarm(t, 1, 1, 1), alarm(t.addSecs(1), 1, 1, 2)};
    QVERIFY(store.WriteCycle({}, events));
    QCOMPARE(store.UnackedAlarms(), 2);
    QVERIFY(store.Acknowledge({events[0].id}, QStringLiteral("иванов"), QStringLiteral("проверено"), t.addSecs(5)));
    QCOMPARE(store.UnackedAlarms(), 1);
    const auto all = store.Events({});
    QCOMPARE(all.size(), size_t(3)); // the acknowledgement is a row of its own
    QCOMPARE(all.front().kind, EventKind::Acknowledged);
    QCOMPARE(all.front().refId, events[0].id);
    QCOMPARE(all.front().ackedBy, QStringLiteral("иванов"));
    EventFilter unacked;
    unacked.unackedOnly = true;
    QCOMPARE(store.Events(unacked).front().id, events[1].id);

    // The outbox: oldest first, marked one by one.
    auto unsent = store.Unsent();
    QCOMPARE(unsent.size(), size_t(3));
    QCOMPARE(unsent.front().id, events[0].id);
    QVERIFY(store.MarkSent(events[0].id, t));
    QCOMPARE(store.Unsent().size(), size_t(2));
}

void TstHistory::retentionPrunes()
{
    QTemporaryDir dir;
    HistoryStore store;
    QVERIFY(store.Open(dir.filePath(QStringLiteral("h.sqlite"))));
    store.SetRetentionDays(30);
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime old = now.addDays(-31);
    std::vector<JournalEvent> events{alarm(old, 1, 1, 1), alarm(now, 1, 1, 1)};
    QVERIFY(store.WriteCycle({{111, old.toMSecsSinceEpoch(), 1, 0, 0}, {111, now.toMSecsSinceEpoch(), 2, 0, 0}}, events));
    QCOMPARE(store.PruneNow(now), 2);
    QCOMPARE(store.Events({}).size(), size_t(1));
    const auto left = store.Samples(111, 0, now.toMSecsSinceEpoch());
    QCOMPARE(left.size(), size_t(1));
    QCOMPARE(left.front().value, 2.0);
}

void TstHistory::secondInstanceIsRefused()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("h.sqlite"));
    HistoryStore first;
    QVERIFY(first.Open(path));
    HistoryStore second;
    QString why;
    QVERIFY(!second.Open(path, HistoryStore::Mode::ReadWrite, &why));
    QVERIFY2(why.contains(QStringLiteral("другая копия")), qPrintable(why));
    QVERIFY(!second.IsOpen());
    // Once the first has gone, the second takes over (it retries on its own too).
    first.Close();
    QVERIFY(second.Open(path));
}

void TstHistory::corruptFileIsKeptAside()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("h.sqlite"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(8192, 'x'));
    }
    HistoryStore store;
    QString why;
    QVERIFY2(store.Open(path, HistoryStore::Mode::ReadWrite, &why), qPrintable(why));
    QVERIFY(!store.MovedAside().isEmpty());
    QFile aside(store.MovedAside());
    QVERIFY(aside.open(QIODevice::ReadOnly));
    QCOMPARE(aside.readAll(), QByteArray(8192, 'x'));
    QCOMPARE(store.SchemaVersion(), kSchemaVersion);
}

void TstHistory::unwritableFolderReportsOnce()
{
    // A folder that cannot be made (a file stands in its place), as for root too.
    QTemporaryDir dir;
    const QString blocker = dir.filePath(QStringLiteral("data"));
    {
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    HistoryStore store;
    QString why;
    QVERIFY(!store.Open(blocker + QStringLiteral("/zelt-service/h.sqlite"), HistoryStore::Mode::ReadWrite, &why));
    QVERIFY2(why.contains(blocker), qPrintable(why));
    std::vector<JournalEvent> none;
    QVERIFY(!store.WriteCycle({{111, 1, 1, 0, 0}}, none)); // history off: nothing breaks
    QVERIFY(store.Events({}).empty());
}

QTEST_GUILESS_MAIN(TstHistory)
#include "tst_history.moc"
