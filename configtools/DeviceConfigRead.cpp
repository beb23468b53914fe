/*
 * Reads a device's configuration into a database supplied by the caller, request by request
 * through the port. Read sends the identify request, decodes it and checks the device kind, then
 * passes the decoded module types to ReadBlocks. ReadBlocks reads the unit list and then the block
 * of each slot whose type is non-zero. The first exchange that does not return Ok ends the read,
 * with the port's message for it placed in *why. A device without a unit list is not a failure:
 * the default names are used instead.
 */
#include "DeviceConfigRead.h"
#include <QCoreApplication>

#include "Comportclass.h"
#include "DisplayTexts.h"
#include "Payloads.h"
#include "Progzeltclass.h"

namespace zelt::configtools {

namespace {

constexpr std::uint8_t FuncIdentify = 0x11;
constexpr std::uint8_t FuncReadBlock = 0x44;

// The port's own message text for this status on this device index.
QString statusText(link::TComPortClass &port, int devIndex, int status)
{
    return port.StatusMessage(devIndex, status).text;
}

} // namespace

bool DeviceConfigRead::Read(link::TComPortClass &port, int devIndex, db::TProgZELTClass &out, QString *why)
{
    link::ReplyBuffer reply{};
    const int status = port.Exchange(devIndex, FuncIdentify, {}, reply);
    if (status != link::Status::Ok) {
        *why = statusText(port, devIndex, status);
        return false;
    }
    // The decoded reply supplies TipPribor, checked next, and TipModul, whose entries decide which
    // module blocks ReadBlocks asks for.
    out.DecodeReply(FuncIdentify, reply.data(), qsizetype(reply.size()));
    if (out.TipPribor != db::IdentifiedZelt) {
        *why = db::notZeltText(devIndex, out.TipPribor);
        return false;
    }
    return ReadBlocks(port, devIndex, out.TipModul, out, why);
}

bool DeviceConfigRead::ReadBlocks(link::TComPortClass &port, int devIndex, const std::array<qint32, 8> &types,
                                  db::TProgZELTClass &out, QString *why)
{
    // The block decoder takes blocks only from a device of this family: it was identified.
    out.TipPribor = db::IdentifiedZelt;
    // The caller's types replace whatever out held, so each block is decoded against the slots
    // that were asked for.
    out.TipModul = types;

    link::ReplyBuffer reply{};
    int status = port.Exchange(devIndex, FuncReadBlock, db::bytesOf(db::BlockReadPayload(db::UnitListBlock)), reply);
    // The device keeps no unit list. RazmDefault is set to 1 and the default names are filled in;
    // names.value(i) gives an empty name for any index past that list's end.
    if (status == link::Status::NoUnitList) {
        out.RazmDefault = 1;
        const QStringList &names = db::defaultUnitNames();
        for (int i = 0; i < db::RazmCount; ++i)
            out.SetRazmName(i, names.value(i));
    } else if (status != link::Status::Ok) {
        *why = statusText(port, devIndex, status);
        return false;
    } else {
        out.RazmDefault = 0;
        out.SetRazmList(reply.data(), qsizetype(reply.size()));
    }

    for (int m = 0; m < db::ModuleCount; ++m) {
        // A zero type marks an empty slot: no request is sent and its BlokRead entry is left as it
        // was.
        if (types[size_t(m)] == 0)
            continue;
        // Cleared so no bytes of the previous block's reply remain in a shorter answer.
        reply.fill(0);
        // Module blocks are numbered from 1: slot 0 is block 1 and slot 7 is block 8.
        status = port.Exchange(devIndex, FuncReadBlock, db::bytesOf(db::BlockReadPayload(m + 1)), reply);
        if (status != link::Status::Ok) {
            *why = statusText(port, devIndex, status);
            return false;
        }
        // A block of another slot would land elsewhere; this slot's stays unread.
        if (reply[3] != m + 1) {
            *why = QCoreApplication::translate("configtools", "на запрос блока модуля %1 пришел блок модуля %2").arg(m + 1).arg(reply[3]);
            return false;
        }
        out.DecodeReply(FuncReadBlock, reply.data(), qsizetype(reply.size()));
        // Only set after the block's number has been checked and the block decoded.
        out.BlokRead[size_t(m)] = 1;
    }
    // Reached only when every present slot's block was read and decoded.
    return true;
}

} // namespace zelt::configtools
