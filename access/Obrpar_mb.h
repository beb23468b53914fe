#pragma once
// FPSW: the password dialog of the log-in check and of the password change.

#include "AppContext.h"

#include <QDialog>

class QLabel;
class QLineEdit;

namespace zelt::dialogs {

class TParolFile;

class TFPSW : public QDialog {
    Q_OBJECT
public:
    TFPSW(AppContext &ctx, TParolFile &parol, QWidget *parent = nullptr);

    // Key filter of Edit1 by virtual-key code: digits and editing keys pass, Enter closes
    // the dialog, anything else is refused ("Пароль - цифровой", beep, field emptied).
    // Returns true when the key is to reach the field.
    bool Edit1KeyDown(int key);

    // Password change (true): the warning, and a second field in which the new password is
    // typed again; log-in (false): one field.
    void SetChange(bool change);

    QLabel *Label1 = nullptr;
    QLabel *Prompt = nullptr; // what the dialog asks, in its body (captions get cut)
    QLineEdit *Edit1 = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *Edit2 = nullptr; // the new password again

public slots:
    // Enter, the close box and Escape all end here; the close handler chooses the result
    // (Yes = 6 or Cancel = 2).
    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Opens centred over the main window.
    void showEvent(QShowEvent *event) override;

private:
    int FormClose();
    bool keyDown(QLineEdit *field, int key);

    AppContext &ctx_;
    TParolFile &parol_;
};

} // namespace zelt::dialogs
