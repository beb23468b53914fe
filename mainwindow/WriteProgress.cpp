/*
 * Runs a non-modal window that follows a module-by-module write and records a cancel request.
 * Start resets the flag and the bar, Module moves the bar and the label, and Cancel sets the flag
 * that the writer reads through Cancelled. Closing the window and pressing Escape both go through
 * Cancel, so they only ask the write to stop.
 */
#include "WriteProgress.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelt::ui {

WriteProgress::WriteProgress(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("WriteProgress"));
    setWindowTitle(QCoreApplication::translate("mainwindow", "Запись в устройство"));
    setWindowModality(Qt::NonModal);
    text_ = new QLabel(this);
    text_->setObjectName(QStringLiteral("WriteProgressText"));
    text_->setMinimumWidth(260);
    bar_ = new QProgressBar(this);
    bar_->setTextVisible(false);
    cancel_ = new QPushButton(QCoreApplication::translate("mainwindow", "Отмена"), this);
    cancel_->setObjectName(QStringLiteral("WriteCancel"));
    connect(cancel_, &QPushButton::clicked, this, [this] { Cancel(); });
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cancel_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(bar_);
    layout->addLayout(buttons);
}

void WriteProgress::Start(int steps)
{
    cancelled_ = false;
    cancel_->setEnabled(true);
    bar_->setRange(0, steps);
    bar_->setValue(0);
    text_->setText(QCoreApplication::translate("mainwindow", "Запись: подготовка"));
    show();
    raise();
}

void WriteProgress::Module(int slot, int total, int step)
{
    // The bar counts the modules already done. For step 3 of 8 it stands at 2 of 8.
    bar_->setValue(step - 1);
    // After a cancel, the label keeps its stopping text while the module in flight finishes.
    if (!cancelled_)
        text_->setText(QCoreApplication::translate("mainwindow", "Запись: модуль %1 из %2").arg(slot).arg(total));
}

void WriteProgress::Cancel()
{
    // The button, Escape and close can all arrive, and only the first one counts.
    if (cancelled_)
        return;
    cancelled_ = true;
    cancel_->setEnabled(false);
    text_->setText(QCoreApplication::translate("mainwindow", "Остановка после текущего модуля..."));
}

void WriteProgress::closeEvent(QCloseEvent *event)
{
    // Closing the progress window is no way to leave a module half done: it stops the write.
    Cancel();
    // The window stays open.
    event->ignore();
}

void WriteProgress::keyPressEvent(QKeyEvent *event)
{
    // Without this, QDialog's default Escape handling would close the dialog. Here it becomes a
    // cancel instead.
    if (event->key() == Qt::Key_Escape) {
        Cancel();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace zelt::ui
