// zelt-cli: the program's link and database from the command line. Each command is a file of
// its own that registers itself (see CliCommon.h); this only dispatches.

#include "CliCommon.h"
#include "Language.h"
#include "ZeltVersion.h"

#include <QCoreApplication>

using namespace zelt::cli;

namespace {

void printUsage(FILE *to)
{
    QString text = QStringLiteral("Usage: zelt-cli COMMAND [OPTIONS]\n"
                                  "       zelt-cli COMMAND --help\n"
                                  "       zelt-cli --version\n\n"
                                  "Every command takes --lang ru|en (the language of the messages; --json output\n"
                                  "keeps the Russian texts, for the programs that read it).\n\nCommands:\n");
    for (const Command &c : commands())
        text += QStringLiteral("  %1  %2\n").arg(c.name, -12).arg(c.summary);
    std::fputs(text.toLocal8Bit().constData(), to);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv); // the serial port needs an event loop
    QCoreApplication::setApplicationName(QStringLiteral("zelt-cli"));
    QStringList args = QCoreApplication::arguments();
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
