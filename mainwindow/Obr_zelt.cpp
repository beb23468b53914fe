// The main window: construction, first showing and closing.
// The commands, the polling timer and the control helpers are in Obr_zelt_*.cpp.

#include "Obr_zelt.h"

#include "CsvValueLog.h"
#include "FrameTableModel.h"
#include "MonitorWindow.h"
#include "Obrnastr.h"
#include "Obrpar_mb.h"
#include "ParolFile.h"
#include "Prog_kalibr.h"
#include "Prog_zelt.h"
#include "TrendWindow.h"
#include "StatusLine.h"
#include "WidgetViews.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolTip>
#include <QCoreApplication>

namespace zelt::ui {

TForm1::TForm1(link::ISerialLine &line, link::IClock &clock, link::IMessenger &messenger,
               dialogs::IFileDialogs &files, dialogs::IDialogRunner &runner, const QString &configDir,
               dialogs::PortListProvider portList, QWidget *parent)
    : QMainWindow(parent),
      ComPortClass(line, clock, messenger),
      ServClass(&messenger),
      parolFile_(std::make_unique<dialogs::TParolFile>(configDir)),
      portList_(std::move(portList))
{
    ParolOldDir = QDir::currentPath();
    Ctx.port = &ComPortClass;
    Ctx.db = &ProgZELT;
    Ctx.serv = &ServClass;
    Ctx.msg = &messenger;
    Ctx.clock = &clock;
    Ctx.files = &files;
    Ctx.runner = &runner;
    Ctx.selectDevice = [this](int index) { SelectDevice(index); };
    setupLine();

    // A port that goes away asks the window to close; never inside a running command.
    ComPortClass.onPortLost = [this] { requestClose(); };

    buildWindow();
    FormCreate();

    FPSW = new dialogs::TFPSW(Ctx, *parolFile_, this);
    FormPROG = new dialogs::TFormPROG(Ctx, this);
    FormPort = new dialogs::TFormPort(Ctx, portList_, this);
    FormKalibr = new dialogs::TFormKalibr(Ctx, this);
    FormNastr = new dialogs::TFormNastr(Ctx, this);
    FormPROG->SetKalibrForm(FormKalibr);
    FormPort->SetNastrForm(FormNastr);

    connectHandlers();
    buildFrame();
}

TForm1::~TForm1()
{
    teardownLine();
    ComPortClass.onPortLost = nullptr;
    ComPortClass.onLineLost = nullptr;
    ComPortClass.SetObserver(nullptr);
    // The monitor's window goes before the model it shows.
    delete monitorWindow_;
    delete trendWindow_;
    ComPortClass.onExchange = nullptr;
    Timer1->stop();
    // The dialogs refer to the members; they go first.
    delete FormNastr;
    delete FormKalibr;
    delete FormPort;
    delete FormPROG;
    delete FPSW;
    ProgZELT.PanelRef.fill(nullptr);
    ProgZELT.ModRef.fill(nullptr);
    ProgZELT.TipModRef.fill(nullptr);
    ProgZELT.VRef.fill(nullptr);
    ProgZELT.NVRef.fill(nullptr);
    ProgZELT.RVRef.fill(nullptr);
    ProgZELT.KVRef.fill(nullptr);
    ProgZELT.AVRef.fill(nullptr);
    ProgZELT.PrgRef.fill(nullptr);
}

// ---- start -------------------------------------------------------------------------

void TForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    // The log-in runs once the window is on the screen, from the event loop.
    QTimer::singleShot(0, this, [this] { loginWhenPlaced(); });
}

// ---- closing -----------------------------------------------------------------------

bool TForm1::FormCloseQuery()
{
    const CommandScope scope(*this);
    Ctx.msg->information(QCoreApplication::translate("mainwindow", "Работа закончена"), QCoreApplication::translate("mainwindow", "Подтверждение"));
    return true;
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (closing_) {
        event->accept();
        return;
    }
    if (writeProgress_) {
        // A write is under way: it stops after the module in flight, if the engineer says so,
        // and the window closes then.
        if (AskStopWrite())
            closePending_ = true;
        event->ignore();
        return;
    }
    if (commandDepth_ > 0) {
        // Asked to close inside a running command (the port went away, the log-in was
        // cancelled, the close box during a wait): close when it has ended.
        closePending_ = true;
        event->ignore();
        return;
    }
    closePending_ = false;
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    closing_ = true;
    Timer1->stop();
    event->accept();
}

} // namespace zelt::ui
