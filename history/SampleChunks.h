#pragma once
// How the values lie in the history file. A cycle's rows are appended to recent_samples in the
// order they come, so a cycle dirties a page or two of the file instead of one page per input.
// When a ten-minute window is over it is sealed: per input one row of sample_chunks holding the
// window's samples packed (13 bytes a sample), appended at the end of a table keyed by window
// and input, so its pages fill up; an index by input and window finds an input's chunks for a
// trend. A day of a full line (31 x 48 inputs) is then about half of what one row per sample
// took, a cycle is written in well under a millisecond, and pruning drops whole windows from
// the front of the table. Qt Core and Qt Sql only.

#include <QByteArray>
#include <QSqlDatabase>
#include <QString>

#include <vector>

namespace zelt::history {

struct StoredSample {
    qint64 ms = 0;
    double value = 0; // NaN: no number
    int state = 0;    // the state byte
};

namespace chunks {

inline constexpr qint64 kWindowMs = 600'000;
// Times beyond about the year 33,000 (either way) are taken as that: a time from a damaged
// file or a wild clock never overflows the arithmetic of windows.
inline constexpr qint64 kMaxMs = 1'000'000'000'000'000;

qint64 BoundedMs(qint64 ms);
// The window a time falls in (floor division, also before 1970).
qint64 WindowOf(qint64 ms);

// A window's samples of one input packed: a format byte, then per sample the ms since the
// window's start (int32), the value (float64, NaN for none) and the state byte, little-endian.
QByteArray Pack(qint64 window, const std::vector<StoredSample> &samples);
// Appends the samples of a packed chunk to out; false (nothing appended) when the bytes are
// not a chunk of this format.
bool Unpack(qint64 window, const QByteArray &data, std::vector<StoredSample> &out);

// Moves every row of recent_samples older than cut into chunks, inside the caller's
// transaction (a late row for a window already sealed is merged into its chunk).
bool Seal(const QSqlDatabase &db, qint64 cut, QString *error);
// One input's samples in [fromMs, toMs] from the chunks and the recent rows, in time order.
std::vector<StoredSample> Read(const QSqlDatabase &db, int key, qint64 fromMs, qint64 toMs);
// Removes the windows that end before `before` and recent rows older than it; the number of
// samples removed.
int Prune(const QSqlDatabase &db, qint64 before);

} // namespace chunks
} // namespace zelt::history
