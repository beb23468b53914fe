/*
 * Holds monitor frames in a ring of fixed capacity and exposes the ones that pass the filters as
 * table rows. onFrame queues frames, and a 20 ms single-shot timer calls Flush. Flush numbers each
 * frame with a rising sequence, evicts the oldest frames with their rows, and appends rows for new
 * frames that pass. rows_ holds sequence numbers in ascending order, and Record maps a row to the
 * ring by its offset from the oldest sequence. Changing a filter flushes and then rebuilds every
 * row from the ring.
 */
#include "FrameTableModel.h"

#include "FrameMeaning.h"

#include <QCoreApplication>
#include <QBrush>
#include <QColor>

#include <algorithm>

namespace zelt::monitor {

namespace {
constexpr int kBatchMs = 20; // well under the 50 ms a person notices
}

FrameTableModel::FrameTableModel(int capacity, QObject *parent)
    : QAbstractTableModel(parent), capacity_(std::max(1, capacity))
{
    batch_.setSingleShot(true);
    batch_.setInterval(kBatchMs);
    connect(&batch_, &QTimer::timeout, this, &FrameTableModel::Flush);
}

void FrameTableModel::onFrame(const link::FrameRecord &record)
{
    // Frames that arrive while paused are dropped, not kept for later.
    if (paused_)
        return;
    // With capacity 100, the 201st queued frame trims the queue back to the newest 100.
    pending_.push_back(record);
    // The queue never holds more than the ring could keep.
    if (pending_.size() > size_t(capacity_) * 2)
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(pending_.size() - size_t(capacity_)));
    // Only the first frame starts the timer, so a steady stream cannot keep postponing the batch
    // past 20 ms.
    if (!batch_.isActive())
        batch_.start();
}

void FrameTableModel::Flush()
{
    // Flush may be called directly, for example from rebuildRows, so a pending timeout is
    // cancelled here.
    batch_.stop();
    if (pending_.empty())
        return;
    std::vector<link::FrameRecord> batch;
    batch.swap(pending_);
    auto from = batch.begin();
    // A batch larger than the ring keeps only its newest frames. The skipped ones still use up
    // sequence numbers: with capacity 100 and 150 queued, nextSeq_ jumps 50 and the last 100 are
    // taken.
    if (batch.size() > size_t(capacity_)) {
        nextSeq_ += batch.size() - size_t(capacity_);
        from = batch.end() - capacity_;
    }
    const size_t incoming = size_t(batch.end() - from);

    // The oldest frames leave the ring first, and their rows with them.
    const size_t drop = all_.size() + incoming > size_t(capacity_) ? all_.size() + incoming - size_t(capacity_) : 0;
    // For example, with capacity 5, a ring holding seqs 10–14 and 2 incoming frames, drop is 2.
    // firstKept is then 12, and rows showing seqs 10 and 11 are removed.
    if (drop > 0) {
        const quint64 firstKept = all_[drop - 1].seq + 1;
        int gone = 0;
        // rows_ is in ascending order, so the evicted rows are always a leading run.
        while (gone < int(rows_.size()) && rows_[size_t(gone)] < firstKept)
            ++gone;
        if (gone > 0)
            beginRemoveRows({}, 0, gone - 1);
        // The erase sits between beginRemoveRows and endRemoveRows, so views see the rows go only
        // once they are gone.
        all_.erase(all_.begin(), all_.begin() + static_cast<std::ptrdiff_t>(drop));
        rows_.erase(rows_.begin(), rows_.begin() + gone);
        if (gone > 0)
            endRemoveRows();
    }

    std::vector<quint64> shown;
    for (auto it = from; it != batch.end(); ++it) {
        // Every frame gets a sequence number, even one the filters hide, which keeps the ring's
        // numbers consecutive for Record.
        const quint64 seq = nextSeq_++;
        if (passes(*it))
            shown.push_back(seq);
        all_.push_back({seq, std::move(*it)});
    }
    if (!shown.empty()) {
        // New sequence numbers exceed every held one, so new rows always go at the end.
        const int first = rowCount();
        beginInsertRows({}, first, first + int(shown.size()) - 1);
        rows_.insert(rows_.end(), shown.begin(), shown.end());
        endInsertRows();
    }
}

void FrameTableModel::Clear()
{
    beginResetModel();
    // Queued frames are discarded too. nextSeq_ keeps counting, which Record allows because it
    // works from the oldest held number.
    pending_.clear();
    all_.clear();
    rows_.clear();
    endResetModel();
}

void FrameTableModel::SetDeviceFilter(int device)
{
    if (device_ == device)
        return;
    device_ = device;
    rebuildRows();
}

void FrameTableModel::SetFailuresOnly(bool on)
{
    if (failuresOnly_ == on)
        return;
    failuresOnly_ = on;
    rebuildRows();
}

bool FrameTableModel::passes(const link::FrameRecord &r) const
{
    // Device 0 lets every device through, and the failure filter adds to the device filter.
    return (device_ == 0 || r.device == device_) && (!failuresOnly_ || r.failed());
}

void FrameTableModel::rebuildRows()
{
    // Flushing before the reset begins keeps Flush's own row signals outside it, and puts every
    // queued frame into the ring before the rows are rebuilt.
    Flush();
    beginResetModel();
    rows_.clear();
    for (const Entry &e : all_)
        if (passes(e.record))
            rows_.push_back(e.seq);
    endResetModel();
}

const link::FrameRecord &FrameTableModel::Record(int row) const
{
    // For example, if the oldest held seq is 40 and the row shows seq 43, the record is at ring
    // index 3. The row must be valid, so the ring is not empty.
    const quint64 base = all_.front().seq;
    return all_[size_t(rows_[size_t(row)] - base)].record;
}

int FrameTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int FrameTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString FrameTableModel::CellText(int row, int column) const
{
    const link::FrameRecord &r = Record(row);
    switch (column) {
    case Time:
        return r.wallTime.toString(QStringLiteral("HH:mm:ss.zzz"));
    case Direction:
        return r.direction == link::FrameDirection::Sent ? QStringLiteral("→") : QStringLiteral("←");
    case Device:
        return QString::number(r.device);
    case Function:
        // The function is shown as two uppercase hex digits: 3 becomes "03" and 26 becomes "1A".
        return QStringLiteral("%1").arg(r.function, 2, 16, QLatin1Char('0')).toUpper();
    case Meaning:
        return link::FrameMeaning(r);
    case Length:
        return QString::number(r.bytes.size());
    case Status:
        return r.statusText;
    default:
        return QString();
    }
}

QVariant FrameTableModel::data(const QModelIndex &index, int role) const
{
    // Rows past the end and columns past the last one give no data instead of reaching Record.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount)
        return {};
    if (role == Qt::DisplayRole)
        return CellText(index.row(), index.column());
    // A failed frame is red in every column.
    if (role == Qt::ForegroundRole && Record(index.row()).failed())
        return QBrush(QColor(200, 0, 0));
    if (role == Qt::TextAlignmentRole && (index.column() == Direction || index.column() == Device
                                          || index.column() == Function || index.column() == Length))
        return int(Qt::AlignCenter);
    return {};
}

QVariant FrameTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles fall back to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case Time:
        return QCoreApplication::translate("monitor", "Время");
    case Direction:
        return QCoreApplication::translate("monitor", "Напр.");
    case Device:
        return QCoreApplication::translate("monitor", "Устр.");
    case Function:
        return QCoreApplication::translate("monitor", "Функция");
    case Meaning:
        return QCoreApplication::translate("monitor", "Содержание");
    case Length:
        return QCoreApplication::translate("monitor", "Длина");
    case Status:
        return QCoreApplication::translate("monitor", "Результат");
    default:
        return {};
    }
}

} // namespace zelt::monitor
