// The main window's rule that one command runs at a time, and the handlers of its menu,
// tool bar and panels.

#include "Obr_zelt.h"

#include "StatusLine.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

namespace zelt::ui {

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

} // namespace zelt::ui
