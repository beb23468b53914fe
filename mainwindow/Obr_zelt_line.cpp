// The whole line from the main window: its queue, the watcher that polls the devices of the
// line, the history file, the windows "Обзор линии" (Ctrl+L) and "Журнал событий" (Ctrl+J),
// and the count of unacknowledged alarms in the status bar.

#include "Obr_zelt.h"

#include "Backups.h"
#include "DeviceList.h"
#include "HistoryStore.h"
#include "JournalWindow.h"
#include "LineWatcher.h"
#include "OverviewWindow.h"
#include "ParolFile.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QStatusBar>
#include <QUrl>

namespace zelt::ui {

namespace {

// Key of the per-port device list in the settings file; the trimmed port name is percent-encoded,
// so "/dev/ttyS0" becomes "overview/devices-%2Fdev%2FttyS0" and QSettings does not read its
// slashes as subgroups.
QString devicesKey(const QString &port)
{
    return QStringLiteral("overview/devices-") + QString::fromLatin1(QUrl::toPercentEncoding(port.trimmed()));
}

} // namespace

void TForm1::setupLine()
{
    // The queue works over ComPortClass and is owned by queue_ until teardownLine; the watcher and
    // the history store are children of the window.
    queue_ = std::make_unique<linequeue::LineQueue>(ComPortClass);
    watcher_ = new linewatch::LineWatcher(*queue_, this);
    history_ = new history::HistoryStore(this);
    connect(watcher_, &linewatch::LineWatcher::Harvest, this, &TForm1::lineHarvest);
    connect(history_, &history::HistoryStore::Failed, this, [this](const QString &message) { Ctx.msg->warning(message); });
    connect(history_, &history::HistoryStore::Resumed, this, &TForm1::showAlarmCount);
}

void TForm1::teardownLine()
{
    // The windows and the watcher use the queue, the queue the exchange object: in that order.
    delete overviewWindow_;
    overviewWindow_ = nullptr;
    delete journalWindow_;
    journalWindow_ = nullptr;
    delete watcher_;
    watcher_ = nullptr;
    lineHold_.reset();
    queue_.reset();
}

void TForm1::buildLineActions()
{
    AOverview = new QAction(QCoreApplication::translate("mainwindow", "Обзор линии"), this);
    AOverview->setObjectName(QStringLiteral("AOverview"));
    AOverview->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    addAction(AOverview);
    AJournal = new QAction(QCoreApplication::translate("mainwindow", "Журнал событий"), this);
    AJournal->setObjectName(QStringLiteral("AJournal"));
    AJournal->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_J));
    addAction(AJournal);
    N2Port->addAction(AOverview);
    N2Port->addAction(AJournal);
    // Opening a window starts no exchange: these work while a command runs too.
    connect(AOverview, &QAction::triggered, this, &TForm1::OverviewClick);
    connect(AJournal, &QAction::triggered, this, &TForm1::JournalClick);
}

QList<int> TForm1::LineDevices() const
{
    // Reads the list stored under the port now set in ComPortClass, so each port keeps its own
    // list of device numbers.
    const QSettings s(parolFile_->SettingsPath(), QSettings::IniFormat);
    QList<int> numbers;
    linewatch::ParseDeviceList(s.value(devicesKey(ComPortClass.PortSettings.PortName)).toString(), &numbers);
    return numbers;
}

void TForm1::SetLineDevices(const QList<int> &numbers)
{
    QSettings s(parolFile_->SettingsPath(), QSettings::IniFormat);
    s.setValue(devicesKey(ComPortClass.PortSettings.PortName), linewatch::DeviceListText(numbers));
    // The list is always stored, but a running watcher is handed it only when it differs, so
    // storing the same list again does not reset polling.
    if (!watcher_->Running() || numbers != watcher_->Devices()) {
        watcher_->SetDevices(numbers);
        if (overviewWindow_)
            overviewWindow_->SetDevices(numbers);
    }
}

QList<int> TForm1::TrendInputs() const
{
    const QSettings s(parolFile_->SettingsPath(), QSettings::IniFormat);
    QList<int> keys;
    // Empty entries, entries that are not numbers (toInt gives 0) and entries outside 111..3186
    // are dropped: "111, abc,5000" yields only 111.
    for (const QString &k : s.value(QStringLiteral("trends/inputs")).toString().split(u',', Qt::SkipEmptyParts)) {
        const int key = k.trimmed().toInt();
        if (key >= 111 && key <= 3186)
            keys << key;
    }
    return keys;
}

void TForm1::SetTrendInputs(const std::set<int> &keys)
{
    QStringList list;
    // A std::set is ascending and has no duplicates, so {212, 111} is stored as "111,212".
    for (const int k : keys)
        list << QString::number(k);
    QSettings s(parolFile_->SettingsPath(), QSettings::IniFormat);
    s.setValue(QStringLiteral("trends/inputs"), list.join(u','));
}

void TForm1::OverviewClick()
{
    // The window and its RunningChanged connection are made only once; later calls just refresh
    // the list and raise the window.
    if (!overviewWindow_) {
        overviewWindow_ = new overview::OverviewWindow(*watcher_, this);
        overviewWindow_->onOpenDevice = [this](int number) { OpenDeviceFromOverview(number); };
        overviewWindow_->onDevicesChanged = [this](const QList<int> &numbers) { SetLineDevices(numbers); };
        overviewWindow_->onError = [this](const QString &text) { Ctx.msg->warning(text); };
        connect(watcher_, &linewatch::LineWatcher::RunningChanged, this, [this](bool running) {
            if (running)
                watcher_->SetLineName(ComPortClass.PortSettings.PortName);
        });
    }
    // Only a stopped watcher takes the stored list; an empty stored list leaves the watcher's
    // current devices unchanged.
    if (!watcher_->Running()) {
        const QList<int> remembered = LineDevices();
        if (!remembered.isEmpty() && remembered != watcher_->Devices())
            watcher_->SetDevices(remembered);
        overviewWindow_->SetDevices(watcher_->Devices());
    }
    overviewWindow_->show();
    overviewWindow_->raise();
    overviewWindow_->activateWindow();
}

void TForm1::JournalClick()
{
    // History must be open before the journal window is built over history_.
    EnsureHistory();
    if (!journalWindow_) {
        journalWindow_ = new journal::JournalWindow(*history_, Ctx, this);
        connect(journalWindow_, &journal::JournalWindow::Acknowledged, this, &TForm1::showAlarmCount);
    }
    // The journal is refreshed on every open, not only on the first one.
    journalWindow_->Refresh();
    journalWindow_->show();
    journalWindow_->raise();
    journalWindow_->activateWindow();
}

void TForm1::OpenDeviceFromOverview(int number)
{
    raise();
    activateWindow();
    userCommand([this, number] {
        // Overview numbers count from 1 while SelectDevice takes a 0-based index: device 5 becomes
        // index 4.
        SelectDevice(number - 1);
        CBoxUstrClick(); // as if chosen in "Устр. №"
        InPortClick();
    });
}

void TForm1::EnsureHistory()
{
    if (historyTried_)
        return;
    // Set before Open, so a failed open is not retried by later calls and its warning appears only
    // once per run.
    historyTried_ = true;
    QString why;
    if (!history_->Open(history::HistoryStore::DefaultPath(), history::HistoryStore::Mode::ReadWrite, &why))
        Ctx.msg->warning(QCoreApplication::translate("mainwindow",
                                                     "История значений и журнал событий отключены: %1.\n"
                                                     "Опрос продолжается; запись возобновится сама, когда файл снова можно будет записать.")
                             .arg(why));
    else if (!history_->MovedAside().isEmpty())
        Ctx.msg->warning(QCoreApplication::translate("mainwindow", "Файл истории был поврежден и сохранен как %1; начат новый.")
                             .arg(history_->MovedAside()));
}

void TForm1::lineHarvest(const linewatch::CycleData &harvest)
{
    EnsureHistory();
    // A copy, so that events with no line can get the current port name before they are written.
    std::vector<history::JournalEvent> events = harvest.events;
    for (history::JournalEvent &e : events)
        if (e.line.isEmpty())
            e.line = ComPortClass.PortSettings.PortName;
    history_->WriteCycle(harvest.samples, events, harvest.inputs);
    if (!events.empty())
        showAlarmCount();
}

void TForm1::showAlarmCount()
{
    const int n = history_->UnackedAlarms();
    // The label is made only when the first count above zero arrives; after that it stays and
    // shows 0 without the red colour.
    if (!AlarmCount) {
        if (n == 0)
            return;
        AlarmCount = new QLabel(this);
        AlarmCount->setObjectName(QStringLiteral("AlarmCount"));
        // First on the left, where the window keeps room for it (StatusLine::MinimumWidth);
        // the exchange text beside it gives way.
        statusBar()->insertWidget(0, AlarmCount);
    }
    // Short in the status bar (it must fit a laptop screen), the whole phrase in the tooltip.
    AlarmCount->setText(QCoreApplication::translate("mainwindow", "тревоги: %1").arg(n));
    AlarmCount->setToolTip(QCoreApplication::translate("mainwindow", "неквитированных тревог: %1").arg(n));
    // The whole text, never cut by the other fields of the status bar.
    AlarmCount->setMinimumWidth(AlarmCount->fontMetrics().horizontalAdvance(AlarmCount->text()) + 12);
    AlarmCount->setStyleSheet(n > 0 ? QStringLiteral("color: #c00000") : QString());
}

} // namespace zelt::ui
