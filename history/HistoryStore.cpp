/*
 * Wraps the history file in a Qt object that keeps recording going across failures. The file is
 * opened through HistoryFile, values go through values_ and events through journal_, and both are
 * written in one transaction per cycle. Any write failure closes the file, emits Failed once and
 * starts a single-shot timer that retries the open each minute until it succeeds, after which
 * Resumed follows. While the file is open for writing, an hourly timer prunes old values, and one
 * prune runs right after opening.
 */
#include "HistoryStore.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QStandardPaths>
#include <QTimer>

namespace zelt::history {

namespace {
constexpr int kRetryOpenMs = 60'000;
constexpr int kPruneEveryMs = 3'600'000;
}

HistoryStore::HistoryStore(QObject *parent) : QObject(parent)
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
    return file_.IsOpen();
}

void HistoryStore::Close()
{
    prune_->stop();
    file_.Close();
}

bool HistoryStore::Open(const QString &path, Mode mode, QString *why)
{
    prune_->stop();
    QString reason;
    if (!file_.Open(path, mode, &reason)) {
        if (why)
            *why = reason;
        // Only a writer retries. A failed read-only open is simply returned to the caller.
        if (mode == Mode::ReadWrite)
            retry_->start();
        return false;
    }
    failedReported_ = false;
    if (mode == Mode::ReadWrite) {
        prune_->start();
        // A zero-delay single shot runs the first prune from the event loop after Open has
        // returned, not inside Open.
        QTimer::singleShot(0, this, &HistoryStore::pruneStep);
    }
    return true;
}

int HistoryStore::SchemaVersion() const
{
    return file_.SchemaVersion();
}

void HistoryStore::fail(const QString &reason)
{
    Close();
    retry_->start();
    // failedReported_ stays set until a successful Open clears it, so repeated failures and
    // retries emit Failed only once.
    if (failedReported_)
        return;
    failedReported_ = true;
    emit Failed(tr("История значений и журнал событий отключены: %1.\n"
                   "Опрос продолжается; запись возобновится сама, как только файл %2 снова можно будет записать "
                   "(освободите место на диске, проверьте права на папку, закройте другую копию программы).")
                    .arg(reason, file_.Path()));
}

void HistoryStore::retryOpen()
{
    if (file_.IsOpen() || file_.Path().isEmpty())
        return;
    QString why;
    // Open clears failedReported_ on success, so the flag is saved first to know whether a Resumed
    // is owed. On failure the flag is put back, and Open has already restarted the timer for the
    // next try.
    const bool reported = failedReported_;
    if (Open(file_.Path(), file_.Mode(), &why)) {
        if (reported)
            emit Resumed();
    } else {
        failedReported_ = reported;
    }
}

bool HistoryStore::WriteCycle(const std::vector<Sample> &samples, std::vector<JournalEvent> &events,
                              const std::vector<InputInfo> &inputs)
{
    if (!file_.Writable())
        return false;
    QSqlDatabase db = file_.Database();
    if (!db.transaction()) {
        const QString error = db.lastError().text();
        // The local handle is dropped before fail, because fail closes the file and removes the
        // connection, and Qt reports a connection as still in use while a handle to it exists.
        db = QSqlDatabase();
        fail(error);
        return false;
    }
    QString error;
    bool ok = values_.Write(samples, inputs, &error);
    for (JournalEvent &e : events) {
        if (!ok)
            break;
        // The loop stops at the first failing write. Ids are filled into the events in place,
        // which AddEvent relies on.
        ok = journal_.Write(e, &error);
    }
    if (ok && !db.commit()) {
        ok = false;
        error = db.lastError().text();
    }
    if (!ok) {
        db.rollback();
        db = QSqlDatabase();
        values_.Forget();
        fail(error.isEmpty() ? tr("ошибка записи") : error);
        return false;
    }
    if (!events.empty())
        emit EventsAdded();
    return true;
}

bool HistoryStore::AddEvent(JournalEvent &e)
{
    // The event is copied into a one-element list so that WriteCycle can fill in its id, and the
    // copy is then written back into e.
    std::vector<JournalEvent> one{e};
    if (!WriteCycle({}, one))
        return false;
    e = one.front();
    return true;
}

bool HistoryStore::Acknowledge(const QList<qint64> &ids, const QString &who, const QString &comment, const QDateTime &when)
{
    if (!file_.Writable())
        return false;
    std::vector<JournalEvent> acks;
    QString error;
    if (!journal_.Acknowledge(ids, who, comment, when, &acks, &error)) {
        fail(error);
        return false;
    }
    // Marking the events and writing the acknowledgement events are separate calls. When no event
    // was marked there is nothing to write, and the call succeeds.
    return acks.empty() || WriteCycle({}, acks);
}

std::vector<JournalEvent> HistoryStore::Unsent(int limit) const
{
    return journal_.Unsent(limit);
}

bool HistoryStore::MarkSent(qint64 id, const QDateTime &when)
{
    return journal_.MarkSent(id, when);
}

std::vector<JournalEvent> HistoryStore::Events(const EventFilter &f) const
{
    return journal_.Events(f);
}

int HistoryStore::UnackedAlarms() const
{
    return journal_.UnackedAlarms();
}

void HistoryStore::SetRetentionDays(int days)
{
    values_.SetRetentionDays(days);
}

void HistoryStore::pruneStep()
{
    if (file_.Writable())
        PruneNow(QDateTime::currentDateTime());
}

int HistoryStore::PruneNow(const QDateTime &now)
{
    return values_.PruneNow(now);
}

std::vector<StoredSample> HistoryStore::Samples(int key, qint64 fromMs, qint64 toMs) const
{
    return values_.Samples(key, fromMs, toMs);
}

std::vector<InputInfo> HistoryStore::Inputs() const
{
    return values_.Inputs();
}

InputInfo HistoryStore::Input(int key) const
{
    return values_.Input(key);
}

} // namespace zelt::history
