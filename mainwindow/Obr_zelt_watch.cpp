// Watching the line from the main window: the traffic monitor (Ctrl+M), the CSV log of
// polled values and the trend window, and picking a trend input by a click on its value
// field in the module panels.

#include "Obr_zelt.h"

#include "CsvValueLog.h"
#include "LineWatcher.h"
#include "FrameTableModel.h"
#include "MonitorWindow.h"
#include "PolledValues.h"
#include "TrendWindow.h"

#include <QCoreApplication>
#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace zelt::ui {

namespace {

// A click on a value field of a module panel puts that input on the trend chart.
class ValueClickFilter final : public QObject {
public:
    ValueClickFilter(TForm1 &w, int module, int input) : QObject(&w), w_(w), module_(module), input_(input) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton && !w_.CommandRunning()) {
            w_.PickTrendInput(module_, input_);
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TForm1 &w_;
    int module_;
    int input_;
};

} // namespace

void TForm1::buildWatchActions()
{
    AValueLog = new QAction(QCoreApplication::translate("mainwindow", "Запись значений в файл..."), this);
    AValueLog->setObjectName(QStringLiteral("AValueLog"));
    AValueLog->setCheckable(true);
    AValueLog->setStatusTip(QCoreApplication::translate("mainwindow", "Каждое чтение значений записывается в файл CSV (UTF-8)"));
    addAction(AValueLog);
    AMonitor = new QAction(QCoreApplication::translate("mainwindow", "Монитор обмена"), this);
    AMonitor->setObjectName(QStringLiteral("AMonitor"));
    AMonitor->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_M));
    addAction(AMonitor);
    ATrends = new QAction(QCoreApplication::translate("mainwindow", "Тренды"), this);
    ATrends->setObjectName(QStringLiteral("ATrends"));
    ATrends->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    addAction(ATrends);
}

void TForm1::connectWatchHandlers()
{
    // Opening a window starts no exchange: these work while a command runs too.
    connect(AMonitor, &QAction::triggered, this, &TForm1::MonitorClick);
    connect(ATrends, &QAction::triggered, this, &TForm1::TrendsClick);
    connect(AValueLog, &QAction::triggered, this, [this] {
        // The check mark follows the log, not the click.
        AValueLog->setChecked(ValueLogActive());
        userCommand([this] { ValueLogClick(); });
    });
    for (int m = 1; m <= db::ModuleCount; ++m) {
        for (int j = 1; j <= db::InputsPerModule; ++j) {
            if (auto *v = PanelMain->findChild<QLabel *>(QStringLiteral("V%1M%2").arg(j).arg(m))) {
                v->installEventFilter(new ValueClickFilter(*this, m, j));
                v->setToolTip(QCoreApplication::translate("mainwindow", "Щелчок: вход на график \"Тренды\""));
            }
        }
    }
}

void TForm1::MonitorClick()
{
    if (!monitorModel_) {
        monitorModel_ = std::make_unique<monitor::FrameTableModel>();
        monitorWindow_ = new monitor::MonitorWindow(*monitorModel_, *Ctx.files, *Ctx.msg, this);
        // From now on every frame is recorded, also while the window is closed.
        ComPortClass.SetObserver(monitorModel_.get());
    }
    monitorWindow_->show();
    monitorWindow_->raise();
    monitorWindow_->activateWindow();
}

void TForm1::TrendsClick()
{
    if (!trendWindow_) {
        trendWindow_ = new trends::TrendWindow(*Ctx.files, *Ctx.msg, this);
        trendWindow_->SetNow([this] { return Ctx.clock->localNow(); });
        // The inputs chosen last time are shown again, with the stored last hour.
        for (const int key : TrendInputs())
            trendWindow_->SetInputShown(key, true);
        trendWindow_->onShownChanged = [this](const std::set<int> &shown) { SetTrendInputs(shown); };
        EnsureHistory();
        trendWindow_->SetHistory(&History());
    }
    trendWindow_->show();
    trendWindow_->raise();
    trendWindow_->activateWindow();
}

void TForm1::PickTrendInput(int module, int input)
{
    TrendsClick();
    trendWindow_->ToggleInput((ServClass.NUstr + 1) * 100 + module * 10 + input);
}

bool TForm1::ValueLogActive() const
{
    return valueLog_ && valueLog_->IsOpen();
}

void TForm1::ValueLogClick()
{
    const CommandScope scope(*this);
    if (ValueLogActive()) {
        const QString path = valueLog_->Path();
        valueLog_->Close();
        AValueLog->setChecked(false);
        Ctx.msg->information(QCoreApplication::translate("mainwindow", "Запись значений в файл остановлена:\n") + path);
        return;
    }
    const QString path = Ctx.files->getSaveFileName(this, QCoreApplication::translate("mainwindow", "Запись значений в файл"),
                                                    QCoreApplication::translate("mainwindow", "значения.csv"),
                                                    QCoreApplication::translate("mainwindow", "CSV, UTF-8 (*.csv);;Все файлы (*)"));
    if (path.isEmpty())
        return;
    auto log = std::make_unique<values::CsvValueLog>();
    QString why;
    if (!log->Open(path, &why)) {
        Ctx.msg->error(QCoreApplication::translate("mainwindow", "Не удалось открыть файл ") + path + QStringLiteral(": ") + why);
        return;
    }
    valueLog_ = std::move(log);
    AValueLog->setChecked(true);
}

void TForm1::ValuesRead()
{
    const int device = ServClass.NUstr + 1;
    // The line's journal and history take every read of the main window as well.
    watcher_->SetLineName(ComPortClass.PortSettings.PortName);
    watcher_->TakeRead(device, ProgZELT, Ctx.clock->localNow());
    if (!ValueLogActive() && !trendWindow_)
        return;
    const auto rows = values::PolledRows(ProgZELT, device, Ctx.clock->localNow());
    if (ValueLogActive()) {
        QString why;
        if (!valueLog_->Append(rows, &why)) {
            // A log that cannot be written is stopped once, not reported on every tick.
            const QString path = valueLog_->Path();
            valueLog_->Close();
            AValueLog->setChecked(false);
            Ctx.msg->error(QCoreApplication::translate("mainwindow", "Запись значений в файл ") + path + QCoreApplication::translate("mainwindow", " остановлена: ") + why);
        }
    }
    if (trendWindow_)
        trendWindow_->AddRead(rows);
}

} // namespace zelt::ui
