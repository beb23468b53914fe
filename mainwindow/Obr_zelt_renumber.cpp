// Giving the selected device a new number: the number travels in byte 1 of a module block,
// so the block of the first occupied slot is read, given the new index and sent back. A number
// that something already answers to is refused, the engineer confirms the change, and the
// device must answer at its new number afterwards.

#include "Obr_zelt.h"

#include "BackupBeforeWrite.h"
#include "DeviceNumber.h"
#include "LineWatcher.h"
#include "Prog_zelt.h"

#include <QComboBox>
#include <QCoreApplication>

namespace zelt::ui {

void TForm1::CBoxUstrZClick()
{
    const CommandScope scope(*this);
    db::TProgZELTClass &db = ProgZELT;
    const int number = CBoxUstrZ->currentText().toInt();
    if (number == ServClass.NUstrZ + 1)
        return;
    StopTimer();
    // Whatever ends the change without a new number leaves the selector at the present one.
    const auto keep = [this] { SelectDeviceZ(ServClass.NUstrZ); };

    // A block edited and not written would be lost to the read below: offer to send it first.
    const int edited = db.GetNModBlok();
    if (edited >= 1 && edited <= db::ModuleCount && db.BlokSaved[edited - 1] == 0) {
        const bool save = Ctx.msg->askYesNo(QCoreApplication::translate("mainwindow", "База по модулю %1 была изменена.Сохранить?").arg(edited),
                                            QCoreApplication::translate("mainwindow", "Подтвердите сохранение базы данных"), link::MsgAnswer::No);
        if (save)
            FormPROG->SaveClick();
    }

    const int nu = ServClass.NUstr;
    const int from = nu + 1;
    // Two devices with one number both drop off the line: a number that anything answers to
    // is not given away.
    if (db::NumberAnswers(ComPortClass, number - 1)) {
        Ctx.msg->warning(QCoreApplication::translate("mainwindow", "Номер %1 уже занят устройством на линии. Номер не изменен.").arg(number));
        keep();
        return;
    }
    if (!Ctx.msg->askYesNo(QCoreApplication::translate("mainwindow", "Изменить номер устройства %1 на %2?").arg(from).arg(number),
                           QCoreApplication::translate("mainwindow", "Изменение номера"), link::MsgAnswer::No)) {
        keep();
        return;
    }

    const db::NumberChangeRead r = db::ReadBlockForNumberChange(ComPortClass, db, nu, number - 1);
    using Result = db::NumberChangeRead::Result;
    if (r.result != Result::Ready) {
        switch (r.result) {
        case Result::IdentifyFailed:
            StopTimer();
            if (ErrReports == 1)
                ComPortClass.ReportStatus(nu, r.status);
            break;
        case Result::BlockFailed:
            ComPortClass.ReportStatus(nu, r.status);
            break;
        default:
            StopTimer();
            Ctx.msg->warning(db::NumberChangeWarning(r, nu));
            break;
        }
        keep();
        return;
    }

    // The block that the change overwrites is kept first; without that copy nothing is written.
    if (!configtools::BackupBeforeWrite(ComPortClass, nu, db.TipModul, *Ctx.msg, nullptr)) {
        keep();
        return;
    }

    // Block k now carries the new index; the send writes it to the device at its old number
    // and then talks to it at the new one, where the block is read back.
    ServClass.NUstrZ = number - 1;
    db.SetNModBlok(r.slot);
    db.BlokSaved[r.slot - 1] = 0;
    configtools::ReadBackResult readBack;
    using Sent = dialogs::TFormPROG::SendResult;
    const Sent sent = FormPROG->SendBlock(false, &readBack);
    if (sent == Sent::NotSent)
        return;
    if (sent == Sent::Sent && readBack.ok()) {
        history::JournalEvent e;
        e.timeRead = e.timeRecorded = Ctx.clock->localNow();
        e.device = number;
        e.kind = history::EventKind::NumberChanged;
        e.severity = history::Severity::Information;
        e.oldState = QString::number(from);
        e.newState = QString::number(number);
        e.text = QCoreApplication::translate("mainwindow", "устройство %1 получило номер %2").arg(from).arg(number);
        watcher_->Note(e);
        Ctx.msg->information(QCoreApplication::translate("mainwindow", "Номер устройства изменен: %1 → %2").arg(from).arg(number));
        return;
    }
    db.BlokSaved[r.slot - 1] = 0;
    if (!readBack.differences.isEmpty()) {
        Ctx.msg->error(readBack.text());
        return;
    }
    // Not read at the new number: say where the device answers now.
    QString where;
    if (db::NumberAnswers(ComPortClass, nu)) {
        where = QCoreApplication::translate("mainwindow", "устройство отвечает под номером %1").arg(from);
        // The program goes on talking to it where it is.
        ServClass.NUstr = ServClass.NUstrZ = nu;
        SelectDevice(nu);
        SelectDeviceZ(nu);
    } else
        where = QCoreApplication::translate("mainwindow", "устройство не отвечает ни под номером %1, ни под номером %2").arg(from).arg(number);
    Ctx.msg->error(QCoreApplication::translate("mainwindow", "Изменение номера %1 → %2 не подтверждено: ").arg(from).arg(number) + where);
}

} // namespace zelt::ui
