#pragma once
// The event journal in the history file: events written and read by filter, acknowledgements,
// the gateway's outbox (events not yet taken by the broker). Qt Core and Qt Sql only.

#include "JournalEvent.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <vector>

namespace zelt::history {

class HistoryFile;

struct EventFilter {
    QString line;                   // empty: every line
    int device = 0;                 // 0: every device
    QList<EventKind> kinds;         // empty: every kind
    QList<Severity> severities;     // empty: every severity
    QDateTime since, until;         // invalid: open
    bool unackedOnly = false;       // alarms and warnings not yet acknowledged
    bool unsentOnly = false;        // not yet taken by the gateway's broker
    bool oldestFirst = false;       // default: newest first
    int limit = 10'000;
};

class EventJournal {
public:
    explicit EventJournal(const HistoryFile &file) : file_(file) {}

    // One event into the open file (its id filled in); false with the reason in *error.
    bool Write(JournalEvent &e, QString *error);
    // Marks the events as seen; an acknowledgement event for each one marked, to be written.
    // False with the reason in *error (empty on entry) when the file refused.
    bool Acknowledge(const QList<qint64> &ids, const QString &who, const QString &comment, const QDateTime &when,
                     std::vector<JournalEvent> *acks, QString *error);
    std::vector<JournalEvent> Unsent(int limit) const;
    bool MarkSent(qint64 id, const QDateTime &when);

    std::vector<JournalEvent> Events(const EventFilter &f) const;
    int UnackedAlarms() const;

private:
    const HistoryFile &file_;
};

} // namespace zelt::history
