/*
 * Builds one QCommandLineParser for the commands that take a single configuration file, parses it
 * and fills a FileCommandArgs. The optional switches are registered only when the caller asks for
 * them.
 */
#include "FileCommandArgs.h"

namespace zelt::cli {

bool parseFileCommand(const QStringList &args, const QString &description, bool withForce,
                      FileCommandArgs *out, bool withNoBackup)
{
    QCommandLineParser parser;
    addPortOptions(parser);
    parser.addOption({QStringLiteral("device"), QStringLiteral("Device number, 1..31."), QStringLiteral("N")});
    const QCommandLineOption force(QStringLiteral("force"), QStringLiteral("Replace an existing file."));
    if (withForce)
        parser.addOption(force);
    const QCommandLineOption noBackup(QStringLiteral("no-backup"),
                                      QStringLiteral("Write without saving the device's configuration first."));
    const QCommandLineOption noVerify(QStringLiteral("no-verify"),
                                      QStringLiteral("Do not read the written blocks back to compare them with what was sent."));
    if (withNoBackup) {
        parser.addOption(noBackup);
        parser.addOption(noVerify);
    }
    QString file;
    // When parseArgsWithFile returns false (per the header, --help was printed), this returns
    // before touching out.
    if (!parseArgsWithFile(parser, args, description, QStringLiteral("The configuration file (.zelt)."), &file))
        return false;
    out->port = portOptions(parser);
    // --device is bounded by parseInt to 1..31.
    out->device = parseInt(requiredValue(parser, QStringLiteral("device")), QStringLiteral("device"), 1, 31);
    out->file = file;
    // Each flag is ANDed with its with- switch, so isSet is only consulted for an option that was
    // added to the parser. Otherwise the flag stays false.
    out->force = withForce && parser.isSet(force);
    out->noBackup = withNoBackup && parser.isSet(noBackup);
    out->noVerify = withNoBackup && parser.isSet(noVerify);
    return true;
}

} // namespace zelt::cli
