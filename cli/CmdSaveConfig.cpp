// zelt-cli save-config: read a device and keep its configuration in a file, as the program's
// read followed by "Сохранить как ..." does.

#include "ConfigFileName.h"
#include "DeviceRead.h"
#include "FileCommandArgs.h"
#include "Obrport.h"

#include <QFileInfo>
#include <QCoreApplication>

namespace zelt::cli {
namespace {

// Checks the file name and the overwrite rule first. Only then does it read the whole device, and
// it writes the file only after a read that returned kExitOk.
int run(const QStringList &args)
{
    FileCommandArgs a;
    // A false return means the arguments asked for no work, so the command ends with kExitOk.
    if (!parseFileCommand(args,
                          QStringLiteral("Reads a device as 'read' does and saves its configuration (module types,\n"
                                         "every module's block, the unit list) in a configuration file. A name without\n"
                                         "extension gets .zelt; another extension is refused. An existing file is\n"
                                         "replaced only with --force, and only once the new one is complete. Nothing\n"
                                         "is saved unless every present module's block was read."),
                          true, &a))
        return kExitOk;

    QString file = a.file;
    QString ext;
    // ApplyExtensionRule may change file, for example by adding the extension. It refuses any
    // other extension; the refusal is a usage error that quotes the name as typed.
    if (!db::ApplyExtensionRule(file, ext))
        throw UsageError{QStringLiteral("FILE: '%1' - the extension must be %2 or none").arg(a.file, db::ConfigExtension())};
    // The existing-file check comes before the port is opened, so a refused name causes no traffic
    // on the line.
    if (QFileInfo::exists(file) && !a.force) {
        err(QStringLiteral("zelt-cli save-config: %1 exists; --force replaces it").arg(file));
        return kExitFailed;
    }

    LinkSession session;
    if (!session.open(a.port))
        return kExitFailed;
    DeviceImage image;
    const int read = ReadDevice(session, a.device, image);
    // The port is closed as soon as the read ends, because saving the file does not use the line.
    session.port().ClosePort();
    // Any status other than kExitOk, including a partly read device, means no file is written.
    if (read != kExitOk) {
        err(QStringLiteral("zelt-cli save-config: device %1 was not read completely; nothing saved").arg(a.device));
        return kExitFailed;
    }

    // A device without a unit list of its own uses the default one; the file keeps it.
    db::TProgZELTClass &zelt = image.zelt;
    const db::ItemList defaults(db::defaultUnitNames());
    db::ItemList names;
    zelt.ShowRazmList(defaults, names);

    QString error;
    // The device number is saved as its 0-based index. On failure, the error text is given in the
    // window's words and the file error goes to stderr.
    if (db::ConfigFile::Save(zelt, a.device - 1, file, &error) != db::ConfigStatus::Ok) {
        session.messenger().warning(QCoreApplication::translate("cli", "Файл  не удается создать"), QCoreApplication::translate("cli", "Создание файла"));
        err(QStringLiteral("zelt-cli save-config: %1: %2").arg(file, error));
        return kExitFailed;
    }
    out(QCoreApplication::translate("cli", "Конфигурация устройства %1 сохранена в %2").arg(a.device).arg(file));
    return kExitOk;
}

} // namespace

static const CommandRegistration registration{
    {QStringLiteral("save-config"), QStringLiteral("read a device and save its configuration file"), &run}};

} // namespace zelt::cli
