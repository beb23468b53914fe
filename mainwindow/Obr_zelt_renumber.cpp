// Giving the selected device a new number: the number travels in byte 1 of a module block,
// so the block of the first occupied slot is read, given the new index and sent back.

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

    // A block edited and not written would be lost to the read below: offer to send it first.
    const int edited = db.GetNModBlok();
    if (edited >= 1 && edited <= db::ModuleCount && db.BlokSaved[edited - 1] == 0) {
        const bool save = Ctx.msg->askYesNo(QCoreApplication::translate("mainwindow", "База по модулю %1 была изменена.Сохранить?").arg(edited),
                                            QCoreApplication::translate("mainwindow", "Подтвердите сохранение базы данных"),
                                            link::MsgAnswer::No);
        if (save)
            FormPROG->SaveClick();
    }

    const int nu = ServClass.NUstr;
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
        // Nothing was written: the selector shows the number the device still has.
        SelectDeviceZ(ServClass.NUstrZ);
        return;
    }

    // The block that the change overwrites is kept first; without that copy nothing is written.
    if (!configtools::BackupBeforeWrite(ComPortClass, nu, db.TipModul, *Ctx.msg, nullptr)) {
        SelectDeviceZ(ServClass.NUstrZ);
        return;
    }

    // Block k now carries the new index; the send writes it to the device at its old number
    // and then talks to it at the new one.
    ServClass.NUstrZ = number - 1;
    Ctx.msg->warning(QCoreApplication::translate("mainwindow", "меняем № устройства!"));
    db.SetNModBlok(r.slot);
    db.BlokSaved[r.slot - 1] = 0;
    FormPROG->SaveClick();
    if (ServClass.NUstr == number - 1) {
        history::JournalEvent e;
        e.timeRead = e.timeRecorded = Ctx.clock->localNow();
        e.device = number;
        e.kind = history::EventKind::NumberChanged;
        e.severity = history::Severity::Information;
        e.oldState = QString::number(nu + 1);
        e.newState = QString::number(number);
        e.text = QCoreApplication::translate("mainwindow", "устройство %1 получило номер %2").arg(nu + 1).arg(number);
        watcher_->Note(e);
    }
}

} // namespace zelt::ui
