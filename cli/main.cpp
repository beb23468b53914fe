// zelt-cli: the program's link and database from the command line. Each command is a file of
// its own that registers itself (see CliCommon.h); this only dispatches.

#include "CliCommon.h"
#include "Language.h"
#include "ZeltVersion.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstring>
#include <memory>

using namespace zelt::cli;

namespace {

void printUsage(FILE *to)
{
    QString text = QStringLiteral("Usage: zelt-cli COMMAND [OPTIONS]\n"
                                  "       zelt-cli COMMAND --help\n"
                                  "       zelt-cli --version\n\n"
                                  "Every command takes --lang ru|en (the language of the messages; --json output\n"
                                  "keeps the Russian texts, for the programs that read it).\n"
                                  "Every command takes --trace (before or after its name): each frame on stderr,\n"
                                  "one line each: time, direction, hex, meaning, outcome.\n\nCommands:\n");
    for (const Command &c : commands())
        text += QStringLiteral("  %1  %2\n").arg(c.name, -12).arg(c.summary);
    std::fputs(text.toLocal8Bit().constData(), to);
}

} // namespace

int main(int argc, char **argv)
{
    // The serial port needs an event loop; the PDF sheet of `export` needs fonts and a painter,
    // which a GUI application brings. It never opens a window: the offscreen platform does.
    const bool painting = argc > 1 && std::strcmp(argv[1], "export") == 0;
    if (painting && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const std::unique_ptr<QCoreApplication> app =
        painting ? std::make_unique<QGuiApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zelt-cli"));
    QStringList args = QCoreApplication::arguments();
    // --trace belongs to every command and may stand before or after its name.
    traceFrames() = args.removeAll(QStringLiteral("--trace")) > 0;
    QString badLang;
    const auto lang = zelt::lang::takeOption(args, &badLang);
    if (!badLang.isEmpty()) {
        err(QStringLiteral("zelt-cli: --lang takes ru or en, not %1").arg(badLang));
        return kExitUsage;
    }
    // --json output is for programs and files: its texts (states, type lines) stay the
    // program's Russian ones whatever language the user reads.
    const bool json = args.contains(QStringLiteral("--json"));
    zelt::lang::Translations translations;
    zelt::lang::setUp(json ? std::optional(zelt::lang::Language::Russian) : lang, false, translations);

    const QString name = args.value(1);
    if (name == QStringLiteral("--version")) {
        std::printf("zelt-cli %s\n", zelt::versionText());
        return kExitOk;
    }
    if (name == QStringLiteral("--help") || name == QStringLiteral("-h") || name == QStringLiteral("help")) {
        printUsage(stdout);
        return kExitOk;
    }
    if (name.isEmpty()) {
        printUsage(stderr);
        return kExitUsage;
    }
    for (const Command &c : commands()) {
        if (c.name != name)
            continue;
        QStringList rest = args.mid(2);
        rest.prepend(QStringLiteral("zelt-cli ") + name);
        try {
            return c.run(rest);
        } catch (const UsageError &e) {
            err(QStringLiteral("zelt-cli %1: %2").arg(name, e.message));
            err(QStringLiteral("Try 'zelt-cli %1 --help'.").arg(name));
            return kExitUsage;
        }
    }
    err(QStringLiteral("zelt-cli: unknown command '%1'").arg(name));
    printUsage(stderr);
    return kExitUsage;
}
