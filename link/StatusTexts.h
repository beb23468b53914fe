#pragma once
// Status codes of an exchange and the texts the user sees for them (and for a lost port).

#include "Messenger.h"

#include <QString>

namespace zelt::link {

// Statuses that the link itself produces (device exception codes are 1..255).
namespace Status {
inline constexpr int Ok = 0;
inline constexpr int NotAllowed = 1;     // function code not in the table, nothing sent
inline constexpr int BadReply = 128;     // foreign reply (header attempts spent), or a sound
                                         // reply whose length is not what the request asked for
inline constexpr int Partial = 129;      // part of the awaited bytes received
inline constexpr int NoAnswer = 130;     // nothing received
inline constexpr int BadCrc = 131;
inline constexpr int CannotOpen = 132;   // port failed to open after the setup dialog
inline constexpr int PortNotOpen = 256;
inline constexpr int PortIoError = 257;  // the port failed while writing or reading
inline constexpr int DeviceBusy = 6;     // device exception: writing its database
inline constexpr int NoUnitList = 3;     // device exception on block 0x23
// Only in frame records, never returned: bytes taken off the line and thrown away.
inline constexpr int Discarded = 258;
} // namespace Status

// The message for status of device devIndex (0-based) on portName; empty for Ok. portError
// is the port's reason, shown for PortIoError.
Message StatusMessage(int devIndex, int status, const QString &portName, const QString &portError);

QString PortLostText();
QString NoPortAccessText();
QString WarningCaption();
QString ErrorCaption();

} // namespace zelt::link
