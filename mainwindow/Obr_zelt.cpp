// The main window: construction, the control references of the database, the polling
// timer, closing, and the rule that one command runs at a time.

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

// ---- commands -----------------------------------------------------------------------

TForm1::CommandScope::CommandScope(TForm1 &w) : w_(w)
{
    if (w_.commandDepth_++ == 0 && w_.queue_)
        w_.lineHold_ = std::make_unique<linequeue::LineQueue::Hold>(w_.queue_.get());
}

TForm1::CommandScope::~CommandScope()
{
    if (w_.commandDepth_ == 1 && w_.status_)
        w_.status_->Refresh(); // the command may have opened the port, logged in, chosen a device
    if (w_.commandDepth_ == 1)
        w_.lineHold_.reset(); // the line's queued polling may go on
    if (--w_.commandDepth_ == 0 && w_.closePending_) {
        // Close once the handler has returned to the event loop, never inside it.
        QTimer::singleShot(0, &w_, [w = &w_] {
            if (w->closePending_ && w->commandDepth_ == 0)
                w->close();
        });
    }
}

void TForm1::userCommand(const std::function<void()> &handler)
{
    // Input is held while a command waits on the line; anything that still slips through
    // (a queued shortcut) must not start a second command inside the first.
    if (commandDepth_ > 0 || closing_)
        return;
    handler();
}

void TForm1::requestClose()
{
    closePending_ = true;
    if (commandDepth_ == 0) {
        QTimer::singleShot(0, this, [this] {
            if (closePending_ && commandDepth_ == 0)
                close();
        });
    }
}

void TForm1::connectHandlers()
{
    connect(AInPort, &QAction::triggered, this, [this] { userCommand([this] { InPortClick(); }); });
    connect(AOutPort, &QAction::triggered, this, [this] { userCommand([this] { OutPortClick(); }); });
    connect(APort, &QAction::triggered, this, [this] { userCommand([this] { PortClick(); }); });
    connect(AParol, &QAction::triggered, this, [this] { userCommand([this] { N1ParolClick(); }); });
    connect(ACreatFile, &QAction::triggered, this, [this] { userCommand([this] { CreatFileClick(); }); });
    connect(AOpenFile, &QAction::triggered, this, [this] { userCommand([this] { OpenFileClick(); }); });
    connect(ASaveFile, &QAction::triggered, this, [this] { userCommand([this] { SaveFileClick(); }); });
    // Opening the top-level "Пароль" menu already runs the password change; it runs once
    // the menu has opened, not inside the menu's own show.
    connect(Parol, &QMenu::aboutToShow, this, [this] {
        QTimer::singleShot(0, this, [this] { userCommand([this] { N1ParolClick(); }); });
    });

    connectWatchHandlers();

    connect(BtnPuskTimer, &QPushButton::clicked, this, [this] { userCommand([this] { BtnPuskTimerClick(); }); });
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);

    // Only the user's choice runs a combo box's handler; selections from the program
    // do not emit `activated`.
    connect(CBoxUstr, &QComboBox::activated, this, [this] { userCommand([this] { CBoxUstrClick(); }); });
    connect(CBoxUstrZ, &QComboBox::activated, this, [this] { userCommand([this] { CBoxUstrZClick(); }); });
    connect(CBoxRazmChange, &QComboBox::activated, this, [this] { userCommand([this] { CBoxRazmChangeClick(); }); });
    connect(ButRazm, &QPushButton::clicked, this, [this] { userCommand([this] { ButRazmClick(); }); });
    connect(ButDefault, &QPushButton::clicked, this, [this] { userCommand([this] { ButDefaultClick(); }); });

    for (int n = 1; n <= db::ModuleCount; ++n) {
        QPushButton *prg = Prg(n);
        connect(prg, &QPushButton::clicked, this, [this, prg] { userCommand([this, prg] { Prog_ZELTClick(prg); }); });
    }
}

// ---- start -------------------------------------------------------------------------

void TForm1::FormCreate()
{
    // The neutral background of the value labels is the system's tooltip colour.
    ProgZELT.InfoBackground = dialogs::fromQColor(QToolTip::palette().color(QPalette::Inactive, QPalette::ToolTipBase));

    labelViews_.clear();
    panelViews_.clear();
    auto label = [this](const QString &name) -> db::ILabelView * {
        auto *l = findChild<QLabel *>(name);
        if (!l)
            return nullptr;
        labelViews_.push_back(std::make_unique<dialogs::LabelView>(l));
        return labelViews_.back().get();
    };
    for (int m = 1; m <= db::ModuleCount; ++m) {
        const int i = m - 1;
        panelViews_.push_back(std::make_unique<dialogs::PanelView>(Panel(m)));
        ProgZELT.PanelRef[i] = panelViews_.back().get();
        ProgZELT.ModRef[i] = label(QStringLiteral("Mod%1").arg(m));
        ProgZELT.TipModRef[i] = label(QStringLiteral("TipMod%1").arg(m));
        ProgZELT.PrgRef[i] = Prg(m);
        for (int j = 1; j <= db::InputsPerModule; ++j) {
            const int k = i * db::InputsPerModule + (j - 1);
            const QString suffix = QStringLiteral("%1M%2").arg(j).arg(m);
            ProgZELT.VRef[k] = label(QStringLiteral("V") + suffix);
            ProgZELT.NVRef[k] = label(QStringLiteral("NV") + suffix);
            ProgZELT.RVRef[k] = label(QStringLiteral("RV") + suffix);
            ProgZELT.KVRef[k] = label(QStringLiteral("KV") + suffix);
            ProgZELT.AVRef[k] = label(QStringLiteral("AV") + suffix);
        }
        ProgZELT.BlokRead[i] = 0;
    }
    razmDefView_ = std::make_unique<dialogs::ComboView>(CBoxRazmDef);
    razmChangeView_ = std::make_unique<dialogs::ComboView>(CBoxRazmChange);

    SelectDevice(0);
    ServClass.NUstr = CBoxUstr->currentText().toInt() - 1;
    SelectDeviceZ(0);
    ServClass.NUstrZ = 0;
}

void TForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (shownOnce_)
        return;
    shownOnce_ = true;
    // The log-in runs once the window is on the screen, from the event loop.
    QTimer::singleShot(0, this, [this] { loginWhenPlaced(); });
}

// ---- polling timer -------------------------------------------------------------------

int TForm1::pollingInterval() const
{
    bool ok = false;
    const int ms = FormNastr && FormNastr->Interval_T ? FormNastr->Interval_T->currentText().toInt(&ok) : 0;
    return ok && ms > 0 ? ms : 3000;
}

void TForm1::BtnPuskTimerClick()
{
    const CommandScope scope(*this);
    Timer1->setInterval(pollingInterval());
    if (Timer1->isActive())
        Timer1->stop();
    else
        Timer1->start();
    ErrReports = ErrReports ? 0 : 1;
    Label1->setVisible(Label1->isHidden());
}

void TForm1::Timer1Timer()
{
    // A tick that falls while a command runs (or the line is busy) is skipped, never run
    // inside it.
    if (commandDepth_ > 0 || ComPortClass.IsBusy() || closing_ || pollQueued_)
        return;
    // The read is a turn of the line's queue: at once when the line is free, else after the
    // transaction in flight (the overview's polling shares the line).
    pollQueued_ = true;
    queue_->RunNow(linequeue::Priority::Poll, this, [this] {
        pollQueued_ = false;
        if (commandDepth_ > 0 || closing_)
            return;
        const CommandScope scope(*this);
        ProgZELT.CiklRead = 1;
        InPortClick();
    });
}

void TForm1::StopTimer()
{
    if (Timer1->isActive())
        BtnPuskTimerClick();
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

// ---- helpers ----------------------------------------------------------------------

void TForm1::SelectDevice(int index)
{
    const QSignalBlocker block(CBoxUstr);
    CBoxUstr->setCurrentIndex(index >= 0 && index < CBoxUstr->count() ? index : 0);
}

void TForm1::SelectDeviceZ(int index)
{
    const QSignalBlocker block(CBoxUstrZ);
    CBoxUstrZ->setCurrentIndex(index >= 0 && index < CBoxUstrZ->count() ? index : 0);
}

void TForm1::SetRazmEditorEnabled(bool enabled)
{
    GBoxRazm->setEnabled(enabled);
    ButRazm->setEnabled(enabled);
    CBoxRazmChange->setEnabled(enabled);
    ButDefault->setEnabled(enabled);
}

db::IItemListView &TForm1::RazmDefList()
{
    return *razmDefView_;
}

db::IItemListView &TForm1::RazmChangeList()
{
    return *razmChangeView_;
}

QFrame *TForm1::Panel(int n) const
{
    return PanelMain ? PanelMain->findChild<QFrame *>(QStringLiteral("Panel%1").arg(n)) : nullptr;
}

QPushButton *TForm1::Prg(int n) const
{
    return PanelMain ? PanelMain->findChild<QPushButton *>(QStringLiteral("Prg%1").arg(n)) : nullptr;
}

} // namespace zelt::ui
