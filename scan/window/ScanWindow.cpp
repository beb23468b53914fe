/*
 * Builds the search window and drives either a LineScanner or a LineDetector from one single-shot
 * timer with a zero interval. Each timeout makes one step and restarts the timer until the worker
 * reports done, so Stop and painting are handled between requests. Running() is true while either
 * worker exists, and Start, Detect and the range boxes stay disabled meanwhile. Scan rows go to
 * the table and detection results to the journal, and finishDetect() puts the port's earlier
 * settings back, applying the found format only if the engineer agrees. Choosing a row records its
 * number and closes with OK; closing stops any running work first.
 */
#include "ScanWindow.h"

#include "WindowPlacement.h"
#include <QCoreApplication>

#include "TcpLine.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

namespace zelt::scan {

namespace {
QString caption()
{
    return QCoreApplication::translate("scan", "Поиск устройств");
}

QPushButton *button(QWidget *parent, const QString &name, const QString &text)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    // A focused button does not become the dialog's default button and take Enter; Enter is meant
    // for choosing a row in keyPressEvent.
    b->setAutoDefault(false);
    return b;
}

QSpinBox *numberBox(QWidget *parent, const QString &name, int value)
{
    auto *s = new QSpinBox(parent);
    s->setObjectName(name);
    s->setRange(kFirstNumber, kLastNumber);
    s->setValue(value);
    return s;
}
} // namespace

ScanWindow::ScanWindow(dialogs::AppContext &ctx, QWidget *parent) : QDialog(parent), ctx_(ctx)
{
    setObjectName(QStringLiteral("ScanWindow"));
    setWindowTitle(caption());
    resize(660, 460);
    dialogs::FitToScreen(this); // a laptop at scale 1.5

    From = numberBox(this, QStringLiteral("From"), kFirstNumber);
    To = numberBox(this, QStringLiteral("To"), kLastNumber);
    Start = button(this, QStringLiteral("Start"), QCoreApplication::translate("scan", "Начать"));
    Stop = button(this, QStringLiteral("Stop"), QCoreApplication::translate("scan", "Стоп"));
    Detect = button(this, QStringLiteral("Detect"), QCoreApplication::translate("scan", "Определить настройки линии"));
    Close = button(this, QStringLiteral("Close"), QCoreApplication::translate("scan", "Закрыть"));
    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    // A range of 0..1 stands until a run sets its own total.
    Progress->setRange(0, 1);
    Progress->setValue(0);
    State = new QLabel(this);
    State->setObjectName(QStringLiteral("State"));
    State->setTextFormat(Qt::PlainText);

    Found = new QTableWidget(0, 3, this);
    Found->setObjectName(QStringLiteral("Found"));
    Found->setHorizontalHeaderLabels({QStringLiteral("№"), QCoreApplication::translate("scan", "Тип прибора"), QCoreApplication::translate("scan", "Модули")});
    Found->verticalHeader()->hide();
    Found->setSelectionBehavior(QAbstractItemView::SelectRows);
    Found->setSelectionMode(QAbstractItemView::SingleSelection);
    Found->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Found->horizontalHeader()->setStretchLastSection(true);
    Found->setColumnWidth(0, 40);
    Found->setColumnWidth(1, 190);

    Journal = new QPlainTextEdit(this);
    Journal->setObjectName(QStringLiteral("Journal"));
    Journal->setReadOnly(true);
    // Lines older than the last 200 drop off, so the journal does not grow without bound.
    Journal->setMaximumBlockCount(200);
    Journal->setFixedHeight(90);

    auto *range = new QHBoxLayout;
    range->addWidget(new QLabel(QCoreApplication::translate("scan", "Номера с"), this));
    range->addWidget(From);
    range->addWidget(new QLabel(QCoreApplication::translate("scan", "по"), this));
    range->addWidget(To);
    range->addStretch();
    range->addWidget(Start);
    range->addWidget(Stop);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(Detect);
    bottom->addStretch();
    bottom->addWidget(Close);
    auto *hint = new QLabel(QCoreApplication::translate("scan", "Двойной щелчок или Enter: выбрать устройство и прочитать его"), this);
    auto *all = new QVBoxLayout(this);
    all->addLayout(range);
    all->addWidget(Progress);
    all->addWidget(State);
    all->addWidget(Found, 1);
    all->addWidget(hint);
    all->addWidget(Journal);
    all->addLayout(bottom);
    // Tab as the controls read: the range row, the list, the journal, the bottom row.
    for (auto [a, b] : {std::pair<QWidget *, QWidget *>{Start, Stop}, {Stop, Found}, {Found, Journal}, {Journal, Detect},
                        {Detect, Close}})
        QWidget::setTabOrder(a, b);

    // Zero interval and single shot: the step runs on the next turn of the event loop, and each
    // step starts the timer again only while work remains.
    stepper_.setSingleShot(true);
    stepper_.setInterval(0);
    connect(&stepper_, &QTimer::timeout, this, [this] {
        // If both workers have already been reset, a pending timeout does nothing.
        if (scanner_)
            scanStep();
        else if (detector_)
            detectStep();
    });
    connect(Start, &QPushButton::clicked, this, &ScanWindow::StartClick);
    connect(Stop, &QPushButton::clicked, this, &ScanWindow::StopClick);
    connect(Detect, &QPushButton::clicked, this, &ScanWindow::DetectClick);
    connect(Close, &QPushButton::clicked, this, &QDialog::reject);
    connect(Found, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { ChooseRow(row); });
    setRunning(false);
}

ScanWindow::~ScanWindow() = default;

void ScanWindow::setRunning(bool running)
{
    Start->setEnabled(!running);
    // Detection is disabled for a TCP port name, because the server sets that line; the tooltip
    // says so.
    Detect->setEnabled(!running && !link::TcpLine::isTcpName(ctx_.port->PortSettings.PortName));
    Detect->setToolTip(link::TcpLine::isTcpName(ctx_.port->PortSettings.PortName)
                           ? QCoreApplication::translate("scan", "Скорость и формат линии за сервером задает сам сервер")
                           : QString());
    From->setEnabled(!running);
    To->setEnabled(!running);
    Stop->setEnabled(running);
}

void ScanWindow::StartClick()
{
    if (Running())
        return;
    // A scan needs an open port; detection only needs a port name, since it opens the port itself
    // for each format.
    if (!ctx_.port->IsOpen()) {
        ctx_.port->ReportStatus(0, link::Status::PortNotOpen);
        return;
    }
    Found->setRowCount(0);
    found_ = 0;
    ScanOptions o;
    o.first = From->value();
    // A To below From scans From alone: From 5 and To 3 give 5..5.
    o.last = std::max(From->value(), To->value());
    // The baud comes from the settings text; if it is not a number, toInt() gives 0 and the answer
    // time-out is the margin alone.
    scanner_ = std::make_unique<LineScanner>(*ctx_.port, o, ctx_.port->PortSettings.Baud.toInt());
    Progress->setRange(0, scanner_->total());
    Progress->setValue(0);
    State->setText(QCoreApplication::translate("scan", "Поиск на %1...").arg(ctx_.port->PortSettings.PortName));
    setRunning(true);
    stepper_.start();
}

void ScanWindow::addRow(const ScanEntry &e, const QString &kind)
{
    const int row = Found->rowCount();
    Found->insertRow(row);
    auto *number = new QTableWidgetItem(QString::number(e.number));
    // The number is kept in UserRole, so ChooseRow reads it from the data rather than from the
    // shown text.
    number->setData(Qt::UserRole, e.number);
    Found->setItem(row, 0, number);
    Found->setItem(row, 1, new QTableWidgetItem(kind));
    Found->setItem(row, 2, new QTableWidgetItem(e.modulesText()));
    // The first row found is selected, so Enter can choose it at once.
    if (row == 0)
        Found->selectRow(0);
}

void ScanWindow::scanStep()
{
    const ScanEntry e = scanner_->step();
    Progress->setValue(scanner_->position());
    // Only answering devices and garbled answers get a row; silent and late numbers are not
    // listed.
    if (e.answered()) {
        addRow(e, e.kindText());
        ++found_;
    } else if (e.kind == ScanEntry::Kind::Trouble) {
        addRow(e, QCoreApplication::translate("scan", "ответ не разобран (%1)").arg(e.status));
        Journal->appendPlainText(ctx_.port->StatusMessage(e.number - 1, e.status).text);
    }
    if (e.kind == ScanEntry::Kind::PortFailed) {
        // Destroying the scanner gives the port's settings back before the failure is reported.
        scanner_.reset();
        setRunning(false);
        State->setText(QCoreApplication::translate("scan", "Поиск прерван"));
        ctx_.port->ReportStatus(e.number - 1, e.status);
        return;
    }
    if (scanner_->done()) {
        scanner_.reset();
        setRunning(false);
        Progress->setValue(Progress->maximum());
        State->setText(QCoreApplication::translate("scan", "Поиск закончен, найдено устройств: %1").arg(found_));
        Found->setFocus();
        return;
    }
    stepper_.start();
}

void ScanWindow::StopClick()
{
    stepper_.stop();
    if (scanner_) {
        scanner_.reset(); // gives the port its settings back
        State->setText(QCoreApplication::translate("scan", "Поиск остановлен, найдено устройств: %1").arg(found_));
    }
    if (detector_) {
        // stop() closes the port unless settings were found; finishDetect then restores or applies
        // them.
        detector_->stop();
        finishDetect();
    }
    setRunning(false);
}

void ScanWindow::DetectClick()
{
    if (Running())
        return;
    link::TComPortClass &port = *ctx_.port;
    // Detection only needs a port name; an empty one is reported as a port that is not open.
    if (port.PortSettings.PortName.trimmed().isEmpty()) {
        ctx_.port->ReportStatus(0, link::Status::PortNotOpen);
        return;
    }
    // The settings and the open state are kept so that finishDetect can put the port back as it
    // was.
    before_ = port.PortSettings;
    portWasOpen_ = port.IsOpen();
    Found->setRowCount(0);
    found_ = 0;
    Journal->clear();
    detector_ = std::make_unique<LineDetector>(port, port.PortSettings.PortName);
    Progress->setRange(0, detector_->total());
    Progress->setValue(0);
    setRunning(true);
    stepper_.start();
}

void ScanWindow::detectStep()
{
    const LineDetector::Step s = detector_->step();
    Progress->setValue(detector_->position());
    State->setText(QCoreApplication::translate("scan", "Проверка: %1").arg(s.format.text()));
    switch (s.kind) {
    case LineDetector::Step::Kind::Refused:
        Journal->appendPlainText(QCoreApplication::translate("scan", "%1: порт не принимает этот формат").arg(s.format.text()));
        break;
    case LineDetector::Step::Kind::FormatDone:
        Journal->appendPlainText(QStringLiteral("%1: %2").arg(s.format.text(), s.noise ? QCoreApplication::translate("scan", "только помехи")
                                                                                         : QCoreApplication::translate("scan", "нет ответа")));
        break;
    case LineDetector::Step::Kind::PortFailed:
        Journal->appendPlainText(QCoreApplication::translate("scan", "Ошибка порта: %1").arg(s.reason));
        break;
    case LineDetector::Step::Kind::Found:
        addRow(s.entry, s.entry.kindText());
        Journal->appendPlainText(QCoreApplication::translate("scan", "%1: ответило устройство %2").arg(s.format.text()).arg(s.number));
        break;
    default:
        break;
    }
    if (detector_->done()) {
        finishDetect();
        return;
    }
    stepper_.start();
}

void ScanWindow::finishDetect()
{
    // The result is read before the detector is destroyed, because destroying it restores the
    // port's timing.
    const bool found = detector_->found();
    const LineFormat f = detector_->result();
    detector_.reset();
    setRunning(false);
    Progress->setValue(Progress->maximum());
    link::TComPortClass &port = *ctx_.port;
    bool apply = false;
    if (found) {
        State->setText(QCoreApplication::translate("scan", "Найдены настройки: %1").arg(f.text()));
        apply = ctx_.msg->askYesNo(QCoreApplication::translate("scan", "Настройки линии: %1.\nПрименить их?").arg(f.text()), caption());
    } else {
        State->setText(QCoreApplication::translate("scan", "Настройки не найдены"));
        ctx_.msg->warning(QCoreApplication::translate("scan", "Ни при одной настройке не ответило ни одно устройство"));
    }
    // The earlier settings come back in every case; when applied, only speed, parity and stop bits
    // are replaced, for example with 19200, O, 1.
    port.PortSettings = before_;
    if (apply) {
        port.PortSettings.Baud = QString::number(f.baud);
        port.PortSettings.Parity = f.parityLetter();
        port.PortSettings.StopBits = QString::number(f.stopBits);
    }
    // The port is reopened with the chosen settings, or with the old ones if it was open before;
    // when declined or not found and the port was closed before, it is closed again.
    if (apply || portWasOpen_) {
        if (port.OpenPort() != 0)
            port.ReportStatus(0, link::Status::CannotOpen);
    } else {
        port.ClosePort();
    }
    // The callback runs after the new settings are stored and the port has been reopened.
    if (apply && onSettingsApplied)
        onSettingsApplied(f);
}

void ScanWindow::ChooseRow(int row)
{
    // No choice is made while a scan or detection runs, or for a row without a number item.
    if (Running() || row < 0 || row >= Found->rowCount() || !Found->item(row, 0))
        return;
    chosen_ = Found->item(row, 0)->data(Qt::UserRole).toInt();
    done(dialogs::kResultOk);
}

void ScanWindow::keyPressEvent(QKeyEvent *event)
{
    // Enter with a current row chooses that row; other keys, including Escape, go to QDialog.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && Found->currentRow() >= 0) {
        ChooseRow(Found->currentRow());
        return;
    }
    QDialog::keyPressEvent(event);
}

void ScanWindow::done(int result)
{
    // Closing through done() stops work in progress first, so the port's settings are given back
    // before the dialog closes.
    if (Running())
        StopClick();
    QDialog::done(result);
}

} // namespace zelt::scan
