#pragma once
// "Тренды": chosen inputs plotted against time, from the history file and the live reads.
// Inputs are picked from the list (or by a click on their value field in the module panels);
// each gets a line named by its tag, unit, device, module and input; a single input also
// shows its two setpoints as dashed lines. Ranges "15 мин" .. "7 дней" or a span of one's
// own; pan with the right mouse button or the arrow keys; drag a rectangle to zoom, "Весь
// график" to go back; the chart can be saved as PNG.

#include "TrendStore.h"

#include <QDateTime>
#include <QWidget>

#include <functional>
#include <map>
#include <set>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class QChart;
class QChartView;
class QDateTimeAxis;
class QLineSeries;
class QValueAxis;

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
    void SetNow(std::function<QDateTime()> now) { now_ = std::move(now); }
    // The inputs shown changed (the main window remembers them for the next start).
    std::function<void(const std::set<int> &shown)> onShownChanged;

    QChart *Chart() const { return chart_; }
    QComboBox *Range = nullptr;
    QDateTimeEdit *From = nullptr;
    QDateTimeEdit *To = nullptr;
    // Lines on the chart now: one per shown input, plus the two setpoints for a single one.
    QList<QLineSeries *> Lines() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void loadHistory();
    void rangeChosen(int index);
    void refreshList();
    void redraw();
    void fitAxes();

    dialogs::IFileDialogs &files_;
    link::IMessenger &messenger_;
    TrendStore store_;
    std::set<int> shown_;
    std::map<int, QLineSeries *> series_;
    QLineSeries *setpoint1_ = nullptr;
    QLineSeries *setpoint2_ = nullptr;
    QListWidget *list_ = nullptr;
    QChart *chart_ = nullptr;
    QChartView *view_ = nullptr;
    QDateTimeAxis *axisX_ = nullptr;
    QValueAxis *axisY_ = nullptr;
    QPushButton *resetZoom_ = nullptr;
    QPushButton *savePng_ = nullptr;
    bool zoomed_ = false;
    history::HistoryStore *history_ = nullptr;
    qint64 spanMs_ = 3600 * 1000;
    std::function<QDateTime()> now_;
    qint64 fixedEndMs_ = 0; // 0: the range ends now
    int dragX_ = -1;        // x where a pan with the right button started
    bool fitting_ = false;
    bool listing_ = false;
};

} // namespace zelt::trends
