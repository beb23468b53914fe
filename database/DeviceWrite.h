#pragma once
// Writing a block to a device: the 0x45 request (no answer awaited) and the 0x0E request that
// may follow 3000 ms later to prove the device answers again. Shared by the main window and
// the command line, so both write the unit list the same way.

#include "Comportclass.h"

#include <QByteArray>

#include <functional>

namespace zelt::db {

class TProgZELTClass;

// The device needs this long after a block write before it answers again.
inline constexpr int ConfirmDelayMs = 3000;

struct BlockWriteResult {
    int status = link::Status::Ok; // first failing exchange; 0 when everything went out
    bool confirmed = false;        // the 0x0E request was sent and echoed
    bool sent = false;             // the block went out (0x45), confirmed or not
};

// Sends payload with 0x45 to device index writeTo. When that went out and wantConfirmation()
// says so, waits ConfirmDelayMs and sends 0x0E to device index confirmTo (differs from writeTo
// after a number change). wantConfirmation runs right after the block went out, so a caller
// also does there what follows a sent block (NUstr taking NUstrZ, the progress shown). A
// failure is shown with ReportStatus of the device it concerned.
BlockWriteResult WriteBlockConfirmed(link::TComPortClass &port, int writeTo, int confirmTo,
                                     const QByteArray &payload, const std::function<bool()> &wantConfirmation);

// The unit list (0x23 and the 96 bytes of RazmList) to device index devIndex.
BlockWriteResult WriteUnitList(link::TComPortClass &port, const TProgZELTClass &db, int devIndex,
                               const std::function<bool()> &wantConfirmation);

} // namespace zelt::db
