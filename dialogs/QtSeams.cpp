/*
 * Qt implementations of the program's message, file-dialog and dialog-running seams. QtMessenger
 * turns a link::Message into a modal QMessageBox, mapping its icon, button set and default answer,
 * and maps the clicked button back to a MsgAnswer. The two file dialogs return the first chosen
 * path, or an empty string when the user cancels. QtDialogRunner only runs a dialog modally.
 */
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

// Maps the answer to its standard button; any value the switch does not list falls back to Ok.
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

// Any result other than Yes, No, Cancel or Retry, Ok included, maps to Ok.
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

} // namespace

MsgAnswer QtMessenger::show(const link::Message &m)
{
    // Task-modal: no owner window, modal over all of the program's windows.
    QMessageBox box;
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowTitle(m.caption);
    box.setText(m.text);
    switch (m.icon) {
    case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    }
    // Ok stays the button set if m.buttons holds a value the switch does not list.
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    switch (m.buttons) {
    case MsgButtons::Ok: buttons = QMessageBox::Ok; break;
    case MsgButtons::YesNo: buttons = QMessageBox::Yes | QMessageBox::No; break;
    case MsgButtons::YesNoCancel: buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel; break;
    case MsgButtons::RetryCancel: buttons = QMessageBox::Retry | QMessageBox::Cancel; break;
    }
    box.setStandardButtons(buttons);
    // Qt's Russian calls it "Повторить"; the program's boxes have always said "Повтор".
    if (QAbstractButton *retry = box.button(QMessageBox::Retry))
        retry->setText(QCoreApplication::translate("zelt::dialogs::QtMessenger", "Повтор"));
    // The default is set only if the box has that button: a Retry default on a YesNo box leaves
    // Qt's own choice of default.
    if (box.button(toButton(m.defaultAnswer)))
        box.setDefaultButton(toButton(m.defaultAnswer));
    const int r = box.exec();
    if (m.buttons == MsgButtons::YesNo && r != QMessageBox::Yes && r != QMessageBox::No)
        return MsgAnswer::No;    // closed with Escape or the close box
    // Any result but Retry, Escape and the close box included, counts as Cancel.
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
    // Keeps the dialog's file model writable, so folders and files can be changed from within the
    // dialog.
    d.setOption(QFileDialog::ReadOnly, false);
    // No suffix is added: the name is returned exactly as typed.
    d.setDefaultSuffix(QString());
    if (!preset.isEmpty())
        d.selectFile(preset);
    // An empty string means the dialog was cancelled or nothing was chosen.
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

// Blocks until the dialog closes and returns its result code, such as QDialog::Accepted.
int QtDialogRunner::exec(QDialog &dialog)
{
    return dialog.exec();
}

} // namespace zelt::dialogs
