#include "ConfigWriter.h"

#include "Comportclass.h"
#include "DeviceWrite.h"
#include "DisplayTexts.h"
#include "Payloads.h"
#include "Progzeltclass.h"
#include "Servclass.h"
#include <QCoreApplication>

namespace zelt::db {

namespace {

constexpr std::uint8_t FuncIdentify = 0x11;

} // namespace

ConfigWriter::Result ConfigWriter::Write(bool reportIdentify)
{
    writtenSlots.clear();
    presentSlots.clear();
    // The configuration to be written is what the database holds now.
    const std::array<qint32, ModuleCount> T = db_.TipModul;
    bool any = false;
    for (qint32 t : T)
        any = any || t != 0;
    if (!any) {
        // The first letter is the Latin K, as the program has always shown it.
        msg_.warning(QCoreApplication::translate("database", "Kонфигурация не задана"), QCoreApplication::translate("database", "Предупреждение"));
        return Result::NoConfiguration;
    }

    link::ReplyBuffer reply{};
    int status = port_.Exchange(serv_.NUstr, FuncIdentify, {}, reply);
    if (status != link::Status::Ok) {
        if (reportIdentify)
            port_.ReportStatus(serv_.NUstr, status);
        return Result::IdentifyFailed;
    }
    // The device answered at NUstr and keeps that number: every block below carries NUstr
    // as its device index. NUstrZ follows, as after a device read, so that taking NUstrZ
    // after each block (which follows a renumbering) never sends the rest of the
    // configuration to another device, one whose module types were never compared.
    serv_.NUstrZ = serv_.NUstr;
    if (hooks.selectDeviceZ)
        hooks.selectDeviceZ(serv_.NUstrZ);
    // The kind comes from this reply alone. A device of another family keeps the module
    // types of the database and would pass the comparison below: it gets nothing.
    db_.TipPribor = -1;
    db_.DecodeReply(FuncIdentify, reply.data(), qsizetype(reply.size()));
    if (db_.TipPribor != IdentifiedZelt) {
        msg_.warning(notZeltText(serv_.NUstr, db_.TipPribor) + QCoreApplication::translate("database", "\nДанные не переданы"),
                     QCoreApplication::translate("database", "Предупреждение"));
        return Result::NotZelt;
    }

    for (int k = 0; k < ModuleCount; ++k) {
        if (db_.TipModul[size_t(k)] == T[size_t(k)])
            continue;
        msg_.warning(QCoreApplication::translate("database", "Передаваемая конфигурация\nне соответствует конфигурации прибора"),
                     QCoreApplication::translate("database", "Предупреждение"));
        // The configuration stays the one to be written: a second F10 (to this or another
        // device) must compare the configuration again, not the device just asked.
        db_.TipModul = T;
        return Result::Mismatch;
    }

    // A present module whose block holds no module of its slot (never loaded, or a file
    // that lists the module without its block) would get an empty block: nothing is sent.
    for (int k = 0; k < ModuleCount; ++k) {
        if (T[size_t(k)] == 0 || db_.GetBlokNMod(k) == k + 1)
            continue;
        msg_.warning(QCoreApplication::translate("database", "Модуль %1: блок параметров не загружен\nКонфигурация не передана").arg(k + 1),
                     QCoreApplication::translate("database", "Предупреждение"));
        return Result::MissingBlock;
    }

    for (int k = 0; k < ModuleCount; ++k)
        if (T[size_t(k)] != 0)
            presentSlots << k + 1;
    if (hooks.beforeWrite && !hooks.beforeWrite())
        return Result::Stopped;
    if (hooks.begin)
        hooks.begin();
    Result result = Result::Written;
    for (int k = 0; k < ModuleCount; ++k) {
        const bool present = T[size_t(k)] != 0;
        if (hooks.step)
            hooks.step(k + 1, present);
        if (!present)
            continue;
        if (hooks.stop && hooks.stop()) {
            result = Result::Cancelled;
            break;
        }

        // The device index byte is always the selected device, never the block's or the file's.
        const QByteArray payload = BlockWritePayload(db_, k, serv_.NUstr);
        // After a number change the device answers at its new number: the confirmation goes to NUstrZ.
        const BlockWriteResult written = WriteBlockConfirmed(port_, serv_.NUstr, serv_.NUstrZ, payload, [&] {
            serv_.NUstr = serv_.NUstrZ;
            if (hooks.selectDevice)
                hooks.selectDevice(serv_.NUstrZ);
            if (hooks.sent)
                hooks.sent(k + 1);
            return true;
        });
        if (written.status != link::Status::Ok) {
            result = Result::WriteFailed;
            break;
        }
        db_.BlokSaved[size_t(k)] = 1;
        writtenSlots << k + 1;
        if (hooks.confirmed)
            hooks.confirmed(k + 1);
        if (hooks.written)
            hooks.written(k + 1, payload);
    }
    return result;
}

} // namespace zelt::db
