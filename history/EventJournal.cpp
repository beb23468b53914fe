// The journal's rows: writing events, acknowledging them, the outbox and reading by filter.

#include "EventJournal.h"

#include "HistoryFile.h"
#include "HistorySql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

namespace zelt::history {

using sql::numberOf;
using sql::optionalNumber;
using sql::optionalTime;
using sql::text;
using sql::timeOf;

// Fills missing times, binds 22 values in the column order of the INSERT, and on success stores
// the new row id in e.id, so the caller's event is changed. With both times invalid, timeRecorded
// becomes now and timeRead copies it.
bool EventJournal::Write(JournalEvent &e, QString *error)
{
    QSqlQuery q(file_.Database());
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
    // A refId of 0 or less is stored as NULL.
    q.addBindValue(e.refId > 0 ? QVariant(e.refId) : QVariant());
    q.addBindValue(optionalTime(e.ackedAt));
    // Empty acknowledgement texts are stored as NULL, and Events reads NULL back as an empty
    // string.
    q.addBindValue(e.ackedBy.isEmpty() ? QVariant() : QVariant(e.ackedBy));
    q.addBindValue(e.ackComment.isEmpty() ? QVariant() : QVariant(e.ackComment));
    q.addBindValue(optionalTime(e.sentAt));
    // error must be non-null here, since it is written without a check.
    if (!q.exec()) {
        *error = q.lastError().text();
        return false;
    }
    e.id = q.lastInsertId().toLongLong();
    return true;
}

// Updates each id on its own; only rows whose acked_at is still NULL change, so an id that is
// already acknowledged or absent is skipped silently and yields no event. For each changed row,
// its line, place, tag and state are read back into an Acknowledged event whose refId names that
// row. The event is appended to acks, not written here.
bool EventJournal::Acknowledge(const QList<qint64> &ids, const QString &who, const QString &comment, const QDateTime &when,
                               std::vector<JournalEvent> *acks, QString *error)
{
    for (qint64 id : ids) {
        QSqlQuery q(file_.Database());
        q.prepare(QStringLiteral("UPDATE events SET acked_at = ?, acked_by = ?, ack_comment = ? WHERE id = ? AND acked_at IS NULL"));
        q.addBindValue(when.toMSecsSinceEpoch());
        q.addBindValue(who);
        q.addBindValue(comment.isEmpty() ? QVariant() : QVariant(comment));
        q.addBindValue(id);
        if (!q.exec()) {
            *error = q.lastError().text();
            // The first failing update stops the loop; events for ids acknowledged before it stay
            // in acks.
            break;
        }
        if (q.numRowsAffected() <= 0)
            continue;
        QSqlQuery src(file_.Database());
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
        acks->push_back(a);
    }
    // The result rests on error alone: the caller must pass an empty string, or the call reports
    // failure even when every update succeeded.
    return error->isEmpty();
}

// Oldest first, so the outbox is sent in the order events happened; limit goes unchanged into
// Events' LIMIT.
std::vector<JournalEvent> EventJournal::Unsent(int limit) const
{
    EventFilter f;
    f.unsentOnly = true;
    f.oldestFirst = true;
    f.limit = limit;
    return Events(f);
}

// Returns false without trying when the file is read-only, and also when no row has this id.
bool EventJournal::MarkSent(qint64 id, const QDateTime &when)
{
    if (!file_.Writable())
        return false;
    QSqlQuery q(file_.Database());
    q.prepare(QStringLiteral("UPDATE events SET sent_at = ? WHERE id = ?"));
    q.addBindValue(when.toMSecsSinceEpoch());
    q.addBindValue(id);
    return q.exec() && q.numRowsAffected() > 0;
}

// Each set field of the filter adds one condition, and the conditions are joined with AND. Values
// go into binds in the same order as their placeholders, which the bind loop relies on.
std::vector<JournalEvent> EventJournal::Events(const EventFilter &f) const
{
    std::vector<JournalEvent> out;
    if (!file_.IsOpen())
        return out;
    QStringList where;
    QVariantList binds;
    // A device of 0 or less matches every device.
    if (f.device > 0) {
        where << QStringLiteral("device = ?");
        binds << f.device;
    }
    if (!f.kinds.isEmpty()) {
        QStringList marks;
        // One placeholder per kind: two kinds give "kind IN (?,?)".
        for (EventKind k : f.kinds) {
            marks << QStringLiteral("?");
            binds << kindName(k);
        }
        where << QStringLiteral("kind IN (%1)").arg(marks.join(u','));
    }
    if (!f.severities.isEmpty()) {
        QStringList marks;
        for (Severity s : f.severities) {
            marks << QStringLiteral("?");
            binds << severityName(s);
        }
        where << QStringLiteral("severity IN (%1)").arg(marks.join(u','));
    }
    if (f.since.isValid()) {
        where << QStringLiteral("time_read >= ?");
        binds << f.since.toMSecsSinceEpoch();
    }
    if (f.until.isValid()) {
        where << QStringLiteral("time_read <= ?");
        binds << f.until.toMSecsSinceEpoch();
    }
    // The same condition UnackedAlarms counts.
    if (f.unackedOnly)
        where << QStringLiteral("kind = 'state' AND severity IN ('alarm', 'warning') AND acked_at IS NULL");
    if (f.unsentOnly)
        where << QStringLiteral("sent_at IS NULL");
    if (!f.line.isEmpty()) {
        where << QStringLiteral("line = ?");
        binds << f.line;
    }
    QString sql = QStringLiteral(
        "SELECT id, time_read, time_recorded, line, device, module, input, tag, kind, severity, condition, old_state,"
        " new_state, value, value_text, unit, setpoint, text, ref_id, acked_at, acked_by, ack_comment, sent_at FROM events");
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    // The id as second key keeps rows with equal time_read in insertion order.
    sql += f.oldestFirst ? QStringLiteral(" ORDER BY time_read, id") : QStringLiteral(" ORDER BY time_read DESC, id DESC");
    sql += QStringLiteral(" LIMIT %1").arg(f.limit > 0 ? f.limit : -1);
    QSqlQuery q(file_.Database());
    q.setForwardOnly(true);
    // A failed prepare or exec returns an empty list, just like a closed file.
    if (!q.prepare(sql))
        return out;
    for (const QVariant &b : binds)
        q.addBindValue(b);
    if (!q.exec())
        return out;
    while (q.next()) {
        JournalEvent e;
        e.id = q.value(0).toLongLong();
        e.timeRead = timeOf(q.value(1));
        e.timeRecorded = timeOf(q.value(2));
        e.line = q.value(3).toString();
        e.device = q.value(4).toInt();
        e.module = q.value(5).toInt();
        e.input = q.value(6).toInt();
        e.tag = q.value(7).toString();
        kindFromName(q.value(8).toString(), &e.kind);
        severityFromName(q.value(9).toString(), &e.severity);
        e.condition = q.value(10).toString();
        e.oldState = q.value(11).toString();
        e.newState = q.value(12).toString();
        e.value = numberOf(q.value(13));
        e.valueText = q.value(14).toString();
        e.unit = q.value(15).toString();
        e.setpoint = numberOf(q.value(16));
        e.text = q.value(17).toString();
        e.refId = q.value(18).toLongLong();
        e.ackedAt = timeOf(q.value(19));
        e.ackedBy = q.value(20).toString();
        e.ackComment = q.value(21).toString();
        e.sentAt = timeOf(q.value(22));
        out.push_back(std::move(e));
    }
    return out;
}

// Counts alarm and warning state events not yet acknowledged; gives 0 when the file is closed or
// the query fails.
int EventJournal::UnackedAlarms() const
{
    if (!file_.IsOpen())
        return 0;
    QSqlQuery q(file_.Database());
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM events WHERE kind = 'state' AND severity IN ('alarm', 'warning')"
                               " AND acked_at IS NULL"))
        || !q.next())
        return 0;
    return q.value(0).toInt();
}

} // namespace zelt::history
