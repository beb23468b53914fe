// zelt-cli show: a configuration file in the layout of `read`, without live values.

#include "CliCommon.h"
#include "ConsoleMessenger.h"
#include "DeviceReport.h"
#include "Obrport.h"

#include <QFile>
#include <QRegularExpression>

#include <cstdio>

namespace zelt::cli {
namespace {

using db::ModuleCount;

// A file whose block does not parse is refused by the codec as a whole. To still show what
// it holds, apply it block by block here and name each block that does not parse.
void applyBlockByBlock(db::TProgZELTClass &zelt, const QByteArray &bytes, std::array<bool, ModuleCount> &loaded,
                       std::array<QString, ModuleCount> &errors)
{
    QByteArray whole = bytes.left(db::ConfigFileSize);
    whole.append(QByteArray(db::ConfigFileSize - whole.size(), '\0'));
    const auto *p = reinterpret_cast<const quint8 *>(whole.constData());
    zelt.RazmDefault = p[1];
    for (int m = 0; m < ModuleCount; ++m)
        zelt.SetTipModul(p[2 + m], m);
    for (int m = 0; m < ModuleCount; ++m) {
        const quint8 *block = p + db::ConfigBlocksOffset + db::BlokSize * m;
        if (block[0] == 0)
            continue;
        zelt.SetBlok(m, block, db::BlokSize);
        loaded[size_t(m)] = true;
        QString error;
        if (!zelt.ParseBlok(m, &error))
            errors[size_t(m)] = QStringLiteral("блок не разобран: ") + error;
    }
    for (int i = 0; i < db::RazmListSize; ++i)
        zelt.SetRazmByte(i, p[db::ConfigRazmOffset + i]);
}

int run(const QStringList &args)
{
    // The shared parser takes no positional argument, so this command parses on its own.
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Prints a configuration file (.zelt) in the layout of 'read', without live values:\n"
                       "every module with its inputs: tag, unit, scale, setpoints. Exit status 0 when\n"
                       "the whole file could be shown."));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption jsonOption(QStringLiteral("json"), QStringLiteral("Print JSON instead of text."));
    parser.addOption(help);
    parser.addOption(jsonOption);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The configuration file."));
    if (!parser.parse(args))
        throw UsageError{parser.errorText()};
    if (parser.isSet(help)) {
        QString text = parser.helpText();
        text.replace(QRegularExpression(QStringLiteral("^Usage: \\S+")), QStringLiteral("Usage: ") + args.value(0));
        std::fputs(text.toUtf8().constData(), stdout);
        return kExitOk;
    }
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty())
        throw UsageError{QStringLiteral("FILE is required")};
    if (files.size() > 1)
        throw UsageError{QStringLiteral("unexpected argument '%1'").arg(files.at(1))};
    const QString path = files.first();

    ConsoleMessenger messenger;
    db::TProgZELTClass zelt;
    db::ConfigLoadReport found;
    QString why;
    std::array<bool, ModuleCount> loaded{};
    std::array<QString, ModuleCount> errors;
    int result = kExitOk;
    qint64 size = 0;

    const db::ConfigStatus status = db::ConfigFile::Load(zelt, path, &found, &why);
    if (status == db::ConfigStatus::CannotOpen) {
        messenger.warning(QStringLiteral("Файл не удается открыть"), QStringLiteral("Открытие файла"));
        err(QStringLiteral("zelt-cli show: %1: %2").arg(path, why));
        return kExitFailed;
    }
    if (status == db::ConfigStatus::Ok) {
        size = found.fileSize;
        loaded = found.blockLoaded;
    } else {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            messenger.warning(QStringLiteral("Файл не удается открыть"), QStringLiteral("Открытие файла"));
            err(QStringLiteral("zelt-cli show: %1: %2").arg(path, f.errorString()));
            return kExitFailed;
        }
        size = f.size();
        applyBlockByBlock(zelt, f.read(db::ConfigFileSize), loaded, errors);
        for (const QString &e : errors)
            if (!e.isEmpty())
                messenger.error(path + QStringLiteral(": ") + e);
        result = kExitFailed;
    }
    if (size != db::ConfigFileSize && size != db::BlankConfigFileSize)
        messenger.warning(QStringLiteral("Файл %1: %2 байт, а файл конфигурации имеет %3 байт (пустой - %4);"
                                         " недостающие байты считаются нулевыми, лишние не читаются")
                              .arg(path)
                              .arg(size)
                              .arg(db::ConfigFileSize)
                              .arg(db::BlankConfigFileSize));

    DeviceReport report = DeviceReport::fromDatabase(zelt, false, loaded, errors);
    report.file = path;
    report.fileSize = size;
    if (parser.isSet(jsonOption)) {
        const QByteArray text = report.toJson();
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
    } else {
        std::fputs(report.toText().toUtf8().constData(), stdout);
    }
    std::fflush(stdout);
    return result;
}

} // namespace

static const CommandRegistration registration{
    {QStringLiteral("show"), QStringLiteral("show a configuration file (.zelt) as 'read' shows a device"), &run}};

} // namespace zelt::cli
