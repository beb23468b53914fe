// zelt-cli export: a configuration file as a readable table (one row per input, every field
// in the program's words): CSV for spreadsheets, JSON for scripts (zelt-cli import reads it
// back), or the printable PDF sheet for acceptance records.

#include "ConfigExport.h"
#include "ConfigFile.h"
#include "ConfigSheet.h"
#include "ConfigSource.h"
#include "Progzeltclass.h"

#include <QFileInfo>

#include <cstdio>

namespace zelt::cli {
namespace {

// "-" writes the bytes to stdout and flushes them. Any other path goes through WriteWhole, and
// only ConfigStatus::Ok counts as success, with why filled in otherwise.
bool writeOut(const QString &path, const QByteArray &bytes, QString *why)
{
    if (path == QLatin1String("-")) {
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fflush(stdout);
        return true;
    }
    return db::ConfigFile::WriteWhole(path, bytes, why) == db::ConfigStatus::Ok;
}

int run(const QStringList &args)
{
    QCommandLineParser parser;
    const QCommandLineOption csv(QStringLiteral("csv"), QStringLiteral("Write a CSV table (Windows-1251, ';') to OUT; - for stdout."),
                                 QStringLiteral("OUT"));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("Write JSON (UTF-8) to OUT; - for stdout."),
                                  QStringLiteral("OUT"));
    const QCommandLineOption pdf(QStringLiteral("pdf"), QStringLiteral("Write the printable A4 sheet to OUT."),
                                 QStringLiteral("OUT"));
    parser.addOptions({csv, json, pdf});
    QString file;
    if (!parseArgsWithFile(parser, args,
                           QStringLiteral("Writes a configuration file as a readable table: one row per input, every field\n"
                                          "in the program's words. --csv for spreadsheets, --json for scripts (zelt-cli\n"
                                          "import turns it back into a file), --pdf for the acceptance sheet (device\n"
                                          "number, date, module types, a table per module, a line for a signature)."),
                           QStringLiteral("The configuration file (.zelt)."), &file))
        return kExitOk;
    // The output flags are counted, and exactly one is required. "--csv a.csv --pdf a.pdf" counts
    // 2 and is refused before the file is read.
    const int given = int(parser.isSet(csv)) + int(parser.isSet(json)) + int(parser.isSet(pdf));
    if (given != 1)
        throw UsageError{QStringLiteral("exactly one of --csv, --json, --pdf is required")};

    db::TProgZELTClass zelt;
    // The device number starts at 1 and is passed to loadConfigFile to fill. It is used only by
    // the JSON output and the PDF sheet.
    int device = 1;
    QString why;
    // A file that cannot be loaded ends the command with 1 before any output is created.
    if (!loadConfigFile(file, zelt, &device, &why)) {
        err(QStringLiteral("zelt-cli export: ") + why);
        return kExitFailed;
    }

    QString target;
    bool ok = false;
    if (parser.isSet(csv)) {
        target = parser.value(csv);
        // The CSV export takes only the configuration and no device number, unlike the other two
        // forms.
        ok = writeOut(target, configtools::exportCsv(zelt), &why);
    } else if (parser.isSet(json)) {
        target = parser.value(json);
        ok = writeOut(target, configtools::exportJsonBytes(zelt, device), &why);
    } else {
        // The PDF path goes straight to writeSheetPdf rather than writeOut, so "-" is not given
        // the stdout meaning here.
        target = parser.value(pdf);
        configtools::SheetInfo info;
        info.device = device;
        // The sheet names only the file's base name, without its directory.
        info.source = QFileInfo(file).fileName();
        ok = configtools::writeSheetPdf(target, zelt, info, &why);
    }
    if (!ok) {
        // Any write failure names the target path together with the reason.
        err(QStringLiteral("zelt-cli export: %1: %2").arg(target, why));
        return kExitFailed;
    }
    return kExitOk;
}

} // namespace

static const CommandRegistration registration{
    {QStringLiteral("export"), QStringLiteral("a configuration file as CSV, JSON or a PDF sheet"), &run}};

} // namespace zelt::cli
