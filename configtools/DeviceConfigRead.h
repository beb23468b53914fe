#pragma once
// Reading a device's configuration the way F9 reads it, blocks only: identify, the unit
// list (exception 3: the device keeps none and the default list stands in) and the block of
// every present module. Into a database of its own, so the window's image is not touched;
// used for comparing with a device and for the backup before every write.

#include <QString>

#include <array>

namespace zelt::link {
class TComPortClass;
}
namespace zelt::db {
class TProgZELTClass;
}

namespace zelt::configtools {

struct DeviceConfigRead {
    // Reads device index devIndex into out (a fresh database). Returns false with the reason
    // in *why (in the program's words) at the first failing request, for a device of another
    // kind, or for a block that comes back for another slot; nothing is shown.
    static bool Read(link::TComPortClass &port, int devIndex, db::TProgZELTClass &out, QString *why);

    // The same without the identify request, for a caller that has just identified the
    // device and passes its module types.
    static bool ReadBlocks(link::TComPortClass &port, int devIndex, const std::array<qint32, 8> &types,
                           db::TProgZELTClass &out, QString *why);
};

} // namespace zelt::configtools
