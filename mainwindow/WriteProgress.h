#pragma once
// WriteProgress: the small window that follows a long write to a device ("Запись: модуль 3
// из 8") with the one control that works meanwhile, "Отмена": it stops the write before the
// next module; the module in flight is finished and read back.

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

namespace zelt::ui {

class WriteProgress final : public QDialog {
public:
    explicit WriteProgress(QWidget *parent);

    // The write of modules begins: steps modules will follow.
    void Start(int steps);
    // Module `slot` of `total` slots is being written (the step-th present module).
    void Module(int slot, int total, int step);
    // Asks the write to stop before the next module.
    void Cancel();
    bool Cancelled() const { return cancelled_; }

    QLabel *Text() const { return text_; }
    QPushButton *CancelButton() const { return cancel_; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QLabel *text_ = nullptr;
    QProgressBar *bar_ = nullptr;
    QPushButton *cancel_ = nullptr;
    bool cancelled_ = false;
};

} // namespace zelt::ui
