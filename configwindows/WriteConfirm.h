#pragma once
// What F10 does before its first block goes out: the device's present configuration is read
// (blocks only), the engineer confirms with the number of changes in view and may look at
// them ("Показать изменения"), and the device's configuration is saved as a backup. A write
// never starts without that backup.

#include "Backups.h"

class QWidget;

namespace zelt::db {
class TProgZELTClass;
}
namespace zelt::dialogs {
struct AppContext;
}

namespace zelt::configwindows {

// config: the configuration about to be written to device index devIndex, whose module
// types were just found equal. False when the read or the backup failed (shown) or the
// engineer declined: nothing is to be written.
bool ConfirmConfigWrite(dialogs::AppContext &ctx, int devIndex, const db::TProgZELTClass &config, QWidget *parent,
                        const configtools::Backups &backups = configtools::Backups());

} // namespace zelt::configwindows
