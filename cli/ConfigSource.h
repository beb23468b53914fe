#pragma once
// Where the configuration commands (diff, export) take a configuration from: a ".zelt" file,
// read as the program shows it (a damaged block is kept as it stands), or a device.

#include "CliCommon.h"

#include <QString>

namespace zelt::db {
class TProgZELTClass;
}

namespace zelt::cli {

// Loads the file into zelt. *device gets the file's device number (1..31). False with the
// reason in *why when the file cannot be read.
bool loadConfigFile(const QString &path, db::TProgZELTClass &zelt, int *device, QString *why);

// Reads device number `device` on the port into zelt, blocks only. False with the reason.
bool readDeviceConfig(const PortOptions &port, int device, db::TProgZELTClass &zelt, QString *why);

// Control characters of outside text (a tag from a device or a file) as \xNN, so that they
// cannot move the terminal's cursor or change its state.
QString terminalText(const QString &text);

} // namespace zelt::cli
