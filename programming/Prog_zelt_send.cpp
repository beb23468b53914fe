// Sending the module's block: a backup of the device first, the block with 0x45, the
// confirmation the engineer may ask for, and the block read back once the device is back.

#include "Prog_zelt.h"

#include "BackupBeforeWrite.h"
#include "DeviceWrite.h"
#include "Payloads.h"
#include "Progzeltclass.h"
#include "Servclass.h"

#include <QCoreApplication>

namespace zelt::dialogs {

TFormPROG::SendResult TFormPROG::SendBlock(bool backup, configtools::ReadBackResult *readBack)
{
    if (!ctx_.db || !ctx_.serv || !ctx_.port || !ctx_.msg)
        return SendResult::NotSent;
    db::TProgZELTClass &d = *ctx_.db;
    db::TServClass &serv = *ctx_.serv;
    link::TComPortClass &port = *ctx_.port;
    const int m = moduleIndex();
    if (m < 0)
        return SendResult::NotSent;
    // What the device holds now is kept before it is overwritten; without that copy nothing
    // is written (the backup says why).
    if (backup && !configtools::BackupDeviceBeforeWrite(port, serv.NUstr, *ctx_.msg, nullptr))
        return SendResult::NotSent;
    const QByteArray payload = db::BlockWritePayload(d, m, d.GetBlokNUstr(m));
    // After a number change the device answers at its new number: the confirmation goes to NUstrZ.
    const db::BlockWriteResult r = db::WriteBlockConfirmed(port, serv.NUstr, serv.NUstrZ, payload, [this, &serv] {
        serv.NUstr = serv.NUstrZ;
        if (ctx_.selectDevice)
            ctx_.selectDevice(serv.NUstrZ);
        return ctx_.msg->askYesNo(QCoreApplication::translate("dialogs", "Данные переданы. Запросить подтверждение?"),
                                  QCoreApplication::translate("dialogs", "Подтвердите необходимость запроса"));
    });
    if (!r.sent)
        return SendResult::NotSent;
    if (r.status != link::Status::Ok)
        return SendResult::NotConfirmed; // the flag stays 0: offered again
    // Declined or confirmed, the block counts as sent; whether the device holds it is what
    // the read-back tells. A declined confirmation still waits the device's time to take it.
    setBlokSaved(d.GetNModBlok(), 1);
    if (!r.confirmed)
        port.WaitMs(db::ConfirmDelayMs);
    if (readBack)
        *readBack = configtools::WriteVerify::ReadBack(port, serv.NUstr, {configtools::SentBlock{payload}}, d);
    return SendResult::Sent;
}

void TFormPROG::SaveClick()
{
    lastReadBack = {};
    lastTransfer = SendBlock(true, &lastReadBack) == SendResult::Sent ? Transfer::Sent : Transfer::Failed;
    if (lastTransfer == Transfer::Sent && !lastReadBack.ok())
        setBlokSaved(ctx_.db->GetNModBlok(), 0); // the device does not hold it: offered again
}

} // namespace zelt::dialogs
