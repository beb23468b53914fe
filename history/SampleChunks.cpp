/*
 * Packs each input's samples of a ten-minute window into one blob row of sample_chunks, and seals,
 * reads and prunes those rows with Qt SQL. Seal groups the old rows of recent_samples by window
 * and input and inserts one chunk per group. When a chunk already exists it merges into it
 * instead, then deletes the moved rows, all without a transaction of its own. Read gathers one
 * input's overlapping chunks and recent rows and trims them to the span asked for. Every time
 * passes through BoundedMs, so the window arithmetic stays in range.
 */
#include "SampleChunks.h"

#include "HistorySql.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

namespace zelt::history::chunks {

namespace {

constexpr char kFormat = 1;
// Each sample takes a 4-byte offset in the window, an 8-byte value and 1 state byte, so three
// samples pack into 1 + 3 × 13 = 40 bytes.
constexpr int kRecordBytes = 4 + 8 + 1;

bool byTime(const StoredSample &a, const StoredSample &b)
{
    return a.ms < b.ms;
}

bool fail(const QSqlQuery &q, QString *error)
{
    if (error)
        *error = q.lastError().text();
    return false;
}

// A sample of a window already sealed: merged into that window's chunk.
bool merge(const QSqlDatabase &db, qint64 window, int key, const std::vector<StoredSample> &late, QString *error)
{
    // Reads the existing chunk, appends the late samples and rewrites the row. If Unpack rejects
    // the stored blob, it is replaced by the late samples alone.
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT data FROM sample_chunks WHERE w = ? AND key = ?"));
    q.addBindValue(window);
    q.addBindValue(key);
    if (!q.exec())
        return fail(q, error);
    std::vector<StoredSample> all;
    if (q.next())
        Unpack(window, q.value(0).toByteArray(), all);
    q.finish();
    all.insert(all.end(), late.begin(), late.end());
    std::stable_sort(all.begin(), all.end(), byTime);
    QSqlQuery u(db);
    u.prepare(QStringLiteral("INSERT OR REPLACE INTO sample_chunks (w, key, n, data) VALUES (?,?,?,?)"));
    u.addBindValue(window);
    u.addBindValue(key);
    u.addBindValue(qint64(all.size()));
    u.addBindValue(Pack(window, all));
    return u.exec() || fail(u, error);
}

} // namespace

qint64 BoundedMs(qint64 ms)
{
    return std::clamp(ms, -kMaxMs, kMaxMs);
}

qint64 WindowOf(qint64 ms)
{
    ms = BoundedMs(ms);
    const qint64 w = ms / kWindowMs;
    // This is floor division, because C++ truncates toward zero. So ms = -1 gives w = 0 with
    // remainder -1 and becomes window -1; ms = 1,199,999 is window 1 and ms = 1,200,000 is window
    // 2.
    return ms % kWindowMs < 0 ? w - 1 : w;
}

QByteArray Pack(qint64 window, const std::vector<StoredSample> &samples)
{
    QByteArray out(1 + qsizetype(samples.size()) * kRecordBytes, Qt::Uninitialized);
    char *p = out.data();
    *p++ = kFormat;
    // Window 2 starts at 1,200,000, so a sample at 1,234,567 is stored as offset 34,567. Offsets
    // are clamped to 0..599,999, which keeps them inside int32.
    const qint64 start = std::clamp(window, -kMaxMs / kWindowMs, kMaxMs / kWindowMs) * kWindowMs;
    for (const StoredSample &s : samples) {
        qToLittleEndian<qint32>(qint32(std::clamp<qint64>(BoundedMs(s.ms) - start, 0, kWindowMs - 1)), p);
        quint64 bits = 0;
        std::memcpy(&bits, &s.value, sizeof bits);
        qToLittleEndian<quint64>(bits, p + 4);
        p[12] = char(quint8(s.state));
        p += kRecordBytes;
    }
    return out;
}

bool Unpack(qint64 window, const QByteArray &data, std::vector<StoredSample> &out)
{
    // A wrong format byte, or a length that is not 1 plus a multiple of 13, rejects the blob
    // before anything is appended.
    if (data.isEmpty() || data.at(0) != kFormat || (data.size() - 1) % kRecordBytes != 0)
        return false;
    // The window comes from the file: kept within the times the history knows.
    const qint64 start = std::clamp(window, -kMaxMs / kWindowMs, kMaxMs / kWindowMs) * kWindowMs;
    const qsizetype n = (data.size() - 1) / kRecordBytes;
    const char *p = data.constData() + 1;
    out.reserve(out.size() + size_t(n));
    for (qsizetype i = 0; i < n; ++i, p += kRecordBytes) {
        StoredSample s;
        s.ms = start + qFromLittleEndian<qint32>(p);
        const quint64 bits = qFromLittleEndian<quint64>(p + 4);
        std::memcpy(&s.value, &bits, sizeof bits);
        s.state = quint8(p[12]);
        out.push_back(s);
    }
    return true;
}

bool Seal(const QSqlDatabase &db, qint64 cut, QString *error)
{
    // (window, input) in the table's own order: the new chunks are appended at its end.
    std::map<std::pair<qint64, int>, std::vector<StoredSample>> groups;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT key, t, value, state FROM recent_samples WHERE t < ?"));
        q.addBindValue(cut);
        if (!q.exec())
            return fail(q, error);
        while (q.next()) {
            const qint64 t = BoundedMs(q.value(1).toLongLong());
            groups[{WindowOf(t), q.value(0).toInt()}].push_back(
                StoredSample{t, sql::numberOf(q.value(2)), q.value(3).toInt()});
        }
    }
    if (groups.empty())
        return true;
    QSqlQuery ins(db);
    if (!ins.prepare(QStringLiteral("INSERT INTO sample_chunks (w, key, n, data) VALUES (?,?,?,?) ON CONFLICT (w, key) DO NOTHING")))
        return fail(ins, error);
    // One prepared insert is reused for every group. When a chunk for (w, key) already exists, the
    // conflict clause inserts nothing and numRowsAffected is 0, so the samples are merged into
    // that chunk instead.
    for (auto &[where, samples] : groups) {
        std::stable_sort(samples.begin(), samples.end(), byTime);
        ins.addBindValue(where.first);
        ins.addBindValue(where.second);
        ins.addBindValue(qint64(samples.size()));
        ins.addBindValue(Pack(where.first, samples));
        if (!ins.exec())
            return fail(ins, error);
        if (ins.numRowsAffected() == 0 && !merge(db, where.first, where.second, samples, error))
            return false;
    }
    // Runs only after every group is stored; any earlier failure returns before it and leaves the
    // rows in recent_samples.
    QSqlQuery del(db);
    del.prepare(QStringLiteral("DELETE FROM recent_samples WHERE t < ?"));
    del.addBindValue(cut);
    return del.exec() || fail(del, error);
}

std::vector<StoredSample> Read(const QSqlDatabase &db, int key, qint64 fromMs, qint64 toMs)
{
    std::vector<StoredSample> all;
    fromMs = BoundedMs(fromMs);
    toMs = BoundedMs(toMs);
    if (toMs < fromMs)
        return all;
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // Chunks are picked by the windows holding fromMs and toMs, so the edge windows bring in
        // samples outside the span; the loop below drops those.
        q.prepare(QStringLiteral("SELECT w, data FROM sample_chunks WHERE key = ? AND w >= ? AND w <= ? ORDER BY w"));
        q.addBindValue(key);
        q.addBindValue(WindowOf(fromMs));
        q.addBindValue(WindowOf(toMs));
        if (q.exec())
            while (q.next())
                Unpack(q.value(0).toLongLong(), q.value(1).toByteArray(), all);
    }
    {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT t, value, state FROM recent_samples WHERE key = ? AND t >= ? AND t <= ?"));
        q.addBindValue(key);
        q.addBindValue(fromMs);
        q.addBindValue(toMs);
        if (q.exec())
            while (q.next())
                all.push_back(StoredSample{q.value(0).toLongLong(), sql::numberOf(q.value(1)), q.value(2).toInt()});
    }
    std::vector<StoredSample> out;
    out.reserve(all.size());
    for (const StoredSample &s : all)
        if (s.ms >= fromMs && s.ms <= toMs)
            out.push_back(s);
    // Chunks arrive in window order with the recent rows after them; the sort merges both into one
    // time order.
    std::stable_sort(out.begin(), out.end(), byTime);
    return out;
}

int Prune(const QSqlDatabase &db, qint64 before)
{
    before = BoundedMs(before);
    // With before = 1,234,567 the cut window is 2. Windows 0 and 1 end by 1,200,000 and are
    // removed, while window 2's older samples stay until a later cut passes it.
    const qint64 cutWindow = WindowOf(before); // windows below it end at or before `before`
    int removed = 0;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT COALESCE(SUM(n), 0) FROM sample_chunks WHERE w < ?"));
    q.addBindValue(cutWindow);
    // The count is summed from the chunks' n column before they are deleted, and discarded if the
    // delete fails.
    if (q.exec() && q.next())
        removed = q.value(0).toInt();
    q.finish();
    QSqlQuery del(db);
    del.prepare(QStringLiteral("DELETE FROM sample_chunks WHERE w < ?"));
    del.addBindValue(cutWindow);
    if (!del.exec())
        removed = 0;
    QSqlQuery recent(db);
    recent.prepare(QStringLiteral("DELETE FROM recent_samples WHERE t < ?"));
    recent.addBindValue(before);
    if (recent.exec())
        removed += recent.numRowsAffected();
    return removed;
}

} // namespace zelt::history::chunks
