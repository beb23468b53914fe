#pragma once
// "Тренды": chosen inputs plotted against time, from the history file and the live reads.
// Inputs are picked from the list (or by a click on their value field in the module panels);
// each gets a line named by its tag, unit, device, module and input; a single input also
// shows its two setpoints as dashed lines. Ranges "15 мин" .. "7 дней" or a span of one's
// own; pan with the right mouse button or the arrow keys; drag a rectangle to zoom, "Весь
// график" to go back; the chart can be saved as PNG.

#include "TrendRange.h"
#include "TrendStore.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QWidget>

#include <functional>
#include <set>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class QChart;
class QLineSeries;

namespace zelt::link {
class IMessenger;
}
namespace zelt::dialogs {
class IFileDialogs;
}
namespace zelt::history {
class HistoryStore;
}

namespace zelt::trends {

class TrendChart;

class TrendWindow final : public QWidget {
    Q_OBJECT
public:
    TrendWindow(dialogs::IFileDialogs &files, link::IMessenger &messenger, QWidget *parent = nullptr);

    // One read: new points for every input, the list of inputs brought up to date, the
    // chart redrawn.
    void AddRead(const std::vector<values::PolledValue> &rows);
    // Puts an input on the chart or takes it off (key: PolledValue::key()).
    void ToggleInput(int key);
    void SetInputShown(int key, bool shown);
    const std::set<int> &ShownInputs() const { return shown_; }
    const TrendStore &Store() const { return store_; }

    // Back to the whole last hour after a zoom.
    void ResetZoom();
    void SavePng();

    // Stored values come from the history: the range shown is read from it on opening, on a
    // change of range and when panning; live reads are added on top.
    void SetHistory(history::HistoryStore *store);
    // The range shown: the last spanMs up to now (following new reads)...
    void SetSpan(qint64 spanMs);
    // ... or a fixed span ("другой").
    void SetFixedRange(const QDateTime &from, const QDateTime &to);
    // Moves the range by a fraction of its length (negative: back in time).
    void Pan(double fraction);
    QDateTime RangeFrom() const;
    QDateTime RangeTo() const;
    // "1 ч: 13.12 09:05 - 10:05", the window's chart title.
    QString RangeTitle() const;
    // The clock of the range shown (the program's clock seam).
    void SetNow(std::function<QDateTime()> now) { range_.SetNow(std::move(now)); }
    // The inputs shown changed (the main window remembers them for the next start).
    std::function<void(const std::set<int> &shown)> onShownChanged;

    QChart *Chart() const;
    QComboBox *Range = nullptr;
    QDateTimeEdit *From = nullptr;
    QDateTimeEdit *To = nullptr;
    // Lines on the chart now: one per shown input, plus the two setpoints for a single one.
    QList<QLineSeries *> Lines() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void loadHistory();
    void rangeChosen(int index);
    void refreshList();
    void redraw();

    dialogs::IFileDialogs &files_;
    link::IMessenger &messenger_;
    TrendStore store_;
    std::set<int> shown_;
    TrendRange range_;
    QListWidget *list_ = nullptr;
    TrendChart *chart_ = nullptr;
    QPushButton *resetZoom_ = nullptr;
    QPushButton *savePng_ = nullptr;
    history::HistoryStore *history_ = nullptr;
    QElapsedTimer loaded_; // since the history was last read
    bool listing_ = false;
};

} // namespace zelt::trends
