// The log-in check when the window is first shown, and the password change.

#include "Obr_zelt.h"

#include "Obrpar_mb.h"
#include "ParolFile.h"

#include <QLabel>
#include <QLineEdit>
#include <QCoreApplication>

namespace zelt::ui {

void TForm1::FormShow()
{
    const CommandScope scope(*this);
    db::TProgZELTClass &db = ProgZELT;
    db.Dostup = 0;
    db.ParolChange = 0;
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

    const QString typed = FPSW->Edit1->text();
    if (typed.isEmpty())
        return;
    if (const auto stored = parolFile_->Read()) {
        if (typed == QString::number(*stored))
            db.Dostup = 1;
    } else if (typed == parolFile_->BuiltInPassword()) {
        db.Dostup = 1;
    }
}

void TForm1::N1ParolClick()
{
    const CommandScope scope(*this);
    db::TProgZELTClass &db = ProgZELT;
    if (db.Dostup != 1) {
        Ctx.msg->warning(QCoreApplication::translate("mainwindow", "Ваш уровень доступа не позволяет\nменять пароль"));
        return;
    }
    db.ParolChange = 0;
    if (!Ctx.msg->askYesNo(QCoreApplication::translate("mainwindow", "Будете менять пароль?"), QCoreApplication::translate("mainwindow", "Подтвердите замену пароля")))
        return;
    db.ParolChange = 1;
    FPSW->Label1->show();
    FPSW->Edit1->clear();
    Ctx.runner->exec(*FPSW);
    // The change is over either way; the next opening of the dialog is a log-in again.
    FPSW->Label1->hide();
}

} // namespace zelt::ui
