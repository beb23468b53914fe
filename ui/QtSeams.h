#pragma once
// The real implementations of the GUI seams: QMessageBox, the system beep, QFileDialog and
// QDialog::exec.

#include "AppContext.h"
#include "Messenger.h"

namespace zelt::dialogs {

class QtMessenger final : public link::IMessenger {
public:
    link::MsgAnswer show(const link::Message &m) override;
    void beep() override;
};

class QtFileDialogs final : public IFileDialogs {
public:
    QString getOpenFileName(QWidget *parent, const QString &title, const QString &preset,
                            const QString &filter) override;
    QString getSaveFileName(QWidget *parent, const QString &title, const QString &preset,
                            const QString &filter) override;
};

class QtDialogRunner final : public IDialogRunner {
public:
    int exec(QDialog &dialog) override;
};

} // namespace zelt::dialogs
