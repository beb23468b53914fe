// The calibration window's behaviour: opening from the programming dialog, the periodic
// read, the calibration-mode and scale commands, and closing.

#include "Prog_kalibr.h"

#include "Obrport.h"
#include "Prog_zelt.h"

#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <QCoreApplication>

namespace zelt::dialogs {

namespace {

constexpr std::uint8_t FuncReadInputs = 0x47;
constexpr std::uint8_t FuncWriteCoil = 0x05;
constexpr std::uint8_t CoilCalibrationMode = 0x10;
constexpr std::uint8_t CoilScaleStart = 0x11;
constexpr std::uint8_t CoilScaleEnd = 0x12;

// Marks a handler as running for as long as it lives (handlers nest: closing runs the
// timer button and a speed button).
class HandlerScope {
public:
    explicit HandlerScope(bool &flag) : flag_(flag), previous_(flag) { flag_ = true; }
    ~HandlerScope() { flag_ = previous_; }
    HandlerScope(const HandlerScope &) = delete;
    HandlerScope &operator=(const HandlerScope &) = delete;

private:
    bool &flag_;
    bool previous_;
};

// Length of the reply frame without its CRC, bounded by what actually arrived.
qsizetype replyDataEnd(const link::TComPortClass &port, const link::ReplyBuffer &reply)
{
    const int withoutCrc = std::max(0, port.ReceivedLength() - 2);
    return std::min({3 + int(reply[2]), withoutCrc, link::kReplyBufferSize});
}

} // namespace

int TFormKalibr::moduleNumber() const
{
    return ctx_.db ? ctx_.db->NModProg : 0;
}

bool TFormKalibr::isFeno() const
{
    return ctx_.db && ctx_.db->GetTipModul(moduleNumber() - 1) == 3;
}

int TFormKalibr::deviceIndex() const
{
    return ctx_.serv ? ctx_.serv->NUstr : 0;
}

void TFormKalibr::Open(TFormPROG &prog)
{
    if (!ctx_.port || !ctx_.db || !ctx_.msg || !ctx_.runner)
        return;
    const int n = moduleNumber();
    if (n < 1 || n > db::ModuleCount)
        return;
    {
        HandlerScope scope(handlerRunning_);
        prog_ = &prog;
        if (!readModule(true))
            return;
        TipMod->setText(prog.TypeText());
        for (QToolButton *b : {rows_[0].SpBut, rows_[1].SpBut, rows_[2].SpBut, rows_[3].SpBut, rows_[4].SpBut,
                               rows_[5].SpBut, rows_[6].SpBut})
            b->setChecked(false);
        if (QToolButton *held = speedButton(ctx_.db->KalHoldN))
            held->setChecked(true);
    }
    ctx_.runner->exec(*this);
    // A dialog closed without done() (hidden by its owner) still ends calibration mode.
    if (shownOpening_)
        FormClose();
    ctx_.msg->information(QCoreApplication::translate("dialogs", "калибровка закончена"), QCoreApplication::translate("dialogs", "Подтверждение"));
}

void TFormKalibr::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFormKalibr::done(int result)
{
    if (shownOpening_)
        FormClose();
    QDialog::done(result);
}

void TFormKalibr::FormShow()
{
    shownOpening_ = true;
    setRowShown(RowCount, isFeno());
    InClick();
    Button1Click();
}

void TFormKalibr::FormClose()
{
    HandlerScope scope(handlerRunning_);
    shownOpening_ = false;
    if (Timer1->isActive())
        Button1Click();
    const int held = ctx_.db ? ctx_.db->KalHoldN : 0;
    if (QToolButton *b = speedButton(held)) {
        b->setChecked(false);
        SpBut1Click(held, false);
    }
    // The scale buttons open only after a speed button click in the next opening.
    for (Row &row : rows_) {
        row.KalMin->setEnabled(false);
        row.KalMax->setEnabled(false);
    }
}

void TFormKalibr::Timer1Timer()
{
    // A tick inside a running exchange, wait or message box of this window waits for the next.
    if (handlerRunning_ || (ctx_.port && ctx_.port->IsBusy()))
        return;
    InClick();
}

void TFormKalibr::InClick()
{
    if (!ctx_.port || !ctx_.db || moduleNumber() < 1 || moduleNumber() > db::ModuleCount)
        return;
    HandlerScope scope(handlerRunning_);
    if (!readModule(KalErrReports == 1))
        return;
    ctx_.db->ShowKalInputs(moduleNumber() - 1);
}

bool TFormKalibr::readModule(bool reportModuleFailure)
{
    const int n = moduleNumber();
    link::ReplyBuffer reply{};
    const std::uint8_t moduleRead[2] = {std::uint8_t(6 * (n - 1)), 6};
    int status = ctx_.port->Exchange(deviceIndex(), FuncReadInputs, moduleRead, reply);
    if (status != link::Status::Ok) {
        if (reportModuleFailure)
            ctx_.port->ReportStatus(deviceIndex(), status);
        return false;
    }
    ctx_.db->DecodeKalReply6(reply.data(), replyDataEnd(*ctx_.port, reply));
    copyProgTexts();
    if (!isFeno())
        return true;
    // The extra channel's failures are always shown: no other read reveals them.
    const std::uint8_t extraRead[2] = {std::uint8_t(127 + n), 1};
    status = ctx_.port->Exchange(deviceIndex(), FuncReadInputs, extraRead, reply);
    if (status != link::Status::Ok) {
        ctx_.port->ReportStatus(deviceIndex(), status);
        return false;
    }
    ctx_.db->DecodeKalReply7(reply.data(), replyDataEnd(*ctx_.port, reply));
    rows_[6].KV->setText(QStringLiteral("TXC"));
    rows_[6].RV->setText(QCoreApplication::translate("dialogs", "град.C"));
    return true;
}

void TFormKalibr::copyProgTexts()
{
    for (int r = 1; r < RowCount; ++r) {
        // The texts as the programming dialog shows them now, unsaved edits included.
        rows_[r - 1].KV->setText(prog_ ? prog_->PozText(r - 1) : QString());
        rows_[r - 1].RV->setText(prog_ ? prog_->RazmText(r - 1) : QString());
    }
}

void TFormKalibr::Button1Click()
{
    Timer1->setInterval(TimerInterval);
    if (Timer1->isActive())
        Timer1->stop();
    else
        Timer1->start();
    KalErrReports = KalErrReports ? 0 : 1;
    Label1->setVisible(Label1->isHidden());
}

void TFormKalibr::speedButtonClicked(int row, bool checked)
{
    if (!checked) {
        SpBut1Click(row, false);
        return;
    }
    // At most one button is down: the others go up without a command to the device.
    int previous = 0;
    for (int r = 1; r <= RowCount; ++r) {
        if (r != row && speedButton(r)->isChecked()) {
            previous = r;
            speedButton(r)->setChecked(false);
        }
    }
    // The device refused the new row: the old row is still in calibration mode, so its
    // button shows it again.
    if (!SpBut1Click(row, true) && previous != 0)
        speedButton(previous)->setChecked(true);
}

bool TFormKalibr::SpBut1Click(int row, bool pressed)
{
    if (!ctx_.port || !ctx_.db || row < 1 || row > RowCount)
        return false;
    HandlerScope scope(handlerRunning_);
    if (pressed) {
        const int status = sendCoil(CoilCalibrationMode, row, true);
        if (status != link::Status::Ok) {
            ctx_.port->ReportStatus(deviceIndex(), status);
            speedButton(row)->setChecked(false);
            return false;
        }
        ctx_.db->KalHoldN = row;
    } else {
        ctx_.db->KalHoldN = 0;
        const int status = sendCoil(CoilCalibrationMode, row, false);
        if (status != link::Status::Ok) {
            ctx_.port->ReportStatus(deviceIndex(), status);
            // No row is held any more: its scale buttons close with it.
            enableScaleButtons();
            return false;
        }
        ctx_.db->KalHoldN = 0;
    }
    enableScaleButtons();
    return true;
}

void TFormKalibr::enableScaleButtons()
{
    for (int r = 1; r <= RowCount; ++r) {
        const bool held = ctx_.db && ctx_.db->KalHoldN == r;
        rows_[r - 1].KalMin->setEnabled(held);
        rows_[r - 1].KalMax->setEnabled(held);
    }
}

int TFormKalibr::sendCoil(std::uint8_t command, int row, bool on)
{
    const std::uint8_t payload[4] = {command, std::uint8_t(moduleNumber() * 16 + row), std::uint8_t(on ? 0xFF : 0x00),
                                     0x00};
    link::ReplyBuffer reply{};
    return ctx_.port->Exchange(deviceIndex(), FuncWriteCoil, payload, reply);
}

void TFormKalibr::KalMin1Click(int row)
{
    scaleCommand(CoilScaleStart, row,
                 QCoreApplication::translate("dialogs", "Внимание! Сейчас будет произведена калибровка\n"
                                "начала шкалы измерения \n"
                                "Убедитесь, подан ли на вход сигнал,\n"
                                "соответствующий началу шкалы?"));
}

void TFormKalibr::KalMax1Click(int row)
{
    scaleCommand(CoilScaleEnd, row,
                 QCoreApplication::translate("dialogs", "Внимание! Сейчас будет произведена калибровка\n"
                                "конца шкалы измерения \n"
                                "Убедитесь, подан ли на вход сигнал,\n"
                                "соответствующий концу шкалы?"));
}

void TFormKalibr::scaleCommand(std::uint8_t command, int row, const QString &question)
{
    if (!ctx_.port || !ctx_.db || !ctx_.msg || row < 1 || row > RowCount)
        return;
    HandlerScope scope(handlerRunning_);
    // No is the default: a stray Enter must not overwrite a scale.
    if (!ctx_.msg->askYesNo(question, QCoreApplication::translate("dialogs", "Подтвердите готовность к калибровке шкалы"),
                            link::MsgAnswer::No))
        return;
    const int status = sendCoil(command, row, true);
    // Shown even while the timer runs: the engineer must know the scale was not taken.
    if (status != link::Status::Ok)
        ctx_.port->ReportStatus(deviceIndex(), status);
}

} // namespace zelt::dialogs
