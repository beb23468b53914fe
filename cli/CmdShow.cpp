// zelt-cli show: a configuration file in the layout of `read`, without live values.

#include "CliCommon.h"
#include "ConsoleMessenger.h"
#include "DeviceReport.h"
#include "Obrport.h"
#include <QCoreApplication>

namespace zelt::cli {
namespace {

using db::ModuleCount;

// Reads the file bytes, decodes every module block it can, and prints them with the layout used by
// read. A block error or a failed open makes the exit status kExitFailed. A wrong file size only
// warns.
int run(const QStringList &args)
{
    QCommandLineParser parser;
    const QCommandLineOption jsonOption(QStringLiteral("json"), QStringLiteral("Print JSON instead of text."));
    parser.addOption(jsonOption);
    QString path;
    if (!parseArgsWithFile(parser, args,
                           QStringLiteral("Prints a configuration file (.zelt) in the layout of 'read', without live values:\n"
                                          "every module with its inputs: tag, unit, scale, setpoints. Exit status 0 when\n"
                                          "the whole file could be shown."),
                           QStringLiteral("The configuration file."), &path))
        return kExitOk;

    ConsoleMessenger messenger;
    QByteArray bytes;
    qint64 size = 0;
    QString why;
    // Read also returns the file's true size. That size is checked against the expected sizes
    // further down.
    if (db::ConfigFile::Read(path, &bytes, &size, &why) != db::ConfigStatus::Ok) {
        messenger.warning(QCoreApplication::translate("cli", "Файл не удается открыть"), QCoreApplication::translate("cli", "Открытие файла"));
        err(QStringLiteral("zelt-cli show: %1: %2").arg(path, why));
        return kExitFailed;
    }
    // A block that does not parse is named, and the rest of the file is still shown.
    db::TProgZELTClass zelt;
    db::ConfigLoadReport found;
    // Decoding fills found.blockLoaded and found.blockError for each module. One bad block does
    // not stop the decoding of the others.
    db::ConfigFile::DecodeEveryBlock(zelt, bytes, &found);
    std::array<QString, ModuleCount> errors;
    int result = kExitOk;
    // Every module with a block error gets a message and sets the exit status to failed. The loop
    // goes on, so that each bad block is named.
    for (int m = 0; m < ModuleCount; ++m) {
        if (found.blockError[size_t(m)].isEmpty())
            continue;
        errors[size_t(m)] = QCoreApplication::translate("cli", "блок не разобран: ") + found.blockError[size_t(m)];
        messenger.error(path + QStringLiteral(": ") + errors[size_t(m)]);
        result = kExitFailed;
    }
    // A size that matches neither a full nor a blank configuration file is only a warning. The
    // blocks that were decoded are still printed.
    if (size != db::ConfigFileSize && size != db::BlankConfigFileSize)
        messenger.warning(QCoreApplication::translate("cli", "Файл %1: %2 байт, а файл конфигурации имеет %3 байт (пустой - %4);"
                                         " недостающие байты считаются нулевыми, лишние не читаются")
                              .arg(path)
                              .arg(size)
                              .arg(db::ConfigFileSize)
                              .arg(db::BlankConfigFileSize));

    // The second argument is true in read and false here, so the report has no live values.
    // blockLoaded and errors mark each module's block in the printout.
    DeviceReport report = DeviceReport::fromDatabase(zelt, false, found.blockLoaded, errors);
    report.file = path;
    report.fileSize = size;
    report.print(parser.isSet(jsonOption));
    return result;
}

} // namespace

static const CommandRegistration registration{
    {QStringLiteral("show"), QStringLiteral("show a configuration file (.zelt) as 'read' shows a device"), &run}};

} // namespace zelt::cli
