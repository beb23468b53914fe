#pragma once
// The traffic monitor's table: the frames the exchange object offers, one row each, in a
// ring of a fixed number of frames (the oldest go first), so a day of polling keeps memory
// flat. Frames are taken in as they come and handed to the view in batches a few times a
// second, so a fast line never stalls the window. Filters (device, failures only) select
// which frames of the ring are rows.

#include "FrameRecord.h"

#include <QAbstractTableModel>
#include <QTimer>

#include <deque>
#include <vector>

namespace zelt::monitor {

class FrameTableModel final : public QAbstractTableModel, public link::IFrameObserver {
    Q_OBJECT
public:
    enum Column { Time, Direction, Device, Function, Meaning, Length, Status, ColumnCount };
    static constexpr int kDefaultCapacity = 20000;

    explicit FrameTableModel(int capacity = kDefaultCapacity, QObject *parent = nullptr);

    // From the exchange object: queued (unless paused) and shown at the next batch.
    void onFrame(const link::FrameRecord &record) override;
    // Hands the queued frames to the ring and the view now.
    void Flush();

    void SetPaused(bool paused) { paused_ = paused; }
    bool Paused() const { return paused_; }
    void Clear();
    // 0 = every device.
    void SetDeviceFilter(int device);
    int DeviceFilter() const { return device_; }
    void SetFailuresOnly(bool on);
    bool FailuresOnly() const { return failuresOnly_; }

    int Capacity() const { return capacity_; }
    // Frames held in the ring (all, not only the rows the filters let through).
    int HeldCount() const { return static_cast<int>(all_.size()); }
    // The frame of a row.
    const link::FrameRecord &Record(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The cell texts of a row, as shown.
    QString CellText(int row, int column) const;

private:
    bool passes(const link::FrameRecord &r) const;
    void rebuildRows();

    struct Entry {
        quint64 seq;
        link::FrameRecord record;
    };
    int capacity_;
    std::deque<Entry> all_;       // the ring, oldest first
    std::deque<quint64> rows_;    // sequence numbers of the frames shown, in order
    std::vector<link::FrameRecord> pending_;
    quint64 nextSeq_ = 0;
    QTimer batch_;
    bool paused_ = false;
    int device_ = 0;
    bool failuresOnly_ = false;
};

} // namespace zelt::monitor
