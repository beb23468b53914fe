#pragma once
// "Тренды": chosen inputs plotted against time while the device is polled. Inputs are
// picked from the list (or by a click on their value field in the module panels); each
// gets a line named by its tag and unit; a single input also shows its two setpoints as
// dashed lines. The last hour is kept. Drag a rectangle to zoom, "Весь график" to go back;
// the chart can be saved as PNG.

#include "TrendStore.h"

#include <QWidget>

#include <map>
#include <set>

class QCheckBox;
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

    QChart *Chart() const { return chart_; }
    // Lines on the chart now: one per shown input, plus the two setpoints for a single one.
    QList<QLineSeries *> Lines() const;

private:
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
    bool fitting_ = false;
    bool listing_ = false;
};

} // namespace zelt::trends
