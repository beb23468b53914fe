#pragma once
// Room history: the polled values and the event journal of the lines on disk, one SQLite file
// (history.sqlite beside backups/ in the user's data folder, or a gateway's state folder)
// through Qt SQL (QSQLITE), WAL, one transaction per poll cycle, a schema version table with
// a migration path. Uses Qt Core and Qt Sql only; never QtWidgets.
//
// A database that cannot be used (locked by a second instance, corrupt, disk full, folder
// not writable) never stops the caller: the store reports it once (Failed), keeps history
// off and tries again now and then; a corrupt file is renamed aside, never deleted.

#include "EventJournal.h"
#include "HistoryFile.h"
#include "JournalEvent.h"
#include "ValueHistory.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <vector>

class QTimer;

namespace zelt::history {

class HistoryStore : public QObject {
    Q_OBJECT
public:
    using Mode = OpenMode;

    explicit HistoryStore(QObject *parent = nullptr);
    ~HistoryStore() override;
    HistoryStore(const HistoryStore &) = delete;
    HistoryStore &operator=(const HistoryStore &) = delete;

    // The data folder's history.sqlite: XDG_DATA_HOME (or ~/.local/share)/zelt-service/.
    static QString DefaultPath();

    // Opens (creates, migrates) the file. False with the reason in words in *why; ReadWrite
    // then keeps trying now and then (Resumed when it works again). A corrupt file is renamed
    // to "<name>.corrupt-<time>" and a new one is made.
    bool Open(const QString &path, Mode mode = Mode::ReadWrite, QString *why = nullptr);
    void Close();
    bool IsOpen() const;
    QString Path() const { return file_.Path(); }
    // The name a corrupt file was moved to by the last Open (empty: none).
    QString MovedAside() const { return file_.MovedAside(); }

    // ---- writing (ReadWrite) -----------------------------------------------------------
    // One poll cycle in one transaction: the samples that pass the dead band, the events
    // (their ids filled in), the inputs' tags and units. False when it could not be written:
    // history is off then (Failed tells once why).
    bool WriteCycle(const std::vector<Sample> &samples, std::vector<JournalEvent> &events,
                    const std::vector<InputInfo> &inputs = {});
    bool AddEvent(JournalEvent &e);
    // Marks the events as seen and keeps an acknowledgement row for each.
    bool Acknowledge(const QList<qint64> &ids, const QString &who, const QString &comment, const QDateTime &when);
    // The gateway's outbox: events not yet taken by the broker, oldest first; marking them.
    std::vector<JournalEvent> Unsent(int limit = 100) const;
    bool MarkSent(qint64 id, const QDateTime &when);

    // Retention: rows older than days are pruned in the background (small steps on a timer).
    void SetRetentionDays(int days);
    int RetentionDays() const { return values_.RetentionDays(); }
    // Prunes at once (tests, zelt-cli); the number of rows removed.
    int PruneNow(const QDateTime &now);

    // ---- reading -----------------------------------------------------------------------
    std::vector<JournalEvent> Events(const EventFilter &f) const;
    int UnackedAlarms() const;
    std::vector<StoredSample> Samples(int key, qint64 fromMs, qint64 toMs) const;
    std::vector<InputInfo> Inputs() const;
    InputInfo Input(int key) const;
    int SchemaVersion() const;

signals:
    // History is off: the message says why and what to do.
    void Failed(const QString &message);
    void Resumed();
    // Events were stored (the journal window refreshes).
    void EventsAdded();

private:
    void fail(const QString &message);
    void retryOpen();
    void pruneStep();

    HistoryFile file_;
    EventJournal journal_{file_};
    ValueHistory values_{file_};
    bool failedReported_ = false;
    QTimer *retry_ = nullptr;
    QTimer *prune_ = nullptr;
};

} // namespace zelt::history
