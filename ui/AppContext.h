#pragma once
// Room ui: what the windows share. The application context, the Qt forms of the seams
// (message boxes, beep, file dialogs, modal showing), the widget implementations of the views,
// the fitting label and window placement. May use views, link and QtWidgets; never a window
// of a capability.
//
// What every window of the program shares: the exchange object, the device database, the
// main window's state object and the outside-world seams (messages, time, file dialogs, the
// modal showing of our own dialogs). The main window owns all of it; dialogs hold a reference.

#include "Comportclass.h"

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace zelt::db {
class TProgZELTClass;
class TServClass;
} // namespace zelt::db

namespace zelt::dialogs {

// File dialogs; an empty result means the user cancelled.
class IFileDialogs {
public:
    virtual ~IFileDialogs() = default;
    virtual QString getOpenFileName(QWidget *parent, const QString &title, const QString &preset,
                                    const QString &filter) = 0;
    virtual QString getSaveFileName(QWidget *parent, const QString &title, const QString &preset,
                                    const QString &filter) = 0;
};

// Shows one of our dialogs modally and returns its result code. Tests replace it to fill the
// dialog's controls and close it as a user would.
class IDialogRunner {
public:
    virtual ~IDialogRunner() = default;
    virtual int exec(QDialog &dialog) = 0;
};

// Result codes the dialogs use besides QDialog::Accepted (1) and Rejected (0).
inline constexpr int kResultOk = 1;
inline constexpr int kResultCancel = 2;
inline constexpr int kResultYes = 6;   // also "refused combination" of the port dialog

struct AppContext {
    link::TComPortClass *port = nullptr;
    db::TProgZELTClass *db = nullptr;
    db::TServClass *serv = nullptr;
    link::IMessenger *msg = nullptr;
    link::IClock *clock = nullptr;
    IFileDialogs *files = nullptr;
    IDialogRunner *runner = nullptr;
    // The main window's selector CBoxUstr shows device index i (selected from the program:
    // its click handler does not run).
    std::function<void(int index)> selectDevice;
};

} // namespace zelt::dialogs
