// Reading a device into the database and the module panels, and choosing the device.

#include "Obr_zelt.h"
#include "LineWatcher.h"
#include "StatusLine.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <array>
#include <QCoreApplication>

namespace zelt::ui {

namespace {

// CiklRead goes back to 0 however the read ends.
class CiklReadReset {
public:
    explicit CiklReadReset(db::TProgZELTClass &db) : db_(db) {}
    ~CiklReadReset() { db_.CiklRead = 0; }
    CiklReadReset(const CiklReadReset &) = delete;
    CiklReadReset &operator=(const CiklReadReset &) = delete;

private:
    db::TProgZELTClass &db_;
};

} // namespace

void TForm1::InPortClick()
{
    const CommandScope scope(*this);
    const CiklReadReset ciklReset(ProgZELT);
    link::TComPortClass &port = ComPortClass;
    db::TProgZELTClass &db = ProgZELT;
    const int nu = ServClass.NUstr;
    // Once the live values are in, the log and the trends get them however the read ends.
    bool valuesIn = false;
    const struct ValuesOut {
        TForm1 &w;
        const bool &in;
        ~ValuesOut()
        {
            if (in)
                w.ValuesRead();
        }
    } valuesOut{*this, valuesIn};

    // 1. Identify.
    link::ReplyBuffer reply{};
    int status = port.Exchange(nu, 0x11, {}, reply);
    if (status != link::Status::Ok) {
        watcher_->TakeFailure(nu + 1, status, Ctx.clock->localNow());
        StopTimer();
        if (ErrReports == 1)
            port.ReportStatus(nu, status);
        return;
    }

    // 2. The kind comes from this reply alone: a reply of neither form leaves it
    // undetermined rather than that of the device read before.
    db.TipPribor = -1;
    db.DecodeReply(0x11, reply.data(), static_cast<qsizetype>(reply.size()));
    const std::array<qint32, db::ModuleCount> T = db.TipModul;
    ServClass.NUstrZ = nu;
    SelectDeviceZ(nu);

    // 3, 4. Not a device of this family.
    if (db.TipPribor != db::IdentifiedZelt) {
        StopTimer();
        Ctx.msg->warning(db::notZeltText(nu, db.TipPribor) + QCoreApplication::translate("mainwindow", "\nДанные не считаны"));
        return;
    }

    // 5. Live values of the halves that hold modules.
    const bool lowHalf = std::any_of(T.begin(), T.begin() + 4, [](qint32 t) { return t != 0; });
    const bool highHalf = std::any_of(T.begin() + 4, T.end(), [](qint32 t) { return t != 0; });
    QByteArray first;
    QByteArray second;
    if (lowHalf) {
        reply.fill(0);
        status = port.Exchange(nu, 0x47, db::bytesOf(db::ValuesReadPayload(0, 24)), reply);
        if (status != link::Status::Ok) {
            if (ErrReports == 1)
                port.ReportStatus(nu, status);
            return;
        }
        first = QByteArray(reinterpret_cast<const char *>(reply.data()), 219);
    }
    if (highHalf) {
        reply.fill(0);
        status = port.Exchange(nu, 0x47, db::bytesOf(db::ValuesReadPayload(24, 24)), reply);
        if (status != link::Status::Ok) {
            if (ErrReports == 1)
                port.ReportStatus(nu, status);
            return;
        }
        second = QByteArray(reinterpret_cast<const char *>(reply.data()), 219);
    }
    db.DecodeReply(0x47, db::AssembleValueBuffer(first, second));
    valuesIn = true;

    // 6. Unit list.
    SetRazmEditorEnabled(false);
    reply.fill(0);
    status = port.Exchange(nu, 0x44, db::bytesOf(db::BlockReadPayload(db::UnitListBlock)), reply);
    if (status == link::Status::NoUnitList) {
        db.RazmDefault = 1;
        db.ShowRazmList(RazmDefList(), RazmChangeList());
    } else if (status != link::Status::Ok) {
        if (ErrReports == 1)
            port.ReportStatus(nu, status);
        return;
    } else {
        db.SetRazmList(reply.data(), static_cast<qsizetype>(reply.size()));
        db.RazmDefault = 0;
        SetRazmEditorEnabled(db.ShowRazmList(RazmDefList(), RazmChangeList()));
    }

    // 7. Types and live values.
    db.ShowModules();

    // 8. Blocks of the present modules; a polling read fetches each only once.
    for (int i = 0; i < db::ModuleCount; ++i) {
        if (T[i] == 0 || (db.CiklRead != 0 && db.BlokRead[i] != 0))
            continue;
        const int m = i + 1;
        reply.fill(0);
        status = port.Exchange(nu, 0x44, db::bytesOf(db::BlockReadPayload(m)), reply);
        if (status != link::Status::Ok) {
            if (ErrReports == 1)
                port.ReportStatus(nu, status);
            return;
        }
        db.DecodeReply(0x44, reply.data(), static_cast<qsizetype>(reply.size()));
        QString error;
        if (!db.ParseBlok(i, &error)) {
            // A block whose numbers are no numbers would come back on every tick: stop
            // polling so the message is seen once.
            StopTimer();
            Ctx.msg->error(error);
            return;
        }
        db.ShowBlokLabels(i, &RazmDefList(), &RazmChangeList());
        db.BlokRead[i] = 1;
    }

    // 9. The device is shown, not a file.
    LabelFile->hide();
    ServClass.RegimFile = 0;
    status_->ReadDone(nu, Ctx.clock->localNow());
}

void TForm1::CBoxUstrClick()
{
    const CommandScope scope(*this);
    const int number = CBoxUstr->currentText().toInt();
    if (number == ServClass.NUstr + 1)
        return;
    ServClass.NUstr = number - 1;
    ProgZELT.ClearModulePanels();
    StopTimer();
}

} // namespace zelt::ui
