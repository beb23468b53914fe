/*
 * Opens the history's SQLite database through a per-object Qt SQL connection, guards writers with
 * a lock file, checks integrity, moves a corrupt file aside and brings the schema up to the
 * current version. Open resets the state and calls openFile, which takes the lock, opens the
 * connection, runs quick_check and then migrate. Any failure ends in Close, so the lock and the
 * connection are released. migrate applies the schema arrays step by step, with one transaction
 * per version, and records the version reached in the schema_version table.
 */
#include "HistoryFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace zelt::history {

namespace {

// These statements create version 1 and run in order inside one transaction. Times are stored as
// milliseconds since the epoch. The partial index events_unsent holds only rows whose sent_at is
// NULL, so a search for unsent events does not scan the sent ones.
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

// Values appended per cycle and sealed per ten-minute window (SampleChunks.h says why); the
// rows of the first layout go to the recent rows and are sealed by the next write.
const char *const kSchemaV2[] = {
    "CREATE TABLE recent_samples (t INTEGER NOT NULL, key INTEGER NOT NULL, value REAL, state INTEGER NOT NULL)",
    "CREATE TABLE sample_chunks ("
    " w INTEGER NOT NULL,"          // the window: ms since the epoch / 600000
    " key INTEGER NOT NULL,"
    " n INTEGER NOT NULL,"          // samples in data
    " data BLOB NOT NULL,"
    " PRIMARY KEY (w, key)) WITHOUT ROWID",
    "CREATE INDEX sample_chunks_key ON sample_chunks(key, w)",
    "INSERT INTO recent_samples (t, key, value, state) SELECT t, key, value, state FROM samples ORDER BY t",
    "DROP TABLE samples",
};

// Runs one statement. On failure the driver's error text goes to *why, but only when why is not
// null.
bool exec(QSqlQuery &q, const QString &sql, QString *why)
{
    if (q.exec(sql))
        return true;
    if (why)
        *why = q.lastError().text();
    return false;
}

} // namespace

// Each object gets a unique connection name, because Qt keeps database connections in a
// process-wide registry keyed by name; without it, two HistoryFile objects in one process would
// share one connection.
HistoryFile::HistoryFile() : connection_(QStringLiteral("zelt-history-") + QUuid::createUuid().toString(QUuid::Id128)) {}

HistoryFile::~HistoryFile()
{
    Close();
}

void HistoryFile::Close()
{
    open_ = false;
    // The handle lives in an inner scope so that it is destroyed before removeDatabase. Qt warns
    // that a connection is still in use when a handle outlives its removal.
    if (QSqlDatabase::contains(connection_)) {
        {
            QSqlDatabase db = QSqlDatabase::database(connection_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(connection_);
    }
    // Releasing the lock lets another copy of the program, or this object on its next Open, take
    // the file.
    if (lock_)
        lock_->unlock();
    lock_.reset();
}

bool HistoryFile::Open(const QString &path, OpenMode mode, QString *why)
{
    // Open can be called on an object that is already open, so the old connection and lock are
    // dropped first.
    Close();
    path_ = path;
    mode_ = mode;
    movedAside_.clear();
    if (openFile(why))
        return true;
    // openFile can fail partway with a connection registered or the lock held, and Close releases
    // both.
    Close();
    return false;
}

bool HistoryFile::openFile(QString *why)
{
    const QFileInfo info(path_);
    // A read-only open never creates anything, so a missing file gets its own message instead of a
    // driver error.
    if (mode_ == OpenMode::ReadOnly && !info.exists()) {
        *why = tr("нет файла истории %1").arg(path_);
        return false;
    }
    if (mode_ == OpenMode::ReadWrite) {
        if (!QDir().mkpath(info.absolutePath())) {
            *why = tr("не удалось создать папку %1; проверьте права на нее").arg(info.absolutePath());
            return false;
        }
        // One writer per file: a second copy of the program keeps its history off.
        lock_ = std::make_unique<QLockFile>(path_ + QStringLiteral(".lock"));
        lock_->setStaleLockTime(0);
        // tryLock(0) returns at once without waiting. LockFailedError means another process holds
        // the lock, and any other error is reported as the folder refusing the lock file.
        if (!lock_->tryLock(0)) {
            const bool other = lock_->error() == QLockFile::LockFailedError;
            lock_.reset();
            *why = other ? tr("файл истории %1 уже ведет другая копия программы; закройте ее").arg(path_)
                         : tr("папка %1 закрыта для записи; проверьте права на нее").arg(info.absolutePath());
            return false;
        }
    }
    // There are at most two attempts. The first opens the existing file; if that file fails
    // quick_check in read-write mode, it is renamed aside and the second attempt creates a fresh
    // file at the same path. A file that is unhealthy on both attempts ends with the generic
    // message below.
    for (int attempt = 0; attempt < 2; ++attempt) {
        {
            QSqlDatabase db = QSqlDatabase::contains(connection_) ? QSqlDatabase::database(connection_, false)
                                                                  : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
            db.setDatabaseName(path_);
            db.setConnectOptions(mode_ == OpenMode::ReadOnly ? QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=2000")
                                                          : QStringLiteral("QSQLITE_BUSY_TIMEOUT=2000"));
            if (!db.open()) {
                *why = db.lastError().text();
                return false;
            }
            // open_ is raised only for the migration and lowered again if it fails, so a file that
            // cannot be brought to the current version is never reported as open.
            if (healthy()) {
                open_ = true;
                if (migrate(why))
                    return true;
                open_ = false;
                return false;
            }
            db.close();
        }
        // The handle has left its scope above, so removing the connection here draws no in-use
        // warning, and the next attempt registers the connection afresh.
        QSqlDatabase::removeDatabase(connection_);
        if (mode_ == OpenMode::ReadOnly) {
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
        // SQLite keeps its write-ahead log and shared-memory files beside the database, and they
        // are moved along so they stay paired with the database they belong to.
        for (const char *suffix : {"-wal", "-shm"})
            if (QFile::exists(path_ + QLatin1String(suffix)))
                QFile::rename(path_ + QLatin1String(suffix), aside + QLatin1String(suffix));
        movedAside_ = aside;
    }
    *why = tr("файл истории %1 не удалось открыть").arg(path_);
    return false;
}

bool HistoryFile::healthy()
{
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    // quick_check returns a single row reading ok for a sound file and other rows describing the
    // problems otherwise. A new, empty file also reads ok.
    if (!q.exec(QStringLiteral("PRAGMA quick_check")) || !q.next())
        return false;
    return q.value(0).toString() == QLatin1String("ok");
}

bool HistoryFile::migrate(QString *why)
{
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    QSqlQuery q(db);
    if (mode_ == OpenMode::ReadWrite) {
        // WAL: readers (zelt-cli) go on while the program writes; a killed program loses at
        // most the transaction in flight.
        if (!exec(q, QStringLiteral("PRAGMA journal_mode=WAL"), why) || !exec(q, QStringLiteral("PRAGMA synchronous=NORMAL"), why))
            return false;
        // The table is created only in read-write mode, so on a fresh file SchemaVersion finds it
        // empty and reports 0, which starts the migration from the beginning.
        if (!exec(q, QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)"), why))
            return false;
    }
    int version = SchemaVersion();
    if (version > kSchemaVersion) {
        *why = tr("файл истории %1 создан более новой версией программы").arg(path_);
        return false;
    }
    // A read-only open cannot migrate, so only a file already at exactly the current version is
    // accepted. Older files get an explanation in *why, and for a current file *why is left
    // unchanged.
    if (mode_ == OpenMode::ReadOnly) {
        if (version < 1)
            *why = tr("в файле %1 нет истории").arg(path_);
        else if (version < kSchemaVersion)
            *why = tr("файл истории %1 записан прежней версией программы; запустите программу или zelt-gateway, они его обновят").arg(path_);
        return version == kSchemaVersion;
    }
    // Each step takes the file one version further, in one transaction.
    while (version < kSchemaVersion) {
        db.transaction();
        bool ok = true;
        // For a fresh file, version 0 runs kSchemaV1 and stores 1, then the next pass runs
        // kSchemaV2 and stores 2, so there are two commits in all. The && chain stops at the first
        // failing statement and keeps that statement's error in *why.
        if (version == 0) {
            for (const char *sql : kSchemaV1)
                ok = ok && exec(q, QString::fromLatin1(sql), why);
        } else if (version == 1) {
            for (const char *sql : kSchemaV2)
                ok = ok && exec(q, QString::fromLatin1(sql), why);
        }
        // The table holds a single row, which is emptied and refilled with the new version in the
        // same transaction as the schema change, so the stored version and the schema move
        // together.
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

// Reads 0 when the table is missing or empty, which migrate treats as a file with no schema yet.
int HistoryFile::SchemaVersion() const
{
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    if (!q.exec(QStringLiteral("SELECT version FROM schema_version")) || !q.next())
        return 0;
    return q.value(0).toInt();
}

} // namespace zelt::history
