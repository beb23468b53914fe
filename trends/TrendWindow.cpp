#include "TrendWindow.h"

#include "WindowKeys.h"
#include "WindowPlacement.h"

#include "AppContext.h"
#include "HistoryStore.h"
#include "Messenger.h"

#include <QCoreApplication>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QDateTimeEdit>
#include <QComboBox>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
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
// The ranges of the chooser, in minutes; the last item is a span of one's own.
constexpr int kSpanMinutes[] = {15, 60, 8 * 60, 24 * 60, 7 * 24 * 60};
constexpr int kDefaultRange = 1; // 1 ч
constexpr double kArrowPan = 0.1;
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
    auto *hint = new QLabel(QCoreApplication::translate("trends", "Увеличение: выделите область мышью; сдвиг: правая кнопка или стрелки"), this);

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

    Range = new QComboBox(this);
    Range->setObjectName(QStringLiteral("Range"));
    Range->addItems({QCoreApplication::translate("trends", "15 мин"), QCoreApplication::translate("trends", "1 ч"),
                     QCoreApplication::translate("trends", "8 ч"), QCoreApplication::translate("trends", "24 ч"),
                     QCoreApplication::translate("trends", "7 дней"), QCoreApplication::translate("trends", "другой...")});
    Range->setCurrentIndex(kDefaultRange);
    From = new QDateTimeEdit(this);
    From->setObjectName(QStringLiteral("From"));
    To = new QDateTimeEdit(this);
    To->setObjectName(QStringLiteral("To"));
    for (QDateTimeEdit *e : {From, To}) {
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm"));
        e->setCalendarPopup(true);
        e->hide();
    }
    auto *bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QCoreApplication::translate("trends", "Диапазон:"), this));
    bar->addWidget(Range);
    bar->addWidget(From);
    bar->addWidget(To);
    bar->addStretch(1);
    bar->addWidget(resetZoom_);
    bar->addWidget(savePng_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addLayout(bar);
    // The hint on a row of its own: the range row must fit a laptop screen at scale 1.5.
    hint->setWordWrap(true);
    layout->addWidget(hint);

    connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (!listing_)
            SetInputShown(item->data(kKeyRole).toInt(), item->checkState() == Qt::Checked);
    });
    connect(resetZoom_, &QPushButton::clicked, this, &TrendWindow::ResetZoom);
    connect(Range, &QComboBox::activated, this, &TrendWindow::rangeChosen);
    for (QDateTimeEdit *e : {From, To})
        connect(e, &QDateTimeEdit::editingFinished, this, [this] { SetFixedRange(From->dateTime(), To->dateTime()); });
    view_->viewport()->installEventFilter(this);
    view_->installEventFilter(this);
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
    if (shown)
        loadHistory();
    refreshList();
    redraw();
    if (onShownChanged)
        onShownChanged(shown_);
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
        s->setName(in ? TrendStore::LegendName(in->latest).toHtmlEscaped() : QCoreApplication::translate("trends", "вход %1").arg(key));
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
    chart_->setTitle(RangeTitle());
    if (history_) {
        // The range shown is the range chosen, whatever the points cover.
        axisX_->setFormat(spanMs_ > 24 * 3600 * 1000LL ? QStringLiteral("dd.MM HH:mm") : QStringLiteral("HH:mm:ss"));
        axisX_->setRange(RangeFrom(), RangeTo());
        if (any) {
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
        if (xmax - xmin < 10000)
            xmax = xmin + 10000;
        const double pad = ymax > ymin ? (ymax - ymin) * 0.05 : std::max(1.0, std::fabs(ymax) * 0.05);
        axisX_->setRange(QDateTime::fromMSecsSinceEpoch(qint64(xmin)), QDateTime::fromMSecsSinceEpoch(qint64(xmax)));
        axisY_->setRange(ymin - pad, ymax + pad);
        axisY_->applyNiceNumbers();
    }
    fitting_ = false;
}

void TrendWindow::SetHistory(history::HistoryStore *store)
{
    history_ = store;
    store_.SetHorizon(spanMs_);
    loadHistory();
    refreshList();
    redraw();
}

void TrendWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (history_ && fixedEndMs_ == 0) {
        loadHistory();
        refreshList();
        redraw();
    }
}

QDateTime TrendWindow::RangeTo() const
{
    if (fixedEndMs_ > 0)
        return QDateTime::fromMSecsSinceEpoch(fixedEndMs_);
    return now_ ? now_() : QDateTime::currentDateTime();
}

QDateTime TrendWindow::RangeFrom() const
{
    return RangeTo().addMSecs(-spanMs_);
}

QString TrendWindow::RangeTitle() const
{
    if (!history_)
        return QCoreApplication::translate("trends", "Значения за последний час");
    const QDateTime from = RangeFrom(), to = RangeTo();
    const QString format = from.date() == to.date() ? QStringLiteral("HH:mm:ss")
                                                                                            : QStringLiteral("dd.MM.yyyy HH:mm");
    const qint64 minutes = spanMs_ / 60000;
    const QString span = minutes < 60 ? QCoreApplication::translate("trends", "%1 мин").arg(minutes)
                         : minutes < 24 * 60 ? QCoreApplication::translate("trends", "%1 ч").arg(QLocale().toString(minutes / 60.0, 'g', 3))
                                             : QCoreApplication::translate("trends", "%1 дн.").arg(QLocale().toString(minutes / 1440.0, 'g', 3));
    return QCoreApplication::translate("trends", "%1 — %2 (%3)").arg(from.toString(format), to.toString(format), span);
}

void TrendWindow::rangeChosen(int index)
{
    const bool own = index >= int(std::size(kSpanMinutes));
    From->setVisible(own);
    To->setVisible(own);
    if (own) {
        From->setDateTime(RangeFrom());
        To->setDateTime(RangeTo());
        return;
    }
    SetSpan(qint64(kSpanMinutes[index]) * 60000);
}

void TrendWindow::SetSpan(qint64 spanMs)
{
    spanMs_ = std::max<qint64>(spanMs, 60000);
    fixedEndMs_ = 0;
    store_.SetHorizon(spanMs_);
    zoomed_ = false;
    chart_->zoomReset();
    loadHistory();
    redraw();
}

void TrendWindow::SetFixedRange(const QDateTime &from, const QDateTime &to)
{
    if (!from.isValid() || !to.isValid() || to <= from)
        return;
    spanMs_ = from.msecsTo(to);
    const qint64 now = (now_ ? now_() : QDateTime::currentDateTime()).toMSecsSinceEpoch();
    fixedEndMs_ = to.toMSecsSinceEpoch() >= now ? 0 : to.toMSecsSinceEpoch();
    store_.SetHorizon(spanMs_);
    zoomed_ = false;
    chart_->zoomReset();
    loadHistory();
    redraw();
}

void TrendWindow::Pan(double fraction)
{
    const qint64 end = RangeTo().toMSecsSinceEpoch() + qint64(fraction * double(spanMs_));
    // Panning up to now follows the live values again.
    fixedEndMs_ = end >= (now_ ? now_() : QDateTime::currentDateTime()).toMSecsSinceEpoch() ? 0 : end;
    zoomed_ = false;
    chart_->zoomReset();
    loadHistory();
    redraw();
}

void TrendWindow::loadHistory()
{
    if (!history_ || !history_->IsOpen())
        return;
    const qint64 from = RangeFrom().toMSecsSinceEpoch(), to = RangeTo().toMSecsSinceEpoch();
    for (const history::InputInfo &i : history_->Inputs()) {
        const TrendStore::Input *known = store_.Find(i.key);
        values::PolledValue latest = known ? known->latest : values::PolledValue{};
        if (!known) {
            latest.device = i.device;
            latest.module = i.module;
            latest.input = i.input;
            latest.tag = i.tag;
            latest.unit = i.unit;
        }
        std::deque<QPointF> points;
        if (shown_.count(i.key)) {
            for (const history::StoredSample &p : history_->Samples(i.key, from, to))
                if (!std::isnan(p.value))
                    points.emplace_back(double(p.ms), p.value);
        } else if (known) {
            points = known->points;
        }
        store_.Replace(i.key, latest, std::move(points));
    }
    refreshList();
}

bool TrendWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view_->viewport()) {
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
            dragX_ = int(static_cast<QMouseEvent *>(event)->position().x());
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton
            && dragX_ >= 0) {
            const int dx = int(static_cast<QMouseEvent *>(event)->position().x()) - dragX_;
            dragX_ = -1;
            const double width = std::max(1.0, chart_->plotArea().width());
            if (dx != 0) {
                Pan(-double(dx) / width);
            } else {
                chart_->zoomOut(); // a plain right click zooms out, as before
                zoomed_ = true;
            }
            return true;
        }
    }
    if (watched == view_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            Pan(key == Qt::Key_Left ? -kArrowPan : kArrowPan);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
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
