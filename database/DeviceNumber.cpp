/*
 * Reads a device's first occupied module block so that block can carry a new device number, checks
 * whether a number is already answered to, and turns the read's outcome into a warning.
 * ReadBlockForNumberChange runs an identify (0x11) and then a block read (0x44). It stores each
 * answer in db through DecodeReply and stops at the first failing step with a Result naming it.
 * NumberAnswers changes the port's repeat counts and time-out for one identify and restores them
 * afterwards. NumberChangeWarning gives text only for results that carry no exchange status.
 */
#include "DeviceNumber.h"

#include "Payloads.h"
#include "Progzeltclass.h"
#include <QCoreApplication>

namespace zelt::db {

namespace {

constexpr std::uint8_t FuncIdentify = 0x11;
constexpr std::uint8_t FuncReadBlock = 0x44;

} // namespace

NumberChangeRead ReadBlockForNumberChange(link::TComPortClass &port, TProgZELTClass &db, int devIndex, int newIndex)
{
    using R = NumberChangeRead::Result;
    NumberChangeRead r;
    link::ReplyBuffer reply{};
    r.status = port.Exchange(devIndex, FuncIdentify, {}, reply);
    if (r.status != link::Status::Ok) {
        r.result = R::IdentifyFailed;
        return r;
    }
    // The kind comes from this answer alone, not from the device read before.
    db.TipPribor = -1;
    db.DecodeReply(FuncIdentify, reply.data(), static_cast<qsizetype>(reply.size()));
    // TipPribor is reset just above, so it still holding -1 means the identify answer set no kind.
    if (db.TipPribor == -1) {
        r.result = R::NotIdentified;
        return r;
    }
    if (db.TipPribor != IdentifiedZelt) {
        r.result = R::NotZelt;
        return r;
    }
    // The loop stops at the first module whose type is nonzero. Slots are 1-based, so module 0
    // gives slot 1.
    for (int m = 0; m < ModuleCount && r.slot == 0; ++m)
        if (db.GetTipModul(m) != 0)
            r.slot = m + 1;
    if (r.slot == 0) {
        r.result = R::NoModule;
        return r;
    }
    db.SetNModProg(r.slot);

    // The reply buffer is cleared so that identify bytes left in it cannot pass the module-number
    // check on byte 3.
    reply.fill(0);
    r.status = port.Exchange(devIndex, FuncReadBlock, bytesOf(BlockReadPayload(r.slot)), reply);
    if (r.status != link::Status::Ok) {
        r.result = R::BlockFailed;
        return r;
    }
    // Byte 3 of the answer is byte 0 of the block: its module number.
    if (reply[3] != r.slot || !db.DecodeReply(FuncReadBlock, reply.data(), static_cast<qsizetype>(reply.size()))) {
        r.result = R::WrongBlock;
        r.receivedSlot = reply[3];
        return r;
    }
    // The slot is turned into a module index: slot 3 writes newIndex into Blok[2][1].
    db.SetBlokNUstr(newIndex, r.slot - 1);
    return r;
}

bool NumberAnswers(link::TComPortClass &port, int devIndex)
{
    const int povt1 = port.GetPovt1();
    const int povt2 = port.GetPovt2();
    const int answerTimeout = port.GetAnswerTimeout();
    // Only one try is made. The caller's repeat counts and time-out are put back right after the
    // exchange, so later exchanges run as before.
    port.SetPovt1(1);
    port.SetPovt2(1);
    port.SetAnswerTimeout(0);
    link::ReplyBuffer reply{};
    const int status = port.Exchange(devIndex, FuncIdentify, {}, reply);
    port.SetPovt1(povt1);
    port.SetPovt2(povt2);
    port.SetAnswerTimeout(answerTimeout);
    // Any status other than these three counts as an answer, a failing one included.
    return status != link::Status::NoAnswer && status != link::Status::PortNotOpen && status != link::Status::PortIoError;
}

QString NumberChangeWarning(const NumberChangeRead &r, int devIndex)
{
    const QString device = QCoreApplication::translate("database", "устройство ") + QString::number(devIndex + 1);
    switch (r.result) {
    case NumberChangeRead::Result::NotIdentified:
        return device + QCoreApplication::translate("database", " - не определен тип прибора\nДанные не считаны");
    case NumberChangeRead::Result::NotZelt:
        return device + QCoreApplication::translate("database", " - не ZELT\nДанные не считаны");
    case NumberChangeRead::Result::NoModule:
        return device + QCoreApplication::translate("database", " - нет ни одного модуля\nБез модуля номер устройства не изменить");
    case NumberChangeRead::Result::WrongBlock:
        return device + QCoreApplication::translate("database", ": на запрос блока модуля %1 пришел блок модуля %2\nНомер устройства не изменен")
                            .arg(r.slot)
                            .arg(r.receivedSlot);
    // Ready, IdentifyFailed and BlockFailed end here and get an empty text.
    default:
        return QString();
    }
}

} // namespace zelt::db
