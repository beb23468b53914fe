#include "TrendWindow.h"

#include "WindowKeys.h"
#include "WindowPlacement.h"

#include "AppContext.h"
#include "Messenger.h"

#include <QCoreApplication>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QListWidget>
#include <QPen>
#include <QPushButton>
#include <QSplitter>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zelt::trends {

namespace {
constexpr int kKeyRole = Qt::UserRole + 1;
}

TrendWindow::TrendWindow(dialogs::IFileDialogs &files, link::IMessenger &messenger, QWidget *parent)
    : QWidget(parent, Qt::Window), files_(files), messenger_(messenger)
{
    setObjectName(QStringLiteral("TrendWindow"));
    setWindowTitle(QCoreApplication::translate("trends", "Тренды"));
    resize(900, 520);
    dialogs::FitToScreen(this); // a laptop at scale 1.5
    dialogs::CloseOnEscape(this);

    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("InputList"));
    list_->setToolTip(QCoreApplication::translate("trends", "Отметьте входы для графика; вход можно добавить и щелчком по его значению "
                                                           "в окне модулей"));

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
    view_ = new QChartView(chart_, this);
    view_->setObjectName(QStringLiteral("ChartView"));
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setRubberBand(QChartView::RectangleRubberBand);

    resetZoom_ = new QPushButton(QCoreApplication::translate("trends", "Весь график"), this);
    resetZoom_->setObjectName(QStringLiteral("ResetZoomButton"));
    savePng_ = new QPushButton(QCoreApplication::translate("trends", "Сохранить PNG..."), this);
    savePng_->setObjectName(QStringLiteral("SavePngButton"));
    auto *hint = new QLabel(QCoreApplication::translate("trends", "Увеличение: выделите область мышью"), this);

    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addWidget(new QLabel(QCoreApplication::translate("trends", "Входы:"), left));
    leftLayout->addWidget(list_);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(view_);
    split->setStretchFactor(1, 3);
    split->setSizes({230, 670});

    auto *bar = new QHBoxLayout;
    bar->addWidget(hint);
    bar->addStretch(1);
    bar->addWidget(resetZoom_);
    bar->addWidget(savePng_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addLayout(bar);

    connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (!listing_)
            SetInputShown(item->data(kKeyRole).toInt(), item->checkState() == Qt::Checked);
    });
    connect(resetZoom_, &QPushButton::clicked, this, &TrendWindow::ResetZoom);
    connect(savePng_, &QPushButton::clicked, this, &TrendWindow::SavePng);
    // A range change that the window did not make is the user's zoom: later reads keep it.
    connect(axisX_, &QDateTimeAxis::rangeChanged, this, [this] {
        if (!fitting_)
            zoomed_ = true;
    });
    connect(axisY_, &QValueAxis::rangeChanged, this, [this] {
        if (!fitting_)
            zoomed_ = true;
    });
    fitAxes();
}

void TrendWindow::AddRead(const std::vector<values::PolledValue> &rows)
{
    store_.Add(rows);
    refreshList();
    redraw();
}

void TrendWindow::ToggleInput(int key)
{
    SetInputShown(key, shown_.count(key) == 0);
}

void TrendWindow::SetInputShown(int key, bool shown)
{
    if (shown == (shown_.count(key) != 0))
        return;
    if (shown)
        shown_.insert(key);
    else
        shown_.erase(key);
    refreshList();
    redraw();
}

void TrendWindow::refreshList()
{
    listing_ = true;
    list_->clear();
    for (const auto &[key, in] : store_.Inputs()) {
        const values::PolledValue &v = in.latest;
        auto *item = new QListWidgetItem(QStringLiteral("%1.%2.%3  %4").arg(v.device).arg(v.module).arg(v.input)
                                             .arg(TrendStore::Name(v)),
                                         list_);
        item->setData(kKeyRole, key);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(shown_.count(key) ? Qt::Checked : Qt::Unchecked);
    }
    // An input picked before its first read waits in the list.
    for (const int key : shown_) {
        if (store_.Find(key))
            continue;
        auto *item = new QListWidgetItem(QCoreApplication::translate("trends", "%1.%2.%3  (нет данных)").arg(key / 100).arg(key / 10 % 10)
                                             .arg(key % 10),
                                         list_);
        item->setData(kKeyRole, key);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    listing_ = false;
}

QList<QLineSeries *> TrendWindow::Lines() const
{
    QList<QLineSeries *> out;
    for (QAbstractSeries *s : chart_->series())
        if (auto *l = qobject_cast<QLineSeries *>(s))
            out << l;
    return out;
}

void TrendWindow::redraw()
{
    // Series added, attached or refilled move the axes too; that is not the user's zoom.
    fitting_ = true;
    // Lines of inputs no longer shown go; each shown input has one.
    for (auto it = series_.begin(); it != series_.end();) {
        if (shown_.count(it->first) == 0) {
            chart_->removeSeries(it->second);
            delete it->second;
            it = series_.erase(it);
        } else {
            ++it;
        }
    }
    for (const int key : shown_) {
        QLineSeries *&s = series_[key];
        if (!s) {
            s = new QLineSeries;
            chart_->addSeries(s);
            s->attachAxis(axisX_);
            s->attachAxis(axisY_);
        }
        const TrendStore::Input *in = store_.Find(key);
        // The legend takes rich text; a tag from the device is shown as the plain text it is.
        s->setName(in ? TrendStore::Name(in->latest).toHtmlEscaped() : QCoreApplication::translate("trends", "вход %1").arg(key));
        s->replace(in ? QList<QPointF>(in->points.begin(), in->points.end()) : QList<QPointF>());
    }

    // The setpoints of a single input, dashed, across the time shown.
    const TrendStore::Input *single = shown_.size() == 1 ? store_.Find(*shown_.begin()) : nullptr;
    const bool setpoints = single && single->latest.hasSetpoints && !single->points.empty();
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
        x1 = std::max(single->points.back().x(), x0 + 1000);
    }
    setpointLine(setpoint1_, setpoints, setpoints ? single->latest.setpoint1 : 0, QCoreApplication::translate("trends", "уставка 1"),
                 QColor(230, 120, 0), x0, x1);
    setpointLine(setpoint2_, setpoints, setpoints ? single->latest.setpoint2 : 0, QCoreApplication::translate("trends", "уставка 2"),
                 QColor(200, 0, 0), x0, x1);
    fitting_ = false;
    if (!zoomed_)
        fitAxes();
}

void TrendWindow::fitAxes()
{
    double xmin = 0;
    double xmax = 0;
    double ymin = 0;
    double ymax = 0;
    bool any = false;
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
    if (!any) {
        const QDateTime now = QDateTime::currentDateTime();
        axisX_->setRange(now.addSecs(-60), now);
        axisY_->setRange(0, 1);
    } else {
        if (xmax - xmin < 10000)
            xmax = xmin + 10000;
        const double pad = ymax > ymin ? (ymax - ymin) * 0.05 : std::max(1.0, std::fabs(ymax) * 0.05);
        axisX_->setRange(QDateTime::fromMSecsSinceEpoch(qint64(xmin)), QDateTime::fromMSecsSinceEpoch(qint64(xmax)));
        axisY_->setRange(ymin - pad, ymax + pad);
        axisY_->applyNiceNumbers();
    }
    fitting_ = false;
}

void TrendWindow::ResetZoom()
{
    chart_->zoomReset();
    zoomed_ = false;
    fitAxes();
}

void TrendWindow::SavePng()
{
    const QString path = files_.getSaveFileName(this, QCoreApplication::translate("trends", "Сохранить график"), QCoreApplication::translate("trends", "тренды.png"),
                                                QCoreApplication::translate("trends", "Изображение PNG (*.png)"));
    if (path.isEmpty())
        return;
    if (QFileInfo::exists(path)
        && !messenger_.askYesNo(QCoreApplication::translate("trends", "Файл с таким именем существует.\nЗаменить?"),
                                QCoreApplication::translate("trends", "Сохранение файла")))
        return;
    if (!view_->grab().save(path, "PNG"))
        messenger_.error(QCoreApplication::translate("trends", "Не удалось сохранить файл ") + path);
}

} // namespace zelt::trends
