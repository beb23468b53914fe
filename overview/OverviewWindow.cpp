/*
 * Shows one table row for each device a LineWatcher polls, and lets the user edit the device list
 * and start or stop polling. The list is parsed on Enter or on Start; a changed list goes to the
 * watcher, rebuilds the rows and is reported through onDevicesChanged. Each row keeps its device
 * number in the number cell's user data. When the watcher reports a device change, refreshRow
 * finds the row by that number and fills in the kind, the link, the last answer, eight module
 * colour cells and the out-of-norm inputs. CycleFinished and RunningChanged update the button text
 * and the status line.
 */
#include "OverviewWindow.h"

#include "DeviceList.h"
#include "LineWatcher.h"
#include "TableWindow.h"
#include "WidgetViews.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>

namespace zelt::overview {

namespace {
constexpr int kColNumber = 0;
constexpr int kColKind = 1;
constexpr int kColLink = 2;
constexpr int kColLast = 3;
// The out-of-norm column comes right after the eight module columns that begin at
// kFirstModuleColumn.
constexpr int kColOut = OverviewWindow::kFirstModuleColumn + 8;

// Items are created on first use as enabled and selectable but not editable, so the refresh code
// can write to any cell without checking for null.
QTableWidgetItem *cell(QTableWidget *t, int row, int col)
{
    QTableWidgetItem *it = t->item(row, col);
    if (!it) {
        it = new QTableWidgetItem;
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        t->setItem(row, col, it);
    }
    return it;
}
} // namespace

OverviewWindow::OverviewWindow(linewatch::LineWatcher &watcher, QWidget *parent)
    : QWidget(parent, Qt::Window), watcher_(watcher)
{
    setObjectName(QStringLiteral("OverviewWindow"));
    setWindowTitle(tr("Обзор линии"));
    auto *top = new QHBoxLayout;
    auto *label = new QLabel(tr("Устройства:"), this);
    Devices = new QLineEdit(this);
    Devices->setObjectName(QStringLiteral("Devices"));
    Devices->setPlaceholderText(tr("например 1-4, 7; или \"Поиск устройств\""));
    Devices->setToolTip(tr("Номера устройств линии, через запятую или диапазоном"));
    label->setBuddy(Devices);
    StartStop = new QPushButton(tr("Пуск"), this);
    StartStop->setObjectName(QStringLiteral("StartStop"));
    top->addWidget(label);
    top->addWidget(Devices, 1);
    top->addWidget(StartStop);

    // kColOut is the last column, so the table needs kColOut + 1 columns, and the out-of-norm
    // column is the one that stretches.
    Table = new QTableWidget(0, kColOut + 1, this);
    Table->setObjectName(QStringLiteral("Table"));
    QStringList headers{tr("№"), tr("Тип"), tr("Связь"), tr("Последний ответ")};
    for (int m = 1; m <= 8; ++m)
        headers << QString::number(m);
    headers << tr("Входы вне нормы");
    Table->setHorizontalHeaderLabels(headers);
    Table->verticalHeader()->hide();
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->horizontalHeader()->setStretchLastSection(true);
    for (int m = 0; m < 8; ++m)
        Table->setColumnWidth(kFirstModuleColumn + m, 28);
    Table->setColumnWidth(kColNumber, 36);
    Table->setColumnWidth(kColKind, 80);
    Table->setColumnWidth(kColLink, 150);
    Table->setColumnWidth(kColLast, 110);
    Table->setToolTip(tr("Двойной щелчок: открыть устройство в главном окне"));

    // LayOutTableWindow returns the widget that refreshState fills with the polling status text.
    State = dialogs::LayOutTableWindow(this, top, Table, QSize(900, 420));

    connect(StartStop, &QPushButton::clicked, this, &OverviewWindow::StartStopClick);
    // Enter applies the list and, if it is valid and polling is stopped, also starts polling.
    // While polling runs, a new list goes to the watcher without a restart.
    connect(Devices, &QLineEdit::returnPressed, this, [this] {
        if (applyDevices() && !watcher_.Running())
            StartStopClick();
    });
    connect(Table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        // A row without a number item gives 0 and is ignored; onOpenDevice is optional and may be
        // unset.
        if (onOpenDevice && RowNumber(row) > 0)
            onOpenDevice(RowNumber(row));
    });
    connect(&watcher_, &linewatch::LineWatcher::DeviceChanged, this, &OverviewWindow::refreshRow);
    connect(&watcher_, &linewatch::LineWatcher::CycleFinished, this, &OverviewWindow::refreshState);
    connect(&watcher_, &linewatch::LineWatcher::RunningChanged, this, [this](bool) { refreshState(); });
    // Starts from the watcher's current list, so the window matches a watcher that is already
    // running.
    SetDevices(watcher_.Devices());
}

void OverviewWindow::SetDevices(const QList<int> &numbers)
{
    Devices->setText(linewatch::DeviceListText(numbers));
    // Rows kept by setRowCount are renumbered in place, and Refresh then fills the other columns
    // from the watcher.
    Table->setRowCount(static_cast<int>(numbers.size()));
    for (int r = 0; r < numbers.size(); ++r) {
        QTableWidgetItem *n = cell(Table, r, kColNumber);
        n->setText(QString::number(numbers[r]));
        // The number is also stored as user data, which RowNumber reads back independently of the
        // displayed text.
        n->setData(Qt::UserRole, numbers[r]);
        n->setTextAlignment(Qt::AlignCenter);
    }
    Refresh();
}

bool OverviewWindow::applyDevices()
{
    QList<int> numbers;
    QString why;
    // Failure has two cases: a parse error with its own reason, or an empty list, which gets a
    // fixed hint when no reason was given.
    if (!linewatch::ParseDeviceList(Devices->text(), &numbers, &why) || numbers.isEmpty()) {
        if (onError)
            onError(numbers.isEmpty() && why.isEmpty() ? tr("Укажите номера устройств линии (1-31) или выполните \"Поиск устройств\".") : why);
        return false;
    }
    // Only a list that differs from the watcher's is applied, so pressing Enter twice neither
    // rebuilds the table nor notifies onDevicesChanged again.
    if (numbers != watcher_.Devices()) {
        watcher_.SetDevices(numbers);
        SetDevices(numbers);
        if (onDevicesChanged)
            onDevicesChanged(numbers);
    }
    return true;
}

void OverviewWindow::StartStopClick()
{
    // Stopping never parses the field. Starting parses it first and leaves polling off when the
    // list is invalid.
    if (watcher_.Running()) {
        watcher_.Stop();
    } else if (applyDevices()) {
        watcher_.Start();
    }
    refreshState();
}

int OverviewWindow::RowNumber(int row) const
{
    const QTableWidgetItem *it = Table->item(row, kColNumber);
    return it ? it->data(Qt::UserRole).toInt() : 0;
}

void OverviewWindow::Refresh()
{
    for (int r = 0; r < Table->rowCount(); ++r)
        refreshRow(RowNumber(r));
    refreshState();
}

void OverviewWindow::refreshRow(int number)
{
    // Scans every row and keeps the last match. A number missing from the table, or unknown to the
    // watcher, is skipped.
    int row = -1;
    for (int r = 0; r < Table->rowCount(); ++r)
        if (RowNumber(r) == number)
            row = r;
    const linewatch::DeviceWatch *d = watcher_.Device(number);
    if (row < 0 || !d)
        return;
    cell(Table, row, kColKind)->setText(d->kindText());
    QTableWidgetItem *link = cell(Table, row, kColLink);
    link->setText(d->linkText());
    // A silent device's link text turns red, and its module cells below are blanked, so old module
    // colours are not shown for a device that no longer answers.
    link->setForeground(d->link == linewatch::LinkState::Silent ? QColor(200, 0, 0) : palette().color(QPalette::Text));
    cell(Table, row, kColLast)->setText(d->lastAnswer.isValid() ? d->lastAnswer.toString(QStringLiteral("HH:mm:ss")) : QString());
    for (int m = 0; m < 8; ++m) {
        QTableWidgetItem *c = cell(Table, row, kFirstModuleColumn + m);
        const linewatch::Cell state = d->link == linewatch::LinkState::Silent ? linewatch::Cell::Empty : d->moduleCell(m);
        c->setBackground(state == linewatch::Cell::Empty ? QBrush() : QBrush(dialogs::toQColor(linewatch::CellColour(state))));
        // Only module slots with a non-zero moduleType get a tooltip.
        c->setToolTip(d->moduleType(m) != 0 ? tr("Модуль %1").arg(m + 1) : QString());
    }
    const QStringList out = d->outOfNorm();
    QTableWidgetItem *o = cell(Table, row, kColOut);
    o->setText(out.join(QStringLiteral("; ")));
    o->setToolTip(out.join(u'\n'));
}

void OverviewWindow::refreshState()
{
    StartStop->setText(watcher_.Running() ? tr("Стоп") : tr("Пуск"));
    QString text = watcher_.Running() ? tr("Опрос идет") : tr("Опрос остановлен");
    // Cycle figures appear after the first completed cycle, with the time in seconds to two
    // decimals in the user's locale, so 1234 ms shows as 1.23, or 1,23 where a comma is the
    // decimal sign.
    if (watcher_.Cycles() > 0)
        text += tr(" | циклов: %1 | время цикла: %2 с")
                    .arg(watcher_.Cycles())
                    .arg(QLocale().toString(watcher_.LastCycleMs() / 1000.0, 'f', 2));
    // A lost port is appended to the status line whether or not polling is running.
    if (!watcher_.PortOk())
        text += tr(" | порт потерян");
    State->setText(text);
}

} // namespace zelt::overview
