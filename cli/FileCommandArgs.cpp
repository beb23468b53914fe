#include "FileCommandArgs.h"

namespace zelt::cli {

bool parseFileCommand(const QStringList &args, const QString &description, bool withForce,
                      FileCommandArgs *out)
{
    QCommandLineParser parser;
    addPortOptions(parser);
    parser.addOption({QStringLiteral("device"), QStringLiteral("Device number, 1..31."), QStringLiteral("N")});
    const QCommandLineOption force(QStringLiteral("force"), QStringLiteral("Replace an existing file."));
    if (withForce)
        parser.addOption(force);
    QString file;
    if (!parseArgsWithFile(parser, args, description, QStringLiteral("The configuration file (.zelt)."), &file))
        return false;
    out->port = portOptions(parser);
    out->device = parseInt(requiredValue(parser, QStringLiteral("device")), QStringLiteral("device"), 1, 31);
    out->file = file;
    out->force = withForce && parser.isSet(force);
    return true;
}

} // namespace zelt::cli
