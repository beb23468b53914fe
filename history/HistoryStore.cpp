#include "HistoryStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTimer>
#include <QUuid>

#include <cmath>

namespace zelt::history {

namespace {

constexpr int kRetryOpenMs = 60'000;
constexpr int kPruneEveryMs = 3'600'000;
constexpr qint64 kMsPerDay = 86'400'000;

const char *const kSchemaV1[] = {
    "CREATE TABLE events ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " time_read INTEGER NOT NULL,"      // ms since the epoch
    " time_recorded INTEGER NOT NULL,"
    " line TEXT NOT NULL DEFAULT '',"
    " device INTEGER NOT NULL DEFAULT 0,"
    " module INTEGER NOT NULL DEFAULT 0,"
    " input INTEGER NOT NULL DEFAULT 0,"
    " tag TEXT NOT NULL DEFAULT '',"
    " kind TEXT NOT NULL,"
    " severity TEXT NOT NULL,"
    " condition TEXT NOT NULL DEFAULT '',"
    " old_state TEXT NOT NULL DEFAULT '',"
    " new_state TEXT NOT NULL DEFAULT '',"
    " value REAL,"
    " value_text TEXT NOT NULL DEFAULT '',"
    " unit TEXT NOT NULL DEFAULT '',"
    " setpoint REAL,"
    " text TEXT NOT NULL DEFAULT '',"
    " ref_id INTEGER,"
    " acked_at INTEGER,"
    " acked_by TEXT,"
    " ack_comment TEXT,"
    " sent_at INTEGER)",
    "CREATE INDEX events_time ON events(time_read)",
    "CREATE INDEX events_device ON events(device, time_read)",
    "CREATE INDEX events_unsent ON events(id) WHERE sent_at IS NULL",
    "CREATE TABLE inputs ("
    " key INTEGER PRIMARY KEY,"
    " device INTEGER NOT NULL, module INTEGER NOT NULL, input INTEGER NOT NULL,"
    " tag TEXT NOT NULL DEFAULT '', unit TEXT NOT NULL DEFAULT '',"
    " scale_min REAL NOT NULL DEFAULT 0, scale_max REAL NOT NULL DEFAULT 0)",
    // Clustered by input and time: a trend of one input is one range of the table.
    "CREATE TABLE samples ("
    " key INTEGER NOT NULL, t INTEGER NOT NULL, value REAL, state INTEGER NOT NULL,"
    " PRIMARY KEY (key, t)) WITHOUT ROWID",
};

QVariant optionalNumber(double v)
{
    return std::isnan(v) ? QVariant() : QVariant(v);
}

// Texts are never NULL in the file: an empty text is ''.
QVariant text(const QString &s)
{
    return QVariant(s.isNull() ? QStringLiteral("") : s);
}

QVariant optionalTime(const QDateTime &t)
{
    return t.isValid() ? QVariant(t.toMSecsSinceEpoch()) : QVariant();
}

bool exec(QSqlQuery &q, const QString &sql, QString *why)
{
    if (q.exec(sql))
        return true;
    if (why)
        *why = q.lastError().text();
    return false;
}

} // namespace

HistoryStore::HistoryStore(QObject *parent)
    : QObject(parent), connection_(QStringLiteral("zelt-history-") + QUuid::createUuid().toString(QUuid::Id128))
{
    retry_ = new QTimer(this);
    retry_->setSingleShot(true);
    retry_->setInterval(kRetryOpenMs);
    connect(retry_, &QTimer::timeout, this, &HistoryStore::retryOpen);
    prune_ = new QTimer(this);
    prune_->setInterval(kPruneEveryMs);
    connect(prune_, &QTimer::timeout, this, &HistoryStore::pruneStep);
}

HistoryStore::~HistoryStore()
{
    Close();
}

QString HistoryStore::DefaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/zelt-service/history.sqlite");
}

bool HistoryStore::IsOpen() const
{
    return open_;
}

void HistoryStore::Close()
{
    open_ = false;
    prune_->stop();
    if (QSqlDatabase::contains(connection_)) {
        {
            QSqlDatabase db = QSqlDatabase::database(connection_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(connection_);
    }
    if (lock_)
        lock_->unlock();
    lock_.reset();
}

bool HistoryStore::Open(const QString &path, Mode mode, QString *why)
{
    Close();
    path_ = path;
    mode_ = mode;
    movedAside_.clear();
    QString reason;
    if (!openFile(&reason)) {
        Close();
        if (why)
            *why = reason;
        if (mode_ == Mode::ReadWrite)
            retry_->start();
        return false;
    }
    failedReported_ = false;
    if (mode_ == Mode::ReadWrite) {
        prune_->start();
        QTimer::singleShot(0, this, &HistoryStore::pruneStep);
    }
    return true;
}

bool HistoryStore::openFile(QString *why)
{
    const QFileInfo info(path_);
    if (mode_ == Mode::ReadOnly && !info.exists()) {
        *why = tr("нет файла истории %1").arg(path_);
        return false;
    }
    if (mode_ == Mode::ReadWrite) {
        if (!QDir().mkpath(info.absolutePath())) {
            *why = tr("не удалось создать папку %1; проверьте права на нее").arg(info.absolutePath());
            return false;
        }
        // One writer per file: a second copy of the program keeps its history off.
        lock_ = std::make_unique<QLockFile>(path_ + QStringLiteral(".lock"));
        lock_->setStaleLockTime(0);
        if (!lock_->tryLock(0)) {
            const bool other = lock_->error() == QLockFile::LockFailedError;
            lock_.reset();
            *why = other ? tr("файл истории %1 уже ведет другая копия программы; закройте ее").arg(path_)
                         : tr("папка %1 закрыта для записи; проверьте права на нее").arg(info.absolutePath());
            return false;
        }
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        {
            QSqlDatabase db = QSqlDatabase::contains(connection_) ? QSqlDatabase::database(connection_, false)
                                                                  : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
            db.setDatabaseName(path_);
            db.setConnectOptions(mode_ == Mode::ReadOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=2000")
                                                          : QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
            if (!db.open()) {
                *why = db.lastError().text();
                return false;
            }
            if (healthy()) {
                open_ = true;
                if (migrate(why))
                    return true;
                open_ = false;
                return false;
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(connection_);
        if (mode_ == Mode::ReadOnly) {
            *why = tr("файл истории %1 поврежден").arg(path_);
            return false;
        }
        // Corrupt: keep it aside for a closer look, start a new one.
        const QString aside = path_ + QStringLiteral(".corrupt-")
                              + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        if (!QFile::rename(path_, aside)) {
            *why = tr("файл истории %1 поврежден и не переименовывается").arg(path_);
            return false;
        }
        for (const char *suffix : {"-wal", "-shm"})
            if (QFile::exists(path_ + QLatin1String(suffix)))
                QFile::rename(path_ + QLatin1String(suffix), aside + QLatin1String(suffix));
        movedAside_ = aside;
    }
    *why = tr("файл истории %1 не удалось открыть").arg(path_);
    return false;
}

bool HistoryStore::healthy()
{
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next())
        return false;
    return q.value(0).toString() == QLatin1String("ok");
}

bool HistoryStore::migrate(QString *why)
{
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery q(db);
    if (mode_ == Mode::ReadWrite) {
        // WAL: readers (zelt-cli) go on while the program writes; a killed program loses at
        // most the transaction in flight.
        if (!exec(q, QStringLiteral("PRAGMA journal_mode=WAL"), why) || !exec(q, QStringLiteral("PRAGMA synchronous=NORMAL"), why))
            return false;
        if (!exec(q, QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)"), why))
            return false;
    }
    int version = SchemaVersion();
    if (version > kSchemaVersion) {
        *why = tr("файл истории %1 создан более новой версией программы").arg(path_);
        return false;
    }
    if (mode_ == Mode::ReadOnly) {
        if (version < 1)
            *why = tr("в файле %1 нет истории").arg(path_);
        return version >= 1;
    }
    // Each step takes the file one version further, in one transaction.
    while (version < kSchemaVersion) {
        db.transaction();
        bool ok = true;
        if (version == 0) {
            for (const char *sql : kSchemaV1)
                ok = ok && exec(q, QString::fromLatin1(sql), why);
        }
        ok = ok && exec(q, QStringLiteral("DELETE FROM schema_version"), why);
        ok = ok && exec(q, QStringLiteral("INSERT INTO schema_version (version) VALUES (%1)").arg(version + 1), why);
        if (!ok || !db.commit()) {
            db.rollback();
            return false;
        }
        ++version;
    }
    return true;
}

int HistoryStore::SchemaVersion() const
{
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    if (!q.exec(QStringLiteral("SELECT version FROM schema_version")) || !q.next())
        return 0;
    return q.value(0).toInt();
}

void HistoryStore::fail(const QString &reason)
{
    Close();
    retry_->start();
    if (failedReported_)
        return;
    failedReported_ = true;
    emit Failed(tr("История значений и журнал событий отключены: %1.\n"
                   "Опрос продолжается; запись возобновится сама, как только файл %2 снова можно будет записать "
                   "(освободите место на диске, проверьте права на папку, закройте другую копию программы).")
                    .arg(reason, path_));
}

void HistoryStore::retryOpen()
{
    if (open_ || path_.isEmpty())
        return;
    QString why;
    const bool reported = failedReported_;
    if (Open(path_, mode_, &why)) {
        if (reported)
            emit Resumed();
    } else {
        failedReported_ = reported;
    }
}

bool HistoryStore::writeEvent(JournalEvent &e)
{
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral(
        "INSERT INTO events (time_read, time_recorded, line, device, module, input, tag, kind, severity, condition,"
        " old_state, new_state, value, value_text, unit, setpoint, text, ref_id, acked_at, acked_by, ack_comment, sent_at)"
        " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
    if (!e.timeRecorded.isValid())
        e.timeRecorded = QDateTime::currentDateTime();
    if (!e.timeRead.isValid())
        e.timeRead = e.timeRecorded;
    q.addBindValue(e.timeRead.toMSecsSinceEpoch());
    q.addBindValue(e.timeRecorded.toMSecsSinceEpoch());
    q.addBindValue(text(e.line));
    q.addBindValue(e.device);
    q.addBindValue(e.module);
    q.addBindValue(e.input);
    q.addBindValue(text(e.tag));
    q.addBindValue(kindName(e.kind));
    q.addBindValue(severityName(e.severity));
    q.addBindValue(text(e.condition));
    q.addBindValue(text(e.oldState));
    q.addBindValue(text(e.newState));
    q.addBindValue(optionalNumber(e.value));
    q.addBindValue(text(e.valueText));
    q.addBindValue(text(e.unit));
    q.addBindValue(optionalNumber(e.setpoint));
    q.addBindValue(text(e.text));
    q.addBindValue(e.refId > 0 ? QVariant(e.refId) : QVariant());
    q.addBindValue(optionalTime(e.ackedAt));
    q.addBindValue(e.ackedBy.isEmpty() ? QVariant() : QVariant(e.ackedBy));
    q.addBindValue(e.ackComment.isEmpty() ? QVariant() : QVariant(e.ackComment));
    q.addBindValue(optionalTime(e.sentAt));
    if (!q.exec()) {
        lastError_ = q.lastError().text();
        return false;
    }
    e.id = q.lastInsertId().toLongLong();
    return true;
}

bool HistoryStore::WriteCycle(const std::vector<Sample> &samples, std::vector<JournalEvent> &events,
                              const std::vector<InputInfo> &inputs)
{
    if (!open_ || mode_ != Mode::ReadWrite)
        return false;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (!db.transaction()) {
        const QString error = db.lastError().text();
        db = QSqlDatabase();
        fail(error);
        return false;
    }
    bool ok = true;
    QString error;
    if (!inputs.empty()) {
        QSqlQuery q(db);
        ok = q.prepare(QStringLiteral("INSERT OR REPLACE INTO inputs (key, device, module, input, tag, unit, scale_min, scale_max)"
                                      " VALUES (?,?,?,?,?,?,?,?)"));
        for (const InputInfo &i : inputs) {
            if (!ok)
                break;
            knownKeys_.insert(i.key);
            q.addBindValue(i.key);
            q.addBindValue(i.device);
            q.addBindValue(i.module);
            q.addBindValue(i.input);
            q.addBindValue(text(i.tag));
            q.addBindValue(text(i.unit));
            q.addBindValue(i.scaleMin);
            q.addBindValue(i.scaleMax);
            ok = q.exec();
            if (!ok)
                error = q.lastError().text();
        }
    }
    if (ok && !samples.empty()) {
        QSqlQuery q(db);
        ok = q.prepare(QStringLiteral("INSERT OR REPLACE INTO samples (key, t, value, state) VALUES (?,?,?,?)"));
        for (const Sample &s : samples) {
            if (!ok)
                break;
            if (!filter_.Take(s))
                continue;
            if (!knownKeys_.contains(s.key)) {
                QSqlQuery k(db);
                k.prepare(QStringLiteral("INSERT OR IGNORE INTO inputs (key, device, module, input) VALUES (?,?,?,?)"));
                k.addBindValue(s.key);
                k.addBindValue(s.key / 100);
                k.addBindValue(s.key / 10 % 10);
                k.addBindValue(s.key % 10);
                ok = k.exec();
                knownKeys_.insert(s.key);
            }
            q.addBindValue(s.key);
            q.addBindValue(s.ms);
            q.addBindValue(optionalNumber(s.value));
            q.addBindValue(s.state);
            ok = q.exec();
            if (!ok)
                error = q.lastError().text();
        }
    }
    for (JournalEvent &e : events) {
        if (!ok)
            break;
        ok = writeEvent(e);
        if (!ok)
            error = lastError_;
    }
    if (ok && !db.commit()) {
        ok = false;
        error = db.lastError().text();
    }
    if (!ok) {
        db.rollback();
        db = QSqlDatabase();
        filter_.Forget();
        knownKeys_.clear();
        fail(error.isEmpty() ? tr("ошибка записи") : error);
        return false;
    }
    if (!events.empty())
        emit EventsAdded();
    return true;
}

bool HistoryStore::AddEvent(JournalEvent &e)
{
    std::vector<JournalEvent> one{e};
    if (!WriteCycle({}, one))
        return false;
    e = one.front();
    return true;
}

bool HistoryStore::Acknowledge(const QList<qint64> &ids, const QString &who, const QString &comment, const QDateTime &when)
{
    if (!open_ || mode_ != Mode::ReadWrite)
        return false;
    std::vector<JournalEvent> acks;
    QString error;
    for (qint64 id : ids) {
        QSqlQuery q(QSqlDatabase::database(connection_, false));
        q.prepare(QStringLiteral("UPDATE events SET acked_at = ?, acked_by = ?, ack_comment = ? WHERE id = ? AND acked_at IS NULL"));
        q.addBindValue(when.toMSecsSinceEpoch());
        q.addBindValue(who);
        q.addBindValue(comment.isEmpty() ? QVariant() : QVariant(comment));
        q.addBindValue(id);
        if (!q.exec()) {
            error = q.lastError().text();
            break;
        }
        if (q.numRowsAffected() <= 0)
            continue;
        QSqlQuery src(QSqlDatabase::database(connection_, false));
        src.prepare(QStringLiteral("SELECT line, device, module, input, tag, new_state FROM events WHERE id = ?"));
        src.addBindValue(id);
        if (!src.exec() || !src.next())
            continue;
        JournalEvent a;
        a.timeRead = when;
        a.timeRecorded = when;
        a.line = src.value(0).toString();
        a.device = src.value(1).toInt();
        a.module = src.value(2).toInt();
        a.input = src.value(3).toInt();
        a.tag = src.value(4).toString();
        a.kind = EventKind::Acknowledged;
        a.severity = Severity::Information;
        a.newState = src.value(5).toString();
        a.refId = id;
        a.ackedBy = who;
        a.ackedAt = when;
        a.ackComment = comment;
        a.text = comment;
        acks.push_back(a);
    }
    if (!error.isEmpty()) {
        fail(error);
        return false;
    }
    return acks.empty() || WriteCycle({}, acks);
}

std::vector<JournalEvent> HistoryStore::Unsent(int limit) const
{
    EventFilter f;
    f.unsentOnly = true;
    f.oldestFirst = true;
    f.limit = limit;
    return Events(f);
}

bool HistoryStore::MarkSent(qint64 id, const QDateTime &when)
{
    if (!open_ || mode_ != Mode::ReadWrite)
        return false;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.prepare(QStringLiteral("UPDATE events SET sent_at = ? WHERE id = ?"));
    q.addBindValue(when.toMSecsSinceEpoch());
    q.addBindValue(id);
    return q.exec() && q.numRowsAffected() > 0;
}

void HistoryStore::SetRetentionDays(int days)
{
    retentionDays_ = days > 0 ? days : kDefaultRetentionDays;
}

void HistoryStore::pruneStep()
{
    if (open_ && mode_ == Mode::ReadWrite)
        PruneNow(QDateTime::currentDateTime());
}

int HistoryStore::PruneNow(const QDateTime &now)
{
    if (!open_ || mode_ != Mode::ReadWrite)
        return 0;
    const qint64 before = now.toMSecsSinceEpoch() - qint64(retentionDays_) * kMsPerDay;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    int removed = 0;
    QList<int> keys;
    {
        QSqlQuery k(db);
        if (k.exec(QStringLiteral("SELECT key FROM inputs")))
            while (k.next())
                keys << k.value(0).toInt();
    }
    // Input by input: each delete is one range of the table's key, never a scan of it all.
    QSqlQuery q(db);
    q.prepare(QStringLiteral("DELETE FROM samples WHERE key = ? AND t < ?"));
    for (int key : keys) {
        q.addBindValue(key);
        q.addBindValue(before);
        if (q.exec())
            removed += q.numRowsAffected();
    }
    QSqlQuery e(db);
    e.prepare(QStringLiteral("DELETE FROM events WHERE time_read < ?"));
    e.addBindValue(before);
    if (e.exec())
        removed += e.numRowsAffected();
    return removed;
}

} // namespace zelt::history
