/*
 * Builds the trend window and keeps three pieces of state in step: the store of points, the set of
 * shown input keys and the time range. A live read, a ticked input, a new range or a pan each
 * changes one of them. The window then reads the history for the range when a history file is
 * open, rebuilds the input list and redraws the chart from the store and the shown set. The list
 * reports ticks through each item's key role, the chooser and the date edits feed SetSpan and
 * SetFixedRange, and the chart's pan callback feeds Pan.
 */
#include "TrendWindow.h"

#include "TrendChart.h"
#include "TrendHistory.h"

#include "WindowKeys.h"
#include "WindowPlacement.h"

#include "AppContext.h"
#include "HistoryStore.h"
#include "Messenger.h"

#include <QCoreApplication>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

#include <iterator>
#include <utility>

namespace zelt::trends {

namespace {
// Role under which each list item keeps its input key; the itemChanged handler reads it back to
// know which input was ticked.
constexpr int kKeyRole = Qt::UserRole + 1;
// The ranges of the chooser, in minutes; the last item is a span of one's own.
constexpr int kSpanMinutes[] = {15, 60, 8 * 60, 24 * 60, 7 * 24 * 60};
// Index into the chooser, whose first five items match kSpanMinutes one for one; the sixth item,
// index 5, lies past the table and stands for a span of one's own.
constexpr int kDefaultRange = 1; // 1 ч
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

    chart_ = new TrendChart(this);
    chart_->onPan = [this](double fraction) { Pan(fraction); };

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
    split->addWidget(chart_->View());
    split->setStretchFactor(1, 3);
    split->setSizes({230, 670});

    Range = new QComboBox(this);
    Range->setObjectName(QStringLiteral("Range"));
    Range->addItems({QCoreApplication::translate("trends", "15 мин"), QCoreApplication::translate("trends", "1 ч"),
                     QCoreApplication::translate("trends", "8 ч"), QCoreApplication::translate("trends", "24 ч"),
                     QCoreApplication::translate("trends", "7 дней"), QCoreApplication::translate("trends", "другой...")});
    // This runs before activated is connected, and activated fires only on the user's choice, so
    // it only selects the caption and never calls rangeChosen.
    Range->setCurrentIndex(kDefaultRange);
    From = new QDateTimeEdit(this);
    From->setObjectName(QStringLiteral("From"));
    To = new QDateTimeEdit(this);
    To->setObjectName(QStringLiteral("To"));
    for (QDateTimeEdit *e : {From, To}) {
        e->setDisplayFormat(TrendRange::DateTimeFormat());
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
    // Tab as the controls read: the inputs, the chart, then the range row left to right.
    for (auto [a, b] : {std::pair<QWidget *, QWidget *>{chart_->View(), Range}, {Range, From}, {From, To},
                        {To, resetZoom_}, {resetZoom_, savePng_}})
        QWidget::setTabOrder(a, b);

    // Rebuilding the list sets check states, which fire itemChanged too; listing_ is true during
    // refreshList, so only the user's ticks reach SetInputShown.
    connect(list_, &QListWidget::itemChanged, this, [this](QListWidgetItem *item) {
        if (!listing_)
            SetInputShown(item->data(kKeyRole).toInt(), item->checkState() == Qt::Checked);
    });
    connect(resetZoom_, &QPushButton::clicked, this, &TrendWindow::ResetZoom);
    connect(Range, &QComboBox::activated, this, &TrendWindow::rangeChosen);
    for (QDateTimeEdit *e : {From, To})
        connect(e, &QDateTimeEdit::editingFinished, this, [this] { SetFixedRange(From->dateTime(), To->dateTime()); });
    connect(savePng_, &QPushButton::clicked, this, &TrendWindow::SavePng);
}

void TrendWindow::AddRead(const std::vector<values::PolledValue> &rows)
{
    // Points go into the store before the list and chart are rebuilt, so an input seen for the
    // first time gets its item and its line from the same read.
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
    // Asking for the state an input already has does nothing, so onShownChanged hears only real
    // changes.
    if (shown == (shown_.count(key) != 0))
        return;
    if (shown)
        shown_.insert(key);
    else
        shown_.erase(key);
    // Only a newly shown input needs its stored points read; taking one off just draws less.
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
        // With no read there is no name, so the caption is built from the key's digits: key 123
        // gives "1.2.3".
        auto *item = new QListWidgetItem(QCoreApplication::translate("trends", "%1.%2.%3  (нет данных)").arg(key / 100).arg(key / 10 % 10)
                                             .arg(key % 10),
                                         list_);
        item->setData(kKeyRole, key);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    listing_ = false;
}

void TrendWindow::redraw()
{
    chart_->Draw(store_, shown_);
}

QList<QLineSeries *> TrendWindow::Lines() const
{
    return chart_->Lines();
}

QChart *TrendWindow::Chart() const
{
    return chart_->Chart();
}

void TrendWindow::ResetZoom()
{
    chart_->ResetZoom();
}

void TrendWindow::SetHistory(history::HistoryStore *store)
{
    history_ = store;
    // The chart gets the range only with a history; with null, loadHistory returns at once and
    // only live reads are drawn.
    chart_->SetRange(store ? &range_ : nullptr);
    store_.SetHorizon(range_.SpanMs());
    loadHistory();
    refreshList();
    redraw();
}

void TrendWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shown again after a while: catch up with what was stored meanwhile (not when the
    // history was read a moment ago, as on opening).
    constexpr qint64 kFreshMs = 2000;
    // A timer never started counts as stale, so the window reloads unless the history was read
    // within the last two seconds, e.g. by SetHistory just before the window is opened.
    if (history_ && range_.Following() && !(loaded_.isValid() && loaded_.elapsed() < kFreshMs)) {
        loadHistory();
        refreshList();
        redraw();
    }
}

QDateTime TrendWindow::RangeFrom() const
{
    return range_.From();
}

QDateTime TrendWindow::RangeTo() const
{
    return range_.To();
}

QString TrendWindow::RangeTitle() const
{
    // Without a history only live reads are shown, so the title names a fixed last hour.
    return history_ ? range_.Title() : QCoreApplication::translate("trends", "Значения за последний час");
}

void TrendWindow::rangeChosen(int index)
{
    const bool own = index >= int(std::size(kSpanMinutes));
    From->setVisible(own);
    To->setVisible(own);
    if (own) {
        // The edits start from the range shown now; nothing changes until one of them is finished.
        From->setDateTime(RangeFrom());
        To->setDateTime(RangeTo());
        return;
    }
    // E.g. index 2 gives 8 * 60 = 480 minutes, 28,800,000 ms.
    SetSpan(qint64(kSpanMinutes[index]) * 60000);
}

void TrendWindow::SetSpan(qint64 spanMs)
{
    range_.SetSpan(spanMs);
    store_.SetHorizon(range_.SpanMs());
    chart_->ForgetZoom();
    loadHistory();
    redraw();
}

void TrendWindow::SetFixedRange(const QDateTime &from, const QDateTime &to)
{
    if (!range_.SetFixed(from, to))
        return;
    store_.SetHorizon(range_.SpanMs());
    chart_->ForgetZoom();
    loadHistory();
    redraw();
}

void TrendWindow::Pan(double fraction)
{
    range_.Pan(fraction);
    chart_->ForgetZoom();
    loadHistory();
    redraw();
}

void TrendWindow::loadHistory()
{
    // A history that is set but not open is skipped like none at all.
    if (!history_ || !history_->IsOpen())
        return;
    LoadHistory(*history_, store_, shown_, range_.From().toMSecsSinceEpoch(), range_.To().toMSecsSinceEpoch());
    // Restarts the timer showEvent uses to tell a fresh read from a stale one.
    loaded_.start();
    refreshList();
}

void TrendWindow::SavePng()
{
    const QString path = files_.getSaveFileName(this, QCoreApplication::translate("trends", "Сохранить график"), QCoreApplication::translate("trends", "тренды.png"),
                                                QCoreApplication::translate("trends", "Изображение PNG (*.png)"));
    if (path.isEmpty())
        return;
    // The Qt save dialog is told not to confirm overwriting, so the question is asked here; a No
    // leaves the file untouched.
    if (QFileInfo::exists(path)
        && !messenger_.askYesNo(QCoreApplication::translate("trends", "Файл с таким именем существует.\nЗаменить?"),
                                QCoreApplication::translate("trends", "Сохранение файла")))
        return;
    // The chart view is grabbed as drawn on screen, zoom included; a failed save is reported with
    // the path.
    if (!chart_->View()->grab().save(path, "PNG"))
        messenger_.error(QCoreApplication::translate("trends", "Не удалось сохранить файл ") + path);
}

} // namespace zelt::trends
