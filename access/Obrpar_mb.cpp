#include "Obrpar_mb.h"

#include "KeyCodes.h"
#include "ParolFile.h"
#include "Progzeltclass.h"
#include "RegularFile.h"
#include "WindowPlacement.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QCoreApplication>
#include <QShowEvent>

namespace zelt::dialogs {

TFPSW::TFPSW(AppContext &ctx, TParolFile &parol, QWidget *parent) : QDialog(parent), ctx_(ctx), parol_(parol)
{
    setObjectName(QStringLiteral("FPSW"));
    setWindowTitle(QCoreApplication::translate("dialogs", "Введите пароль и нажмите  <ENTER>"));
    setToolTip(QCoreApplication::translate("dialogs", "Введите пароль и нажмите <Enter>"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(303, 64);

    Label1 = new QLabel(QCoreApplication::translate("dialogs", "Внимание! Замена пароля!"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(8, 4, 287, 20);
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setAutoFillBackground(true);
    QPalette lp = Label1->palette();
    lp.setColor(QPalette::Window, QColor(255, 255, 0));
    lp.setColor(QPalette::WindowText, QColor(255, 0, 0));
    Label1->setPalette(lp);
    QFont lf = Label1->font();
    lf.setBold(true);
    Label1->setFont(lf);
    Label1->hide();

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(80, 30, 143, 26);
    Edit1->setMaxLength(5);
    Edit1->setEchoMode(QLineEdit::Password);
    Edit1->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    Edit1->setToolTip(QCoreApplication::translate("dialogs", "Введите пароль и нажмите <Enter>"));
    QFont ef = Edit1->font();
    ef.setBold(true);
    Edit1->setFont(ef);
    // Pasting goes around the key filter; only digits may land in the field.
    Edit1->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), Edit1));
    Edit1->installEventFilter(this);
}

void TFPSW::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        CentreOver(this, parentWidget());
}

bool TFPSW::Edit1KeyDown(int key)
{
    if (db::isDigitKey(key) || db::isEditingKey(key))
        return true;
    if (key == db::vk::Return) {
        done(kResultCancel); // the close handler decides the result
        return false;
    }
    ctx_.msg->plain(QCoreApplication::translate("dialogs", "Пароль - цифровой"));
    ctx_.msg->beep();
    Edit1->clear();
    return false;
}

bool TFPSW::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const bool shift = k->modifiers() & Qt::ShiftModifier;
        const bool keypad = k->modifiers() & Qt::KeypadModifier;
        int key = 0;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            key = db::vk::Return;
        else
            key = db::virtualKeyFromQt(k->key(), shift, keypad);
        return !Edit1KeyDown(key);
    }
    return QDialog::eventFilter(watched, event);
}

void TFPSW::done(int result)
{
    Q_UNUSED(result);
    QDialog::done(FormClose());
}

int TFPSW::FormClose()
{
    db::TProgZELTClass &db = *ctx_.db;
    const QString typed = Edit1->text();
    if (db.ParolChange == 0) {
        if (typed.isEmpty() || typed == parol_.Expected())
            return kResultYes;
        return kResultCancel;
    }

    if (typed.isEmpty()) {
        ctx_.msg->plain(QCoreApplication::translate("dialogs", "Будьте внимательнее при вводе"));
        ctx_.msg->plain(QCoreApplication::translate("dialogs", "Пароль не заменен"));
        return kResultCancel;
    }
    bool ok = false;
    const uint value = typed.toUInt(&ok, 10);
    if (!ok || value > 65535) {
        ctx_.msg->plain(QCoreApplication::translate("dialogs", "Введите число не более 65535"));
        ctx_.msg->plain(QCoreApplication::translate("dialogs", "Пароль не заменен"));
        Edit1->clear();
        return kResultCancel;
    }
    QString why;
    if (!parol_.Write(static_cast<quint16>(value), &why)) {
        // A link or a special file in its place is refused, never written through: say so.
        const db::FileKind kind = db::fileKindOf(parol_.FilePath());
        const bool refused = kind == db::FileKind::SymLink || kind == db::FileKind::Other;
        ctx_.msg->plain(QCoreApplication::translate("dialogs", "Файл не удается создать")
                        + (refused ? QLatin1Char('\n') + why : QString()));
        return kResultCancel;
    }
    ctx_.msg->plain(QCoreApplication::translate("dialogs", "Пароль заменен!"));
    db.ParolChange = 0;
    return kResultCancel;
}

} // namespace zelt::dialogs
