#include "QtSeams.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace zelt::dialogs {

using link::MsgAnswer;
using link::MsgButtons;
using link::MsgIcon;

namespace {

QMessageBox::StandardButton toButton(MsgAnswer a)
{
    switch (a) {
    case MsgAnswer::Ok: return QMessageBox::Ok;
    case MsgAnswer::Yes: return QMessageBox::Yes;
    case MsgAnswer::No: return QMessageBox::No;
    case MsgAnswer::Cancel: return QMessageBox::Cancel;
    case MsgAnswer::Retry: return QMessageBox::Retry;
    }
    return QMessageBox::Ok;
}

MsgAnswer fromButton(int b)
{
    switch (b) {
    case QMessageBox::Yes: return MsgAnswer::Yes;
    case QMessageBox::No: return MsgAnswer::No;
    case QMessageBox::Cancel: return MsgAnswer::Cancel;
    case QMessageBox::Retry: return MsgAnswer::Retry;
    default: return MsgAnswer::Ok;
    }
}

// Swallows the user's clicks and keys while held events are let through.
class InputDropper final : public QObject {
protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
        }
    }
};

// While a command waits on the line, the window system holds the user's input, and X11
// counts the close box among it. A box shown at the end of the command blocks the main
// window, and a close that reaches a blocked window is dropped: the close box would be lost.
// So what is held is let through first, while no box blocks anything; the close reaches
// the window (which closes once the command is over), and the clicks and keys are dropped,
// as the box would have dropped them.
void deliverHeldCloseRequests()
{
    if (!QCoreApplication::instance())
        return;
    InputDropper dropper;
    QCoreApplication::instance()->installEventFilter(&dropper);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::instance()->removeEventFilter(&dropper);
}

} // namespace

MsgAnswer QtMessenger::show(const link::Message &m)
{
    deliverHeldCloseRequests();
    // Task-modal: no owner window, modal over all of the program's windows.
    QMessageBox box;
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(m.caption);
    // Messages quote texts of a device or a file (a field's text, a file name): never markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(m.text);
    switch (m.icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    switch (m.buttons) {
    case MsgButtons::Ok: buttons = QMessageBox::Ok; break;
    case MsgButtons::YesNo: buttons = QMessageBox::Yes | QMessageBox::No; break;
    case MsgButtons::YesNoCancel: buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case MsgButtons::RetryCancel: buttons = QMessageBox::Retry | QMessageBox::Cancel; break;
    }
    box.setStandardButtons(buttons);
    const auto caption = [&box](QMessageBox::StandardButton b, const QString &text) {
        if (!text.isEmpty() && box.button(b))
            box.button(b)->setText(text);
    };
    caption(QMessageBox::Yes, m.yesText);
    caption(QMessageBox::No, m.noText);
    caption(QMessageBox::Cancel, m.cancelText);
    // Qt's Russian calls it "Повторить"; the program's boxes have always said "Повтор".
    if (QAbstractButton *retry = box.button(QMessageBox::Retry))
        retry->setText(QCoreApplication::translate("zelt::dialogs::QtMessenger", "Повтор"));
    if (box.button(toButton(m.defaultAnswer)))
        box.setDefaultButton(toButton(m.defaultAnswer));
    const int r = box.exec();
    if (m.buttons == MsgButtons::YesNo && r != QMessageBox::Yes && r != QMessageBox::No)
        return MsgAnswer::No;    // closed with Escape or the close box
    if (m.buttons == MsgButtons::RetryCancel && r != QMessageBox::Retry)
        return MsgAnswer::Cancel;
    return fromButton(r);
}

void QtMessenger::beep()
{
    QApplication::beep();
}

QString QtFileDialogs::getOpenFileName(QWidget *parent, const QString &title, const QString &preset,
                                       const QString &filter)
{
    QFileDialog d(parent, title, QString(), filter);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::AnyFile);   // the file need not exist (creating uses this dialog)
    d.setOption(QFileDialog::ReadOnly, false);
    d.setDefaultSuffix(QString());
    if (!preset.isEmpty())
        d.selectFile(preset);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return QString();
    return d.selectedFiles().constFirst();
}

QString QtFileDialogs::getSaveFileName(QWidget *parent, const QString &title, const QString &preset,
                                       const QString &filter)
{
    QFileDialog d(parent, title, QString(), filter);
    d.setAcceptMode(QFileDialog::AcceptSave);
    d.setFileMode(QFileDialog::AnyFile);
    d.setOption(QFileDialog::DontConfirmOverwrite, true);   // the program asks itself
    if (!preset.isEmpty())
        d.selectFile(preset);
    if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty())
        return QString();
    return d.selectedFiles().constFirst();
}

int QtDialogRunner::exec(QDialog &dialog)
{
    return dialog.exec();
}

} // namespace zelt::dialogs
