// Reading the history: journal rows by filter, the values of one input over a span, the
// inputs known.

#include "HistoryStore.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <limits>

namespace zelt::history {

namespace {

// A NULL column, such as an event never acknowledged or never sent, becomes an invalid QDateTime.
// Any other value is read as milliseconds since the epoch.
QDateTime timeOf(const QVariant &v)
{
    return v.isNull() ? QDateTime() : QDateTime::fromMSecsSinceEpoch(v.toLongLong());
}

// NULL becomes NaN, the same marker for a missing number that the export helpers turn into an
// empty cell or JSON null.
double numberOf(const QVariant &v)
{
    return v.isNull() ? std::numeric_limits<double>::quiet_NaN() : v.toDouble();
}

} // namespace

// Builds the WHERE clause from the filter fields that are set. For each one it appends a
// placeholder to the SQL and its value to binds in the same order, because the values are bound by
// position. For example, device 3 with two kinds gives "device = ? AND kind IN (?,?)" with binds 3
// and the two kind names. A failed prepare or exec returns an empty list, which looks the same as
// no matches.
std::vector<JournalEvent> HistoryStore::Events(const EventFilter &f) const
{
    std::vector<JournalEvent> out;
    if (!open_)
        return out;
    QStringList where;
    QVariantList binds;
    if (f.device > 0) {
        where << QStringLiteral("device = ?");
        binds << f.device;
    }
    if (!f.kinds.isEmpty()) {
        QStringList marks;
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
    // This condition is fixed SQL with no placeholders, so binds is left alone. It is the same
    // condition that UnackedAlarms counts.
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
    // id breaks ties between events read at the same time, so the order stays the same from call
    // to call.
    sql += f.oldestFirst ? QStringLiteral(" ORDER BY time_read, id") : QStringLiteral(" ORDER BY time_read DESC, id DESC");
    // A limit of 0 or less becomes LIMIT -1, which SQLite reads as no limit.
    sql += QStringLiteral(" LIMIT %1").arg(f.limit > 0 ? f.limit : -1);
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.setForwardOnly(true);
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
        // A NULL ref_id reads as 0, which the JSON export treats as no reference.
        e.refId = q.value(18).toLongLong();
        e.ackedAt = timeOf(q.value(19));
        e.ackedBy = q.value(20).toString();
        e.ackComment = q.value(21).toString();
        e.sentAt = timeOf(q.value(22));
        out.push_back(std::move(e));
    }
    return out;
}

int HistoryStore::UnackedAlarms() const
{
    if (!open_)
        return 0;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    // A failed query gives 0, the same result as no unacknowledged alarms or warnings.
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM events WHERE kind = 'state' AND severity IN ('alarm', 'warning')"
                               " AND acked_at IS NULL"))
        || !q.next())
        return 0;
    return q.value(0).toInt();
}

std::vector<StoredSample> HistoryStore::Samples(int key, qint64 fromMs, qint64 toMs) const
{
    std::vector<StoredSample> out;
    if (!open_)
        return out;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.setForwardOnly(true);
    // Both ends of the span are inclusive and given in milliseconds since the epoch, and the rows
    // come back in time order.
    q.prepare(QStringLiteral("SELECT t, value, state FROM samples WHERE key = ? AND t >= ? AND t <= ? ORDER BY t"));
    q.addBindValue(key);
    q.addBindValue(fromMs);
    q.addBindValue(toMs);
    if (!q.exec())
        return out;
    while (q.next())
        out.push_back(StoredSample{q.value(0).toLongLong(), numberOf(q.value(1)), q.value(2).toInt()});
    return out;
}

std::vector<InputInfo> HistoryStore::Inputs() const
{
    std::vector<InputInfo> out;
    if (!open_)
        return out;
    QSqlQuery q(QSqlDatabase::database(connection_, false));
    q.setForwardOnly(true);
    // Inputs come back sorted by key, and a failed query gives an empty list.
    if (!q.exec(QStringLiteral("SELECT key, device, module, input, tag, unit, scale_min, scale_max FROM inputs ORDER BY key")))
        return out;
    while (q.next()) {
        InputInfo i;
        i.key = q.value(0).toInt();
        i.device = q.value(1).toInt();
        i.module = q.value(2).toInt();
        i.input = q.value(3).toInt();
        i.tag = q.value(4).toString();
        i.unit = q.value(5).toString();
        i.scaleMin = q.value(6).toDouble();
        i.scaleMax = q.value(7).toDouble();
        out.push_back(i);
    }
    return out;
}

// Scans the whole list from Inputs on each call. For a key not found in the file, the numbers are
// taken from the key's decimal digits: key 1234 gives device 12, module 3 and input 4, with the
// other fields left at their defaults.
InputInfo HistoryStore::Input(int key) const
{
    for (const InputInfo &i : Inputs())
        if (i.key == key)
            return i;
    InputInfo none;
    none.key = key;
    none.device = key / 100;
    none.module = key / 10 % 10;
    none.input = key % 10;
    return none;
}

} // namespace zelt::history
