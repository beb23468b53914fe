#pragma once
// Giving a device a new number: a device takes its number from the device index byte (byte 1)
// of a module block it receives. This reads the block that carries the new number; writing
// it is left to the caller (the programming dialog's send in the window, a plain write on the
// command line).

#include "Comportclass.h"

#include <QString>

namespace zelt::db {

class TProgZELTClass;

// How far the reading got.
struct NumberChangeRead {
    enum class Result {
        Ready,          // block `slot` is in the database with the new index in byte 1
        IdentifyFailed, // 0x11 failed: `status`
        NotIdentified,  // the answer leaves the kind undetermined
        NotZelt,        // a device of another family
        NoModule,       // no module at all: no block can carry the number
        BlockFailed,    // 0x44 failed: `status`
        WrongBlock,     // the device sent the block of `receivedSlot` instead
    };
    Result result = Result::Ready;
    int status = link::Status::Ok;
    int slot = 0;         // first occupied slot, 1..8 (0: none)
    int receivedSlot = 0; // module number in a wrong block
};

// Identifies device index devIndex, finds its first occupied slot k (NModProg := k), reads block
// k into db and puts newIndex into its byte 1. Shows nothing; a block that comes back for
// another slot is left out of the database, so no edited block is overwritten.
NumberChangeRead ReadBlockForNumberChange(link::TComPortClass &port, TProgZELTClass &db, int devIndex, int newIndex);

// Whether anything answers at device index devIndex: one identify, with the line's normal
// answer time-out (a device may take that long) and no repeat. Any answer counts, a broken
// or foreign one too: a number that something answers to is not free.
bool NumberAnswers(link::TComPortClass &port, int devIndex);

// The warning for a result that ends the change with a message of its own (undetermined kind,
// another family, no module, wrong block); empty for Ready and for exchange failures, which
// are shown with ReportStatus.
QString NumberChangeWarning(const NumberChangeRead &r, int devIndex);

} // namespace zelt::db
