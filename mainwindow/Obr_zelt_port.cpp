// The COM port setup command: the port dialog, its refused combination, opening the port.

#include "Obr_zelt.h"

#include <QComboBox>
#include <QCoreApplication>

namespace zelt::ui {

// Shows the port dialog until it returns Ok. Yes means the entered data was refused and offers
// Retry; any other result, or a declined retry, leaves the settings and the port untouched.
void TForm1::PortClick()
{
    const CommandScope scope(*this);
    for (;;) {
        FormPort->FormShow();
        const int result = Ctx.runner->exec(*FormPort);
        if (result == dialogs::kResultOk)
            break;
        if (result != dialogs::kResultYes)
            return;
        const link::MsgAnswer a = Ctx.msg->show({QCoreApplication::translate("mainwindow", "Ошибочные данные "), QCoreApplication::translate("mainwindow", "Ошибка"),
                                                 link::MsgIcon::Error, link::MsgButtons::RetryCancel,
                                                 link::MsgAnswer::Retry});
        if (a != link::MsgAnswer::Retry)
            return;
    }

    // Settings are copied only after Ok. If OpenPort returns -1, CannotOpen is reported for the
    // selected device NUstr.
    link::TPortSettings &s = ComPortClass.PortSettings;
    s.Parity = FormPort->ParityLetter();
    s.Baud = FormPort->Skor->currentText();
    s.StopBits = FormPort->StopBitsText();
    s.PortName = FormPort->CBoxPort->currentText().trimmed();
    if (ComPortClass.OpenPort() == -1)
        ComPortClass.ReportStatus(ServClass.NUstr, link::Status::CannotOpen);
}

} // namespace zelt::ui
