#pragma once
// The polled values in the history file: the inputs known (tags, units, scales), the samples
// that pass the dead band, reading one input over a span, pruning by age. Qt Core and Qt Sql
// only.

#include "SampleChunks.h"
#include "SampleFilter.h"

#include <QDateTime>
#include <QSet>
#include <QString>

#include <limits>
#include <vector>

namespace zelt::history {

class HistoryFile;

inline constexpr int kDefaultRetentionDays = 30;

// What is known of an input besides its values (for legends and exports).
struct InputInfo {
    int key = 0;
    int device = 0, module = 0, input = 0;
    QString tag;
    QString unit;
    double scaleMin = 0, scaleMax = 0;
};

class ValueHistory {
public:
    explicit ValueHistory(const HistoryFile &file) : file_(file) {}

    // The inputs and the samples of one cycle, inside the caller's transaction; false with the
    // reason in *error.
    bool Write(const std::vector<Sample> &samples, const std::vector<InputInfo> &inputs, QString *error);
    // A write failed and was rolled back: the dead band and the inputs known start afresh.
    void Forget();

    void SetRetentionDays(int days);
    int RetentionDays() const { return retentionDays_; }
    int PruneNow(const QDateTime &now);

    std::vector<StoredSample> Samples(int key, qint64 fromMs, qint64 toMs) const;
    std::vector<InputInfo> Inputs() const;
    InputInfo Input(int key) const;

private:
    const HistoryFile &file_;
    int retentionDays_ = kDefaultRetentionDays;
    SampleFilter filter_;
    QSet<int> knownKeys_; // inputs that have a row in the inputs table
    qint64 sealedCut_ = std::numeric_limits<qint64>::min(); // recent rows before it are sealed
};

} // namespace zelt::history
