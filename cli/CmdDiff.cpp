// zelt-cli diff: what differs between two configurations, field by field in the program's
// words: a file against a file, or a file against a device (read as F9 reads it, blocks only).
// Exit status 0 when they are the same, 1 when they differ, 2 on an error.

#include "ConfigCompare.h"
#include "ConfigSource.h"
#include "Progzeltclass.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

namespace zelt::cli {
namespace {

// Here 1 means "they differ" rather than a failure, so every load or read error returns 2. This is
// the same code a usage error gets.
constexpr int kExitDiffer = 1;
constexpr int kExitError = 2;

int run(const QStringList &args)
{
    QCommandLineParser parser;
    addPortOptions(parser);
    parser.addOption({QStringLiteral("device"), QStringLiteral("Device number, 1..31 (with --port)."), QStringLiteral("N")});
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Print the differences as JSON."));
    parser.addOption(json);
    parser.addPositionalArgument(QStringLiteral("A"), QStringLiteral("The configuration file (.zelt)."));
    parser.addPositionalArgument(QStringLiteral("B"), QStringLiteral("The file to compare with; or --port and --device."));
    QStringList files;
    if (!parseArgsWithPositionals(parser, args,
                                  QStringLiteral("Compares configuration A with file B or with a device (--port P --device N)\n"
                                                 "and lists what differs, one line each, as \"модуль 3, вход 2, уставка 1:\n"
                                                 "450 → 460\" (A's value first). Exit status 0 when they are the same, 1 when\n"
                                                 "they differ, 2 on an error."),
                                  &files))
        return kExitOk;
    // Whether --port is present is the only thing that picks device mode. --device is then
    // required, and port options are only read in that branch.
    const bool withDevice = parser.isSet(QStringLiteral("port"));
    // The positionals are checked in order. A is always required. With --port, only A is allowed:
    // "diff a.zelt b.zelt --port ttyS0" is refused, naming b.zelt. Without --port, both A and B
    // are needed.
    if (files.isEmpty())
        throw UsageError{QStringLiteral("A is required")};
    if (files.size() > 2 || (withDevice && files.size() > 1))
        throw UsageError{QStringLiteral("unexpected argument '%1'").arg(files.last())};
    if (!withDevice && files.size() < 2)
        throw UsageError{QStringLiteral("B or --port and --device are required")};

    db::TProgZELTClass a;
    db::TProgZELTClass b;
    int deviceA = 0;
    int deviceB = 0;
    QString why;
    // A that cannot be loaded stops the command with 2 and the loader's reason, before B or the
    // device is touched.
    if (!loadConfigFile(files.at(0), a, &deviceA, &why)) {
        err(QStringLiteral("zelt-cli diff: ") + why);
        return kExitError;
    }
    QString nameB;
    if (withDevice) {
        const PortOptions port = portOptions(parser);
        deviceB = parseInt(requiredValue(parser, QStringLiteral("device")), QStringLiteral("device"), 1, 31);
        nameB = QStringLiteral("устройство %1").arg(deviceB); // JSON keeps the Russian words
        // B is read from the device only after --device has been checked as 1..31. A failed read
        // names the device number with the reason.
        if (!readDeviceConfig(port, deviceB, b, &why)) {
            err(QCoreApplication::translate("cli", "zelt-cli diff: устройство %1: %2").arg(deviceB).arg(why));
            return kExitError;
        }
    } else {
        nameB = files.at(1);
        if (!loadConfigFile(files.at(1), b, &deviceB, &why)) {
            err(QStringLiteral("zelt-cli diff: ") + why);
            return kExitError;
        }
    }

    // The argument order sets the direction of each difference: A's value is reported first and
    // B's second.
    const QList<configtools::Difference> diffs = configtools::compareConfigurations(a, b);
    // JSON is written with fputs straight to stdout, not through out(), so its text is not
    // escaped. Its "equal" field is true exactly when the exit status is 0.
    if (parser.isSet(json)) {
        QJsonObject o;
        o.insert(QStringLiteral("a"), files.at(0));
        o.insert(QStringLiteral("b"), nameB);
        o.insert(QStringLiteral("equal"), diffs.isEmpty());
        o.insert(QStringLiteral("differences"), configtools::differencesJson(diffs));
        std::fputs(QJsonDocument(o).toJson(QJsonDocument::Indented).constData(), stdout);
    } else if (diffs.isEmpty()) {
        out(QCoreApplication::translate("cli", "Конфигурации совпадают"));
    } else {
        for (const configtools::Difference &d : diffs)
            out(terminalText(d.text()));
    }
    // The exit status reflects only whether any difference was found, whichever output form was
    // chosen.
    return diffs.isEmpty() ? kExitOk : kExitDiffer;
}

} // namespace

static const CommandRegistration registration{
    {QStringLiteral("diff"), QStringLiteral("compare a configuration file with another or with a device"), &run}};

} // namespace zelt::cli
