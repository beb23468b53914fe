// The values' rows: inputs and samples written per cycle, read per input, pruned by age.

#include "ValueHistory.h"

#include "HistoryFile.h"
#include "HistorySql.h"

#include <QList>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace zelt::history {

using sql::numberOf;
using sql::optionalNumber;
using sql::text;

namespace {
constexpr qint64 kMsPerDay = 86'400'000;
}

bool ValueHistory::Write(const std::vector<Sample> &samples, const std::vector<InputInfo> &inputs, QString *error)
{
    QSqlDatabase db = file_.Database();
    bool ok = true;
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
                *error = q.lastError().text();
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
                *error = q.lastError().text();
        }
    }
    return ok;
}

void ValueHistory::Forget()
{
    filter_.Forget();
    knownKeys_.clear();
}

void ValueHistory::SetRetentionDays(int days)
{
    retentionDays_ = days > 0 ? days : kDefaultRetentionDays;
}

int ValueHistory::PruneNow(const QDateTime &now)
{
    if (!file_.Writable())
        return 0;
    const qint64 before = now.toMSecsSinceEpoch() - qint64(retentionDays_) * kMsPerDay;
    QSqlDatabase db = file_.Database();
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

std::vector<StoredSample> ValueHistory::Samples(int key, qint64 fromMs, qint64 toMs) const
{
    std::vector<StoredSample> out;
    if (!file_.IsOpen())
        return out;
    QSqlQuery q(file_.Database());
    q.setForwardOnly(true);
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

std::vector<InputInfo> ValueHistory::Inputs() const
{
    std::vector<InputInfo> out;
    if (!file_.IsOpen())
        return out;
    QSqlQuery q(file_.Database());
    q.setForwardOnly(true);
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

InputInfo ValueHistory::Input(int key) const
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
