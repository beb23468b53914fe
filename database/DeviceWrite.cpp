/*
 * Sends a block with 0x45 and, when the caller's callback agrees, waits ConfirmDelayMs and sends
 * 0x0E, reporting the first failing exchange. WriteUnitList applies this to the unit list payload,
 * writing and confirming at the same device index.
 */
#include "DeviceWrite.h"

#include "Payloads.h"

namespace zelt::db {

namespace {

constexpr std::uint8_t FuncWriteBlock = 0x45;
constexpr std::uint8_t FuncConfirm = 0x0E;

} // namespace

BlockWriteResult WriteBlockConfirmed(link::TComPortClass &port, int writeTo, int confirmTo,
                                     const QByteArray &payload, const std::function<bool()> &wantConfirmation)
{
    BlockWriteResult r;
    link::ReplyBuffer reply{};
    r.status = port.Exchange(writeTo, FuncWriteBlock, bytesOf(payload), reply);
    if (r.status != link::Status::Ok) {
        port.ReportStatus(writeTo, r.status);
        return r;
    }
    r.sent = true;
    // An empty callback counts as no confirmation: sent stays true and confirmed stays false.
    if (!wantConfirmation || !wantConfirmation())
        return r;
    port.WaitMs(ConfirmDelayMs);
    // The reply buffer is cleared so that nothing from the 0x45 exchange is left in it.
    reply.fill(0);
    r.status = port.Exchange(confirmTo, FuncConfirm, {}, reply);
    if (r.status != link::Status::Ok) {
        port.ReportStatus(confirmTo, r.status);
        return r;
    }
    r.confirmed = true;
    return r;
}

BlockWriteResult WriteUnitList(link::TComPortClass &port, const TProgZELTClass &db, int devIndex,
                               const std::function<bool()> &wantConfirmation)
{
    return WriteBlockConfirmed(port, devIndex, devIndex, UnitListWritePayload(db), wantConfirmation);
}

} // namespace zelt::db
