#include "Prog_zelt.h"
#include "WindowPlacement.h"

#include "Obrport.h"
#include "Prog_kalibr.h"

#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QCoreApplication>

namespace zelt::dialogs {

// ---- row table ---------------------------------------------------------------------------

bool TFormPROG::locate(const QObject *control, int &row, Column &column) const
{
    if (!control)
        return false;
    for (int r = 0; r < RowCount; ++r)
        for (int c = 0; c < ColumnCount; ++c)
            if (RowTable[r][c] == control) {
                row = r;
                column = Column(c);
                return true;
            }
    return false;
}

QWidget *TFormPROG::RowControl(int row, Column column) const
{
    if (row < 0 || row >= RowCount || column < 0 || column >= ColumnCount)
        return nullptr;
    return RowTable[row][column];
}

QLineEdit *TFormPROG::edit(int row, Column column) const
{
    return qobject_cast<QLineEdit *>(RowControl(row, column));
}

QComboBox *TFormPROG::combo(int row, Column column) const
{
    return qobject_cast<QComboBox *>(RowControl(row, column));
}

int TFormPROG::moduleIndex() const
{
    const int n = ctx_.db ? ctx_.db->GetNModProg() : 0;
    return n >= 1 && n <= db::ModuleCount ? n - 1 : -1;
}

bool TFormPROG::isFeno() const
{
    return ctx_.db->GetTipModul(moduleIndex()) == 3;
}

QString TFormPROG::PozText(int input) const
{
    const QLineEdit *e = edit(input, ColPoz);
    return e ? e->text() : QString();
}

QString TFormPROG::RazmText(int input) const
{
    const QComboBox *b = combo(input, ColRazm);
    return b ? b->currentText() : QString();
}

QString TFormPROG::TypeText() const
{
    return LabTMod->text();
}

void TFormPROG::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    if (const QScreen *s = screen())
        move(s->availableGeometry().center() - rect().center());
    FormShow();
    // The dialog opens with the focus on OK, the first stop of its tab order; no field is
    // left by this move.
    suppressExit_ = true;
    OK->setFocus(Qt::OtherFocusReason);
    suppressExit_ = false;
}

// ---- events ------------------------------------------------------------------------------

bool TFormPROG::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ErrorText) {
        if (event->type() == QEvent::MouseMove)
            ErrorTextMouseMove();
        return QDialog::eventFilter(watched, event);
    }
    int row = 0;
    Column column = ColSk;
    if (!locate(watched, row, column))
        return QDialog::eventFilter(watched, event);
    auto *w = static_cast<QWidget *>(watched);

    if (event->type() == QEvent::FocusOut) {
        // A popup list or another window taking the focus does not leave the field.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (suppressExit_ || reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason)
            return QDialog::eventFilter(watched, event);
        runExitHandler(w, column);
        return QDialog::eventFilter(watched, event);
    }

    if (event->type() == QEvent::KeyPress && column != ColTInp) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Focus moves, the close key and shortcuts are the dialog's, not entries.
        const int k = key->key();
        if (k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Escape || k == Qt::Key_Alt ||
            k == Qt::Key_AltGr || k == Qt::Key_Meta || (key->modifiers() & Qt::AltModifier))
            return QDialog::eventFilter(watched, event);
        const bool shift = key->modifiers() & Qt::ShiftModifier;
        const int vk = db::virtualKeyFromQt(key->key(), shift, key->modifiers() & Qt::KeypadModifier);
        if (column == ColPoz)
            return Poz1KeyDown(w, vk);
        // Editing keys and shortcuts are the field's own; only a character that no number
        // holds is not typed (a beep, no box). The value is checked when the field is left.
        if (qobject_cast<QLineEdit *>(w) && !(key->modifiers() & Qt::ControlModifier) && key->text().size() == 1
            && key->text().front().isPrint() && !QStringLiteral("0123456789-,.").contains(key->text().front())) {
            ctx_.msg->beep();
            return true;
        }
        return Ust1KeyDown(w, vk, shift) != db::TServClass::KeyThrough;
    }
    return QDialog::eventFilter(watched, event);
}

void TFormPROG::keyPressEvent(QKeyEvent *event)
{
    // Enter never closes the dialog from a field; on a focused button it presses it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto *b = qobject_cast<QPushButton *>(focusWidget()))
            b->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFormPROG::ErrorTextMouseMove()
{
    ErrorText->hide();
}

void TFormPROG::ButKalibrClick()
{
    if (kalibr_)
        kalibr_->Open(*this);
}

} // namespace zelt::dialogs
