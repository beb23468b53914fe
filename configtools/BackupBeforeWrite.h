#pragma once
// The backup that every write to a device makes first (F10, write-config, a number change,
// a unit list): the device's present blocks and unit list saved in the backups folder. When
// it cannot be made the write does not start, and the engineer is told why.

#include "Backups.h"

#include <QtGlobal>

#include <array>

namespace zelt::link {
class TComPortClass;
class IMessenger;
} // namespace zelt::link

namespace zelt::configtools {

// Reads device index devIndex (its module types already known from an identify) and saves
// it. On failure shows "Резервная копия не сделана: <why>" + "Запись не выполнена" and
// returns false. *path gets the backup file.
bool BackupBeforeWrite(link::TComPortClass &port, int devIndex, const std::array<qint32, 8> &types,
                       link::IMessenger &msg, QString *path, const Backups &backups = Backups());

// The same with its own identify request, for the writes that have none of their own.
bool BackupDeviceBeforeWrite(link::TComPortClass &port, int devIndex, link::IMessenger &msg, QString *path,
                             const Backups &backups = Backups());

} // namespace zelt::configtools
