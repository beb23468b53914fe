#include "FileCommandArgs.h"

#include <QRegularExpression>

#include <cstdio>

namespace zelt::cli {

bool parseFileCommand(const QStringList &args, const QString &description, bool withForce,
                      FileCommandArgs *out)
{
    // The shared parser takes no positional argument, so this one parses on its own.
    QCommandLineParser parser;
    parser.setApplicationDescription(description);
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    parser.addOption(help);
    addPortOptions(parser);
    parser.addOption({QStringLiteral("device"), QStringLiteral("Device number, 1..31."), QStringLiteral("N")});
    const QCommandLineOption force(QStringLiteral("force"), QStringLiteral("Replace an existing file."));
    if (withForce)
        parser.addOption(force);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The configuration file (.zelt)."));
    if (!parser.parse(args))
        throw UsageError{parser.errorText()};
    if (parser.isSet(help)) {
        QString text = parser.helpText();
        text.replace(QRegularExpression(QStringLiteral("^Usage: \\S+")), QStringLiteral("Usage: ") + args.value(0));
        std::fputs(text.toLocal8Bit().constData(), stdout);
        return false;
    }
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty())
        throw UsageError{QStringLiteral("FILE is required")};
    if (files.size() > 1)
        throw UsageError{QStringLiteral("unexpected argument '%1'").arg(files.at(1))};
    out->port = portOptions(parser);
    out->device = parseInt(requiredValue(parser, QStringLiteral("device")), QStringLiteral("device"), 1, 31);
    out->file = files.first();
    out->force = withForce && parser.isSet(force);
    return true;
}

} // namespace zelt::cli
