/*
 * Builds a Qt Charts view with a time axis and a value axis, draws one line per shown input from a
 * TrendStore, adds two dashed setpoint lines when exactly one input is shown, and fits the axes
 * either to the chosen TrendRange or to the points. Every range change the code makes itself is
 * wrapped in fitting_, so the axes' rangeChanged handlers set zoomed_ only for changes the chart
 * view makes on its own, such as the rubber band. While zoomed_ holds, Draw leaves the axes alone.
 * An event filter turns a right-button drag or the Left/Right keys into onPan calls, and a right
 * click without movement zooms out.
 */
#include "TrendChart.h"

#include "TrendRange.h"

#include <QChart>
#include <QChartView>
#include <QCoreApplication>
#include <QDateTimeAxis>
#include <QKeyEvent>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPen>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace zelt::trends {

namespace {
// Fraction of the range moved per arrow key; with the default one-hour span that is 6 minutes.
constexpr double kArrowPan = 0.1;
}

TrendChart::TrendChart(QWidget *viewParent) : QObject(viewParent)
{
    chart_ = new QChart;
    chart_->setLocalizeNumbers(true); // "1,5" on the axis in Russian
    chart_->setTitle(QCoreApplication::translate("trends", "Значения за последний час"));
    chart_->legend()->setAlignment(Qt::AlignBottom);
    axisX_ = new QDateTimeAxis(chart_);
    axisX_->setFormat(QStringLiteral("HH:mm:ss"));
    axisX_->setTitleText(QCoreApplication::translate("trends", "время"));
    axisY_ = new QValueAxis(chart_);
    chart_->addAxis(axisX_, Qt::AlignBottom);
    chart_->addAxis(axisY_, Qt::AlignLeft);
    view_ = new QChartView(chart_, viewParent);
    view_->setObjectName(QStringLiteral("ChartView"));
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setRubberBand(QChartView::RectangleRubberBand);

    // Mouse events arrive at the viewport and key events at the view, so the filter is installed
    // on both.
    view_->viewport()->installEventFilter(this);
    view_->installEventFilter(this);
    // A range change that the chart did not make is the user's zoom: later reads keep it.
    connect(axisX_, &QDateTimeAxis::rangeChanged, this, [this] {
        // Draw and Fit raise fitting_ before moving the axes, so only range changes made outside
        // them count as the user's zoom.
        if (!fitting_)
            zoomed_ = true;
    });
    connect(axisY_, &QValueAxis::rangeChanged, this, [this] {
        if (!fitting_)
            zoomed_ = true;
    });
    // With no series and no range yet, this sets the x axis to the last minute up to now and the y
    // axis to 0..1.
    Fit();
}

// Includes the dashed setpoint lines, so Fit also makes room for the setpoint values.
QList<QLineSeries *> TrendChart::Lines() const
{
    QList<QLineSeries *> out;
    for (QAbstractSeries *s : chart_->series())
        if (auto *l = qobject_cast<QLineSeries *>(s))
            out << l;
    return out;
}

void TrendChart::Draw(const TrendStore &store, const std::set<int> &shown)
{
    // Series added, attached or refilled move the axes too; that is not the user's zoom.
    fitting_ = true;
    // Lines of inputs no longer shown go; each shown input has one.
    for (auto it = series_.begin(); it != series_.end();) {
        // A line whose input left the shown set is removed from the chart and deleted, which keeps
        // series_ in step with shown.
        if (shown.count(it->first) == 0) {
            chart_->removeSeries(it->second);
            delete it->second;
            it = series_.erase(it);
        } else {
            ++it;
        }
    }
    for (const int key : shown) {
        // operator[] inserts a null pointer for a new key; the check below turns it into a series
        // attached to both axes.
        QLineSeries *&s = series_[key];
        if (!s) {
            s = new QLineSeries;
            chart_->addSeries(s);
            s->attachAxis(axisX_);
            s->attachAxis(axisY_);
        }
        const TrendStore::Input *in = store.Find(key);
        // The legend takes rich text; a tag from the device is shown as the plain text it is.
        s->setName(in ? TrendStore::LegendName(in->latest).toHtmlEscaped() : QCoreApplication::translate("trends", "вход %1").arg(key));
        // An input the store does not know still gets a line, empty and named by its key.
        s->replace(in ? QList<QPointF>(in->points.begin(), in->points.end()) : QList<QPointF>());
    }

    // The setpoints of a single input, dashed, across the time shown.
    const TrendStore::Input *single = shown.size() == 1 ? store.Find(*shown.begin()) : nullptr;
    // Setpoints need exactly one shown input that reports them and has at least one point to span.
    const bool setpoints = single && single->latest.hasSetpoints && !single->points.empty();
    // The line is taken by reference so that removing it also nulls setpoint1_ or setpoint2_, and
    // a later Draw creates it anew.
    auto setpointLine = [this](QLineSeries *&line, bool wanted, double y, const QString &name, const QColor &colour,
                               double x0, double x1) {
        if (!wanted) {
            if (line) {
                chart_->removeSeries(line);
                delete line;
                line = nullptr;
            }
            return;
        }
        if (!line) {
            line = new QLineSeries;
            QPen pen(colour);
            pen.setStyle(Qt::DashLine);
            pen.setWidth(2);
            line->setPen(pen);
            chart_->addSeries(line);
            line->attachAxis(axisX_);
            line->attachAxis(axisY_);
        }
        line->setName(name);
        line->replace({QPointF(x0, y), QPointF(x1, y)});
    };
    double x0 = 0;
    double x1 = 0;
    if (setpoints) {
        x0 = single->points.front().x();
        // At least 1000 ms wide, so a single point at x = 5000 still gives a visible segment from
        // 5000 to 6000.
        x1 = std::max(single->points.back().x(), x0 + 1000);
    }
    setpointLine(setpoint1_, setpoints, setpoints ? single->latest.setpoint1 : 0, QCoreApplication::translate("trends", "уставка 1"),
                 QColor(230, 120, 0), x0, x1);
    setpointLine(setpoint2_, setpoints, setpoints ? single->latest.setpoint2 : 0, QCoreApplication::translate("trends", "уставка 2"),
                 QColor(200, 0, 0), x0, x1);
    // Cleared before Fit, which raises and clears the flag itself.
    fitting_ = false;
    if (!zoomed_)
        Fit();
}

void TrendChart::Fit()
{
    double xmin = 0;
    double xmax = 0;
    double ymin = 0;
    double ymax = 0;
    bool any = false;
    // Bounds over every point of every line; any stays false when all lines are empty.
    for (QLineSeries *s : Lines()) {
        for (const QPointF &p : s->points()) {
            if (!any) {
                xmin = xmax = p.x();
                ymin = ymax = p.y();
                any = true;
            }
            xmin = std::min(xmin, p.x());
            xmax = std::max(xmax, p.x());
            ymin = std::min(ymin, p.y());
            ymax = std::max(ymax, p.y());
        }
    }
    fitting_ = true;
    chart_->setTitle(range_ ? range_->Title() : QCoreApplication::translate("trends", "Значения за последний час"));
    if (range_) {
        // The range shown is the range chosen, whatever the points cover.
        axisX_->setFormat(range_->SpanMs() > 24 * 3600 * 1000LL ? TrendRange::DateTimeFormat(false) : QStringLiteral("HH:mm:ss"));
        axisX_->setRange(range_->From(), range_->To());
        if (any) {
            // Pads 5% of the spread; a flat line pads 5% of its value but at least 1: all points
            // at 20 give 19..21, all at 100 give 95..105, before nice numbers round them.
            const double pad = ymax > ymin ? (ymax - ymin) * 0.05 : std::max(1.0, std::fabs(ymax) * 0.05);
            axisY_->setRange(ymin - pad, ymax + pad);
            axisY_->applyNiceNumbers();
        } else {
            axisY_->setRange(0, 1);
        }
        fitting_ = false;
        return;
    }
    if (!any) {
        const QDateTime now = QDateTime::currentDateTime();
        axisX_->setRange(now.addSecs(-60), now);
        axisY_->setRange(0, 1);
    } else {
        // Points covering only 3 s are widened to 10 s starting at the first point.
        if (xmax - xmin < 10000)
            xmax = xmin + 10000;
        const double pad = ymax > ymin ? (ymax - ymin) * 0.05 : std::max(1.0, std::fabs(ymax) * 0.05);
        axisX_->setRange(QDateTime::fromMSecsSinceEpoch(qint64(xmin)), QDateTime::fromMSecsSinceEpoch(qint64(xmax)));
        axisY_->setRange(ymin - pad, ymax + pad);
        axisY_->applyNiceNumbers();
    }
    fitting_ = false;
}

void TrendChart::ResetZoom()
{
    // zoomReset runs first because its range changes can set zoomed_; clearing it afterwards and
    // refitting leaves the chart unzoomed.
    chart_->zoomReset();
    zoomed_ = false;
    Fit();
}

// Does not refit; the axes move on the next Draw or Fit.
void TrendChart::ForgetZoom()
{
    zoomed_ = false;
    chart_->zoomReset();
}

bool TrendChart::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view_->viewport()) {
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
            // The press is consumed and only its x kept; the release decides between pan and zoom
            // out.
            dragX_ = int(static_cast<QMouseEvent *>(event)->position().x());
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton
            && dragX_ >= 0) {
            // Dragging right to left from x = 300 to 200 on a 500-pixel plot gives dx = -100 and
            // onPan(0.2), forward in time.
            const int dx = int(static_cast<QMouseEvent *>(event)->position().x()) - dragX_;
            dragX_ = -1;
            // At least 1, so an empty plot area cannot divide by zero.
            const double width = std::max(1.0, chart_->plotArea().width());
            if (dx != 0) {
                if (onPan)
                    onPan(-double(dx) / width);
            } else {
                chart_->zoomOut(); // a plain right click zooms out, as before
                // Set here as well, so a refit by Draw does not undo the zoom out.
                zoomed_ = true;
            }
            return true;
        }
    }
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            // The key is consumed even when no onPan is set.
            if (onPan)
                onPan(key == Qt::Key_Left ? -kArrowPan : kArrowPan);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zelt::trends
