// The log-in check when the window is first shown, and the password change.

#include "Obr_zelt.h"

#include "Obrpar_mb.h"
#include "ParolFile.h"

#include <QLabel>
#include <QLineEdit>
#include <QCoreApplication>

namespace zelt::ui {

// Runs the log-in. It resets both access flags, takes over an old password file, then shows the
// password dialog until it returns Yes or the user gives up. Full access (Dostup 1) is granted
// only when the typed text matches the stored number or, when no file exists, the built-in
// password.
void TForm1::FormShow()
{
    const CommandScope scope(*this);
    db::TProgZELTClass &db = ProgZELT;
    // Both flags start at 0, so a cancelled or unmatched log-in leaves Dostup at 0.
    db.Dostup = 0;
    db.ParolChange = 0;
    // The migration runs before Load, so a file copied from the old place is the one read.
    takeOverOldParolFile();
    const dialogs::TParolFile::Stored stored = parolFile_->Load();
    if (stored.kind == dialogs::TParolFile::Stored::Refused)
        Ctx.msg->warning(QCoreApplication::translate("mainwindow",
                                                     "Файл пароля не читается: %1\n"
                                                     "Полный доступ невозможен, пока на его месте не будет обычного файла")
                             .arg(stored.why));
    // The dialog repeats while the user answers Retry; any other answer closes the window.
    for (;;) {
        const int result = Ctx.runner->exec(*FPSW);
        if (result == dialogs::kResultYes)
            break;
        const link::MsgAnswer a = Ctx.msg->show({QCoreApplication::translate("mainwindow", "Введенный пароль неверен"), QCoreApplication::translate("mainwindow", "Ошибка"),
                                                 link::MsgIcon::Error, link::MsgButtons::RetryCancel,
                                                 link::MsgAnswer::Retry});
        if (a != link::MsgAnswer::Retry) {
            close(); // happens once this handler has ended
            return;
        }
    }

    // An empty entry leaves Dostup at 0.
    const QString typed = FPSW->Edit1->text();
    if (typed.isEmpty())
        return;
    // A refused password file opens full access to nobody.
    const dialogs::TParolFile::Stored now = parolFile_->Load();
    // The file is loaded again after the dialog. A Refused result matches neither branch. The
    // match is textual: with 1234 stored, "1234" grants access but "01234" does not.
    if (now.kind == dialogs::TParolFile::Stored::Number) {
        if (typed == QString::number(now.value))
            db.Dostup = 1;
    } else if (now.kind == dialogs::TParolFile::Stored::None && typed == parolFile_->BuiltInPassword()) {
        db.Dostup = 1;
    }
}

// Tells the user how moving the file from ParolOldDir ended; Nothing shows no message.
void TForm1::takeOverOldParolFile()
{
    const dialogs::TParolFile::Migration m = parolFile_->MigrateFrom(ParolOldDir);
    switch (m.kind) {
    case dialogs::TParolFile::Migration::Copied:
        Ctx.msg->information(QCoreApplication::translate("mainwindow",
                                                         "Файл пароля %1 скопирован в %2.\nДальше действует только он.")
                                 .arg(m.from, parolFile_->FilePath()),
                             QCoreApplication::translate("mainwindow", "Подтверждение"));
        break;
    case dialogs::TParolFile::Migration::Failed:
        Ctx.msg->warning(QCoreApplication::translate("mainwindow", "Файл пароля %1 не удается скопировать в %2: %3")
                             .arg(m.from, parolFile_->FilePath(), m.why));
        break;
    case dialogs::TParolFile::Migration::Nothing: break;
    }
}

// Needs Dostup 1. ParolChange becomes 1 only after the user confirms, and it stays 1 after the
// dialog.
void TForm1::N1ParolClick()
{
    const CommandScope scope(*this);
    db::TProgZELTClass &db = ProgZELT;
    if (db.Dostup != 1) {
        Ctx.msg->warning(QCoreApplication::translate("mainwindow", "Ваш уровень доступа не позволяет\nменять пароль"));
        return;
    }
    // Reset first, so a declined question leaves it at 0.
    db.ParolChange = 0;
    if (!Ctx.msg->askYesNo(QCoreApplication::translate("mainwindow", "Будете менять пароль?"), QCoreApplication::translate("mainwindow", "Подтвердите замену пароля")))
        return;
    db.ParolChange = 1;
    // Change mode holds for this one exec and is switched off whatever the dialog returned.
    FPSW->SetChange(true);
    Ctx.runner->exec(*FPSW);
    // The change is over either way; the next opening of the dialog is a log-in again.
    FPSW->SetChange(false);
}

} // namespace zelt::ui
