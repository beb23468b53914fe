// The device's unit list: rename one entry, put the default list in, choose an entry.

#include "Obr_zelt.h"

#include "BackupBeforeWrite.h"
#include "DeviceWrite.h"
#include "Payloads.h"

#include <QComboBox>
#include <QCoreApplication>

namespace zelt::ui {

namespace {

QString wrongNameText()
{
    return QCoreApplication::translate("mainwindow", "Ошибочно введена размерность");
}

QString noAccessText()
{
    return QCoreApplication::translate("mainwindow", "Ваш уровень доступа не позволяет\nредактировать список размерностей");
}

// Sends the unit list of the database to the selected device, asks for the confirmation
// request and, when everything went out, refills the entry list and makes every block due.
// False when an exchange failed (already shown).
bool sendUnitList(TForm1 &w)
{
    db::TProgZELTClass &db = w.Db();
    link::IMessenger &msg = *w.Context().msg;
    // The list that the write replaces is kept first; without that copy nothing is written.
    if (!configtools::BackupDeviceBeforeWrite(w.Port(), w.Serv().NUstr, msg, nullptr))
        return false;
    const db::BlockWriteResult r = db::WriteUnitList(w.Port(), db, w.Serv().NUstr, [&msg] {
        return msg.askYesNo(QCoreApplication::translate("mainwindow", "Данные переданы. Запросить подтверждение?"),
                            QCoreApplication::translate("mainwindow", "Подтвердите необходимость запроса"));
    });
    if (r.status != link::Status::Ok)
        return false; // the combo is not refilled, the device not read again
    // Whether the device holds the list sent: read back once it is answering again.
    if (!r.confirmed)
        w.Port().WaitMs(db::ConfirmDelayMs);
    w.ShowReadBack(configtools::WriteVerify::ReadBack(w.Port(), w.Serv().NUstr,
                                                      {configtools::SentBlock{db::UnitListWritePayload(db)}}, db));
    db.FillRazmCombo(w.RazmChangeList());
    w.RazmChangeList().setCurrentIndex(0);
    db.BlokRead.fill(0);
    return true;
}

} // namespace

void TForm1::CBoxRazmChangeClick()
{
    const CommandScope scope(*this);
    StopTimer();
    const int i = CBoxRazmChange->currentIndex();
    if (i >= 0 && i < db::RazmCount)
        ProgZELT.RazmSel = i;
}

void TForm1::ButRazmClick()
{
    const CommandScope scope(*this);
    db::TProgZELTClass &db = ProgZELT;
    StopTimer();

    const QString text = CBoxRazmChange->currentText();
    if (text.isEmpty()) {
        Ctx.msg->error(wrongNameText());
        return;
    }
    // A typed name matches no item (or no longer the one chosen): it replaces the chosen entry.
    const int selected = CBoxRazmChange->currentIndex();
    if (selected < 0 || CBoxRazmChange->itemText(selected) != text) {
        QString reason;
        if (!db.SetRazmName(db.RazmSel, text, &reason)) {
            Ctx.msg->error(reason.isEmpty() ? wrongNameText() : wrongNameText() + u'\n' + reason);
            return;
        }
    }
    if (db.Dostup != 1) {
        Ctx.msg->warning(noAccessText());
        return; // the typed name stays in the database
    }
    if (!sendUnitList(*this))
        return;
    db.RazmSel = 0;
    InPortClick();
}

void TForm1::ButDefaultClick()
{
    const CommandScope scope(*this);
    db::TProgZELTClass &db = ProgZELT;
    StopTimer();

    for (int i = 0; i < db::RazmCount; ++i)
        db.SetRazmFromCombo(RazmDefList(), i);
    if (db.Dostup != 1) {
        Ctx.msg->warning(noAccessText());
        return; // the default list stays in the database
    }
    if (!sendUnitList(*this))
        return;
    InPortClick();
}

} // namespace zelt::ui
