#pragma once
// The chart of the trends window: one line per input shown (plus the two setpoints, dashed,
// for a single input), axes fitted to the points or to the range chosen, the user's zoom
// (a rectangle dragged) kept over later reads, panning with the right mouse button or the
// arrow keys handed to the window.

#include "TrendStore.h"

#include <QList>
#include <QObject>

#include <functional>
#include <map>
#include <set>

class QChart;
class QChartView;
class QDateTimeAxis;
class QLineSeries;
class QValueAxis;
class QWidget;

namespace zelt::trends {

class TrendRange;

class TrendChart final : public QObject {
    Q_OBJECT
public:
    // The view is made as a child of viewParent.
    explicit TrendChart(QWidget *viewParent);

    QChart *Chart() const { return chart_; }
    QChartView *View() const { return view_; }
    QList<QLineSeries *> Lines() const;

    // The axes follow this range (null: they cover the points drawn); the range outlives the
    // chart.
    void SetRange(const TrendRange *range) { range_ = range; }
    // The lines of the inputs shown from the store; the axes refitted unless zoomed.
    void Draw(const TrendStore &store, const std::set<int> &shown);
    // Back to the whole range after a zoom.
    void ResetZoom();
    // A new range: the zoom is forgotten.
    void ForgetZoom();
    // The title and the axes for the range or the points.
    void Fit();

    // Pan asked for by the mouse or a key: the fraction of the range (negative: back in time).
    std::function<void(double fraction)> onPan;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QChart *chart_ = nullptr;
    QChartView *view_ = nullptr;
    QDateTimeAxis *axisX_ = nullptr;
    QValueAxis *axisY_ = nullptr;
    std::map<int, QLineSeries *> series_;
    QLineSeries *setpoint1_ = nullptr;
    QLineSeries *setpoint2_ = nullptr;
    const TrendRange *range_ = nullptr;
    bool zoomed_ = false;
    bool fitting_ = false;
    int dragX_ = -1; // x where a pan with the right button started
};

} // namespace zelt::trends
