#pragma once
// Command lines of the commands that take one configuration file besides the port options:
// `write-config FILE --port P --device N`, `save-config --port P --device N FILE`.

#include "CliCommon.h"

namespace zelt::cli {

struct FileCommandArgs {
    PortOptions port;
    int device = 1; // 1..31
    QString file;
    bool force = false;    // only where the command offers --force
    bool noBackup = false; // only where the command offers --no-backup
    bool noVerify = false; // with --no-backup: the command writes, so it offers --no-verify too
};

// Parses the port options, --device and exactly one FILE (plus --force when withForce,
// --no-backup and --no-verify when withNoBackup: the commands that write).
// Returns false when --help was asked and printed; throws UsageError on a bad command line.
bool parseFileCommand(const QStringList &args, const QString &description, bool withForce,
                      FileCommandArgs *out, bool withNoBackup = false);

} // namespace zelt::cli
