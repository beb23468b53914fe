// zelt-cli import: a configuration in its JSON form (as `export --json` writes it) turned
// back into a configuration file. Whatever the programming dialog would refuse is refused,
// with the field named, and no file is written.

#include "ConfigFile.h"
#include "ConfigFileName.h"
#include "ConfigImport.h"
#include "ConfigSource.h"
#include "Progzeltclass.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace zelt::cli {
namespace {

// This is the upper bound on the bytes read from FILE.json.
constexpr qint64 kMaxJsonSize = 4 * 1024 * 1024; // far beyond any configuration

int run(const QStringList &args)
{
    QCommandLineParser parser;
    const QCommandLineOption force(QStringLiteral("force"), QStringLiteral("Replace an existing file."));
    parser.addOption(force);
    parser.addPositionalArgument(QStringLiteral("FILE.json"), QStringLiteral("The configuration as JSON."));
    parser.addPositionalArgument(QStringLiteral("OUT.zelt"), QStringLiteral("The configuration file to write."));
    QStringList files;
    if (!parseArgsWithPositionals(parser, args,
                                  QStringLiteral("Turns a JSON configuration (as 'export --json' writes it) into a configuration\n"
                                                 "file. Every input is checked as the programming dialog checks it; the first\n"
                                                 "refusal is printed with the field named and nothing is written. A name\n"
                                                 "without extension gets .zelt; an existing file is replaced only with --force."),
                                  &files))
        return kExitOk;
    // Exactly two positionals are required. Fewer or more are a usage error.
    if (files.size() != 2)
        throw UsageError{QStringLiteral("FILE.json and OUT.zelt are required")};
    QString target = files.at(1);
    QString ext;
    // ApplyExtensionRule may rewrite target, for instance adding .zelt to a bare name. When it
    // refuses, the error names the argument as given.
    if (!db::ApplyExtensionRule(target, ext))
        throw UsageError{QStringLiteral("OUT: '%1' - the extension must be %2 or none").arg(files.at(1), db::ConfigExtension())};
    // The existence test uses the adjusted name and comes before the JSON is read. An existing
    // file without --force is refused with 1, without doing any import work.
    if (QFileInfo::exists(target) && !parser.isSet(force)) {
        err(QStringLiteral("zelt-cli import: %1 exists; --force replaces it").arg(target));
        return kExitFailed;
    }

    QFile in(files.at(0));
    if (!in.open(QIODevice::ReadOnly)) {
        err(QStringLiteral("zelt-cli import: %1: %2").arg(files.at(0), in.errorString()));
        return kExitFailed;
    }
    // One byte past the limit is read, so a file of exactly 4 194 304 bytes is accepted. A larger
    // one is detected without being read whole.
    const QByteArray json = in.read(kMaxJsonSize + 1);
    if (json.size() > kMaxJsonSize) {
        err(QCoreApplication::translate("cli", "zelt-cli import: %1: файл слишком велик для конфигурации").arg(files.at(0)));
        return kExitFailed;
    }
    db::TProgZELTClass zelt;
    // importJson fills zelt and the device number. On failure, nothing has been written and the
    // error is shown with the field it names.
    const configtools::ImportResult r = configtools::importJson(json, zelt);
    if (!r.ok) {
        err(QStringLiteral("zelt-cli import: %1: %2").arg(files.at(0), terminalText(r.error)));
        return kExitFailed;
    }
    QString why;
    // Save takes the zero-based device index, hence r.device - 1.
    if (db::ConfigFile::Save(zelt, r.device - 1, target, &why) != db::ConfigStatus::Ok) {
        err(QStringLiteral("zelt-cli import: %1: %2").arg(target, why));
        return kExitFailed;
    }
    out(QCoreApplication::translate("cli", "Конфигурация записана в %1").arg(target));
    return kExitOk;
}

} // namespace

static const CommandRegistration registration{
    {QStringLiteral("import"), QStringLiteral("turn a JSON configuration into a configuration file"), &run}};

} // namespace zelt::cli
