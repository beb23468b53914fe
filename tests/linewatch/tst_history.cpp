// The history file: schema and version, one cycle's values through the dead band, journal
// rows with acknowledgement and the gateway's sent mark, retention, values sealed into
// ten-minute chunks and read back, a first-layout file migrated, and a file that cannot be
// used (second instance, corrupt, folder not writable): reported once, never deleted.

#include "HistoryStore.h"
#include "SampleChunks.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>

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
    void windowsSealedAndReadBack();
    void version1FileIsMigrated();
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

namespace {

int rowsOf(const QString &path, const QString &table)
{
    int n = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("count"));
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table) && q.next())
                n = q.value(0).toInt();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("count"));
    return n;
}

} // namespace

void TstHistory::windowsSealedAndReadBack()
{
    // Every sample stored (state changes), over three windows and into a fourth; then a late
    // one for a window already sealed, a break (NaN) and a chunk whose bytes are not a chunk.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("h.sqlite"));
    constexpr qint64 W = chunks::kWindowMs;
    const qint64 t0 = 2'941'000 * W + 1234;
    std::vector<JournalEvent> none;
    std::vector<Sample> written;
    {
        HistoryStore store;
        QVERIFY(store.Open(path));
        for (int i = 0; i < 40; ++i) {
            const Sample s{111, t0 + i * (W / 12), i % 5 == 4 ? NAN : 10.0 + i, i % 2, 100};
            written.push_back(s);
            QVERIFY(store.WriteCycle({s, {112, s.ms, 5.0, i % 2, 100}}, none));
        }
        const Sample late{111, t0 + 5, 99.5, 3, 100}; // the clock stepped back into window 0
        QVERIFY(store.WriteCycle({late}, none));
        QVERIFY(store.WriteCycle({{111, t0 + 4 * W, 1.0, 0, 100}}, none)); // seals window 3, merges the late one
        written.push_back(late);
        written.push_back({111, t0 + 4 * W, 1.0, 0, 100});
    }
    QCOMPARE(rowsOf(path, QStringLiteral("sample_chunks")), 8); // 4 windows x 2 inputs
    QCOMPARE(rowsOf(path, QStringLiteral("recent_samples")), 1); // the open window
    std::stable_sort(written.begin(), written.end(), [](const Sample &a, const Sample &b) { return a.ms < b.ms; });

    HistoryStore reader;
    QVERIFY(reader.Open(path, HistoryStore::Mode::ReadOnly));
    const auto all = reader.Samples(111, 0, t0 + W * 10);
    QCOMPARE(all.size(), written.size());
    for (size_t i = 0; i < all.size(); ++i) {
        QCOMPARE(all[i].ms, written[i].ms);
        QCOMPARE(std::isnan(all[i].value), std::isnan(written[i].value));
        if (!std::isnan(written[i].value))
            QCOMPARE(all[i].value, written[i].value);
        QCOMPARE(all[i].state, written[i].state);
    }
    // A span cutting through windows gives exactly the samples inside it.
    const qint64 from = t0 + W / 2, to = t0 + 2 * W + 7;
    const auto part = reader.Samples(111, from, to);
    const auto expected = std::count_if(written.begin(), written.end(), [&](const Sample &s) { return s.ms >= from && s.ms <= to; });
    QCOMPARE(qsizetype(part.size()), qsizetype(expected));
    QVERIFY(part.front().ms >= from && part.back().ms <= to);

    // Bytes that are not a chunk are skipped, never read past their end.
    std::vector<StoredSample> out;
    for (const QByteArray &bad : {QByteArray(), QByteArray("\x01\x02", 2), QByteArray(14, '\x02'), QByteArray(28, '\x01')})
        QVERIFY(!chunks::Unpack(0, bad, out));
    QVERIFY(out.empty());
    QVERIFY(chunks::Unpack(-2, chunks::Pack(-2, {{-2 * W + 5, -1.5, 7}}), out));
    QCOMPARE(out.front().ms, -2 * W + 5);
    QCOMPARE(chunks::WindowOf(-1), qint64(-1));
    // Times of a damaged file or a wild clock are bounded, never overflow.
    QCOMPARE(chunks::WindowOf(std::numeric_limits<qint64>::min()), chunks::WindowOf(-chunks::kMaxMs));
    out.clear();
    QVERIFY(chunks::Unpack(std::numeric_limits<qint64>::max(), chunks::Pack(0, {{5, 1.0, 0}}), out));
    QCOMPARE(reader.Samples(111, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()).size(), written.size());
}

void TstHistory::version1FileIsMigrated()
{
    // A file of the first layout (one row per sample) keeps its values and journal.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("h.sqlite"));
    const qint64 t = 1'765'000'000'000;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("v1"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        QSqlQuery q(db);
        for (const char *sql : {"CREATE TABLE schema_version (version INTEGER NOT NULL)", "INSERT INTO schema_version VALUES (1)",
                                "CREATE TABLE events (id INTEGER PRIMARY KEY AUTOINCREMENT, time_read INTEGER NOT NULL,"
                                " time_recorded INTEGER NOT NULL, line TEXT NOT NULL DEFAULT '', device INTEGER NOT NULL DEFAULT 0,"
                                " module INTEGER NOT NULL DEFAULT 0, input INTEGER NOT NULL DEFAULT 0, tag TEXT NOT NULL DEFAULT '',"
                                " kind TEXT NOT NULL, severity TEXT NOT NULL, condition TEXT NOT NULL DEFAULT '',"
                                " old_state TEXT NOT NULL DEFAULT '', new_state TEXT NOT NULL DEFAULT '', value REAL,"
                                " value_text TEXT NOT NULL DEFAULT '', unit TEXT NOT NULL DEFAULT '', setpoint REAL,"
                                " text TEXT NOT NULL DEFAULT '', ref_id INTEGER, acked_at INTEGER, acked_by TEXT,"
                                " ack_comment TEXT, sent_at INTEGER)",
                                "CREATE TABLE inputs (key INTEGER PRIMARY KEY, device INTEGER NOT NULL, module INTEGER NOT NULL,"
                                " input INTEGER NOT NULL, tag TEXT NOT NULL DEFAULT '', unit TEXT NOT NULL DEFAULT '',"
                                " scale_min REAL NOT NULL DEFAULT 0, scale_max REAL NOT NULL DEFAULT 0)",
                                "CREATE TABLE samples (key INTEGER NOT NULL, t INTEGER NOT NULL, value REAL, state INTEGER NOT NULL,"
                                " PRIMARY KEY (key, t)) WITHOUT ROWID",
                                "INSERT INTO inputs VALUES (325, 3, 2, 5, 'PT-101', 'КПа', 0, 100)",
                                "INSERT INTO events (time_read, time_recorded, kind, severity) VALUES (1765000000000, 1765000000000, 'state', 'alarm')"})
            QVERIFY2(q.exec(QString::fromUtf8(sql)), qPrintable(q.lastError().text()));
        for (int i = 0; i < 3; ++i)
            QVERIFY(q.exec(QStringLiteral("INSERT INTO samples VALUES (325, %1, %2, 0)").arg(t + i * 60'000).arg(20 + i)));
        q.exec(QStringLiteral("INSERT INTO samples VALUES (325, %1, NULL, 64)").arg(t + 180'000));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("v1"));

    HistoryStore old;
    QString why;
    QVERIFY(!old.Open(path, HistoryStore::Mode::ReadOnly, &why)); // a reader does not change the file
    QVERIFY2(why.contains(QStringLiteral("прежней версией")), qPrintable(why));

    HistoryStore store;
    QVERIFY2(store.Open(path, HistoryStore::Mode::ReadWrite, &why), qPrintable(why));
    QCOMPARE(store.SchemaVersion(), kSchemaVersion);
    QCOMPARE(store.Events({}).size(), size_t(1));
    QCOMPARE(store.Input(325).tag, QStringLiteral("PT-101"));
    std::vector<JournalEvent> none;
    QVERIFY(store.WriteCycle({{325, t + 3'600'000, 30, 0, 100}}, none)); // seals the old rows
    QCOMPARE(rowsOf(path, QStringLiteral("recent_samples")), 1);
    const auto values = store.Samples(325, t, t + 3'600'000);
    QCOMPARE(values.size(), size_t(5));
    QCOMPARE(values[1].value, 21.0);
    QVERIFY(std::isnan(values[3].value));
    QCOMPARE(values[3].state, 64);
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
