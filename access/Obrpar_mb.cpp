/*
 * A Qt dialog that asks for a numeric password, either to log in or to set a new one. The
 * constructor builds the widgets, and SetChange switches between one field (log-in) and two fields
 * (change). Key presses in both fields pass through eventFilter, which turns them into virtual-key
 * codes for keyDown. Every way of closing ends in done, which ignores its argument and returns
 * FormClose's verdict. FormClose takes the mode from the shared db.ParolChange flag, not from
 * SetChange, so the caller must keep the two in agreement.
 */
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
#include <QVBoxLayout>

namespace zelt::dialogs {

namespace {

QLineEdit *passwordField(const QString &name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    // Five characters hold the largest password, 65535.
    e->setMaxLength(5);
    e->setEchoMode(QLineEdit::Password);
    e->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
    e->setToolTip(QCoreApplication::translate("dialogs", "Введите пароль и нажмите <Enter>"));
    QFont ef = e->font();
    ef.setBold(true);
    e->setFont(ef);
    // Pasting goes around the key filter; only digits may land in the field.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), e));
    return e;
}

} // namespace

TFPSW::TFPSW(AppContext &ctx, TParolFile &parol, QWidget *parent) : QDialog(parent), ctx_(ctx), parol_(parol)
{
    setObjectName(QStringLiteral("FPSW"));
    // A short caption: the window manager cuts long ones; the body says what is asked.
    setWindowTitle(QCoreApplication::translate("dialogs", "Пароль"));
    setToolTip(QCoreApplication::translate("dialogs", "Введите пароль и нажмите <Enter>"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Label1 = new QLabel(QCoreApplication::translate("dialogs", "Внимание! Замена пароля!"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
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

    Prompt = new QLabel(this);
    Prompt->setObjectName(QStringLiteral("Prompt"));
    Prompt->setTextFormat(Qt::PlainText); // "<Enter>" is no markup
    Edit1 = passwordField(QStringLiteral("Edit1"), this);
    Prompt->setBuddy(Edit1);
    Label2 = new QLabel(QCoreApplication::translate("dialogs", "Повторите новый пароль:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setTextFormat(Qt::PlainText);
    Edit2 = passwordField(QStringLiteral("Edit2"), this);
    Label2->setBuddy(Edit2);

    auto *layout = new QVBoxLayout(this);
    // The dialog takes its widgets' size and shrinks or grows again whenever SetChange hides or
    // shows Label2 and Edit2.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(Label1);
    layout->addWidget(Prompt);
    layout->addWidget(Edit1);
    layout->addWidget(Label2);
    layout->addWidget(Edit2);
    // Sized for about 30 digit widths, so the masked entry never scrolls.
    Edit1->setMinimumWidth(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 30);
    // Both fields are filtered, so every key press reaches keyDown before the field sees it.
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);
    // Starts in log-in mode; this also empties both fields and focuses Edit1.
    SetChange(false);
}

void TFPSW::SetChange(bool change)
{
    Label1->setVisible(change);
    Prompt->setText(change ? QCoreApplication::translate("dialogs", "Новый пароль (число от 0 до 65535):")
                           : QCoreApplication::translate("dialogs", "Введите пароль и нажмите <Enter>\n(пустой пароль - только просмотр):"));
    Label2->setVisible(change);
    Edit2->setVisible(change);
    // Both fields are emptied on every switch, so an entry never carries over from one mode to the
    // other.
    Edit1->clear();
    Edit2->clear();
    Edit1->setFocus(Qt::OtherFocusReason);
}

void TFPSW::showEvent(QShowEvent *event)
{
    // Only non-spontaneous shows, those the program asks for, are centred; show events coming from
    // the window system leave the position alone.
    QDialog::showEvent(event);
    if (!event->spontaneous())
        CentreOver(this, parentWidget());
}

bool TFPSW::Edit1KeyDown(int key)
{
    return keyDown(Edit1, key);
}

bool TFPSW::keyDown(QLineEdit *field, int key)
{
    // True lets the key through to the field; false swallows it.
    if (db::isDigitKey(key) || db::isEditingKey(key))
        return true;
    if (key == db::vk::Return) {
        // A new password is typed twice: Enter in the first field goes on to the second.
        if (field == Edit1 && !Edit2->isHidden()) {
            Edit2->setFocus(Qt::OtherFocusReason);
            return false;
        }
        // The argument does not matter; done replaces it with FormClose's result.
        done(kResultCancel); // the close handler decides the result
        return false;
    }
    // Only the field that got the key is emptied; the other keeps its entry.
    ctx_.msg->plain(QCoreApplication::translate("dialogs", "Пароль - цифровой"));
    ctx_.msg->beep();
    field->clear();
    return false;
}

bool TFPSW::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == Edit1 || watched == Edit2) && event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const bool shift = k->modifiers() & Qt::ShiftModifier;
        const bool keypad = k->modifiers() & Qt::KeypadModifier;
        int key = 0;
        // The main Return key and the keypad Enter both map to the same virtual key.
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            key = db::vk::Return;
        else
            key = db::virtualKeyFromQt(k->key(), shift, keypad);
        // keyDown says whether the key may pass, while an event filter returns true to swallow,
        // hence the negation.
        return !keyDown(static_cast<QLineEdit *>(watched), key);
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
        // The match is textual: with 1234 stored, Expected gives "1234", so "01234" is refused. An
        // empty entry is always accepted.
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
    // The validator allows only digits, but five of them can still go too high: "70000" parses
    // fine and is refused here.
    if (!ok || value > 65535) {
        ctx_.msg->plain(QCoreApplication::translate("dialogs", "Введите число не более 65535"));
        ctx_.msg->plain(QCoreApplication::translate("dialogs", "Пароль не заменен"));
        Edit1->clear();
        return kResultCancel;
    }
    // A typo must not lock the engineer out: the second entry has to match.
    if (Edit2->text() != typed) {
        ctx_.msg->plain(QCoreApplication::translate("dialogs", "Пароли не совпадают"));
        ctx_.msg->plain(QCoreApplication::translate("dialogs", "Пароль не заменен"));
        Edit1->clear();
        Edit2->clear();
        return kResultCancel;
    }
    QString why;
    // value is at most 65535 here, so it fits in 16 bits.
    if (!parol_.Write(static_cast<quint16>(value), &why)) {
        // A link or a special file in its place is refused, never written through: say so.
        const db::FileKind kind = db::fileKindOf(parol_.FilePath());
        const bool refused = kind == db::FileKind::SymLink || kind == db::FileKind::Other;
        ctx_.msg->plain(QCoreApplication::translate("dialogs", "Файл не удается создать")
                        + (refused ? QLatin1Char('\n') + why : QString()));
        return kResultCancel;
    }
    ctx_.msg->plain(QCoreApplication::translate("dialogs", "Пароль заменен!"));
    // The change flag is cleared only after a successful write. Every change-mode exit returns
    // Cancel, including success.
    db.ParolChange = 0;
    return kResultCancel;
}

} // namespace zelt::dialogs
