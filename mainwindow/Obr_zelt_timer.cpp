// The main window's polling timer: start, stop and the tick that reads the selected device.

#include "Obr_zelt.h"

#include "Obrnastr.h"

#include <QComboBox>
#include <QLabel>
#include <QTimer>

namespace zelt::ui {

// ---- polling timer -------------------------------------------------------------------

int TForm1::pollingInterval() const
{
    bool ok = false;
    const int ms = FormNastr && FormNastr->Interval_T ? FormNastr->Interval_T->currentText().toInt(&ok) : 0;
    return ok && ms > 0 ? ms : 3000;
}

void TForm1::BtnPuskTimerClick()
{
    const CommandScope scope(*this);
    Timer1->setInterval(pollingInterval());
    if (Timer1->isActive())
        Timer1->stop();
    else
        Timer1->start();
    ErrReports = ErrReports ? 0 : 1;
    Label1->setVisible(Label1->isHidden());
}

void TForm1::Timer1Timer()
{
    // A tick that falls while a command runs (or the line is busy) is skipped, never run
    // inside it.
    if (commandDepth_ > 0 || ComPortClass.IsBusy() || closing_ || pollQueued_)
        return;
    // The read is a turn of the line's queue: at once when the line is free, else after the
    // transaction in flight (the overview's polling shares the line).
    pollQueued_ = true;
    queue_->RunNow(linequeue::Priority::Poll, this, [this] {
        pollQueued_ = false;
        if (commandDepth_ > 0 || closing_)
            return;
        const CommandScope scope(*this);
        ProgZELT.CiklRead = 1;
        InPortClick();
    });
}

void TForm1::StopTimer()
{
    if (Timer1->isActive())
        BtnPuskTimerClick();
}

} // namespace zelt::ui
