// The values' rows: inputs and samples written per cycle (windows sealed into chunks), read
// per input, pruned by age.

#include "ValueHistory.h"

#include "HistoryFile.h"
#include "HistorySql.h"

#include <QList>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <limits>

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
    // latest is the newest time among all the samples given, including those the filter drops; it
    // sets the seal cut.
    qint64 latest = std::numeric_limits<qint64>::min();
    if (!inputs.empty()) {
        QSqlQuery q(db);
        ok = q.prepare(QStringLiteral("INSERT OR REPLACE INTO inputs (key, device, module, input, tag, unit, scale_min, scale_max)"
                                      " VALUES (?,?,?,?,?,?,?,?)"));
        for (const InputInfo &i : inputs) {
            if (!ok)
                break;
            // Remembered so that later samples of this input skip the placeholder insert below.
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
    // Samples are written only if the inputs went in; the first failed step stops the loops with
    // ok false.
    if (ok && !samples.empty()) {
        QSqlQuery q(db);
        ok = q.prepare(QStringLiteral("INSERT INTO recent_samples (t, key, value, state) VALUES (?,?,?,?)"));
        for (const Sample &s : samples) {
            if (!ok)
                break;
            latest = std::max(latest, s.ms);
            if (!filter_.Take(s))
                continue;
            // The placeholder row is derived from the key: 1234 gives device 12, module 3, input
            // 4, with no tag, unit or scale.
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
            q.addBindValue(s.ms);
            q.addBindValue(s.key);
            q.addBindValue(optionalNumber(s.value));
            q.addBindValue(s.state);
            ok = q.exec();
            if (!ok)
                *error = q.lastError().text();
        }
    }
    // A window is sealed once the line's clock has left it.
    const qint64 cut = samples.empty() ? sealedCut_ : chunks::WindowOf(latest) * chunks::kWindowMs;
    if (ok && cut > sealedCut_) {
        ok = chunks::Seal(db, cut, error);
        if (ok)
            sealedCut_ = cut;
    }
    return ok;
}

void ValueHistory::Forget()
{
    filter_.Forget();
    knownKeys_.clear();
    // With the cut reset, the next write seals again; a window that was already chunked is merged
    // by Seal.
    sealedCut_ = std::numeric_limits<qint64>::min();
}

void ValueHistory::SetRetentionDays(int days)
{
    // Zero or negative days fall back to 30.
    retentionDays_ = days > 0 ? days : kDefaultRetentionDays;
}

int ValueHistory::PruneNow(const QDateTime &now)
{
    // A file that is not writable is never pruned, and the result is then 0.
    if (!file_.Writable())
        return 0;
    // 30 days gives before = now − 2,592,000,000 ms; the same bound prunes both samples and
    // events.
    const qint64 before = now.toMSecsSinceEpoch() - qint64(retentionDays_) * kMsPerDay;
    QSqlDatabase db = file_.Database();
    int removed = chunks::Prune(db, before);
    QSqlQuery e(db);
    e.prepare(QStringLiteral("DELETE FROM events WHERE time_read < ?"));
    e.addBindValue(before);
    if (e.exec())
        removed += e.numRowsAffected();
    // The sum of the samples and events removed.
    return removed;
}

std::vector<StoredSample> ValueHistory::Samples(int key, qint64 fromMs, qint64 toMs) const
{
    if (!file_.IsOpen())
        return {};
    return chunks::Read(file_.Database(), key, fromMs, toMs);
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
        // Placeholder rows carry no scale, and it reads here as 0.
        i.scaleMin = q.value(6).toDouble();
        i.scaleMax = q.value(7).toDouble();
        out.push_back(i);
    }
    return out;
}

InputInfo ValueHistory::Input(int key) const
{
    // Each call reads the whole inputs table and scans it.
    for (const InputInfo &i : Inputs())
        if (i.key == key)
            return i;
    // An input without a row takes its numbers from the key, as in Write, with an empty tag and
    // unit and a zero scale.
    InputInfo none;
    none.key = key;
    none.device = key / 100;
    none.module = key / 10 % 10;
    none.input = key % 10;
    return none;
}

} // namespace zelt::history
