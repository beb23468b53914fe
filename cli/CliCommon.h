#pragma once
// What every zelt-cli command shares: the command table, usage errors, number and hex
// parsing, and the port options (--port --baud --parity --stop --tx-delay --povt1 --povt2).
//
// A command lives in a file of its own and registers itself:
//     namespace { int run(const QStringList &args) { ... } }
//     static const zelt::cli::CommandRegistration reg{{"name", "one-line summary", &run}};
// args[0] is "zelt-cli name"; parse the rest with a QCommandLineParser and the helpers below.
// Throw UsageError for a bad argument (exit 2); return 0 for success, 1 for a failure.

#include <QByteArray>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

namespace zelt::cli {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

struct Command {
    QString name;
    QString summary;
    int (*run)(const QStringList &args) = nullptr;
};

// All registered commands, sorted by name.
std::vector<Command> commands();

struct CommandRegistration {
    explicit CommandRegistration(Command c);
};

// A bad command line: main prints it with a hint to --help and exits with 2.
struct UsageError {
    QString message;
};

// Parses args with parser (which gets --help added). Returns false when --help was asked
// and the help text printed: the command then returns 0. Throws UsageError on a bad option.
bool parseArgs(QCommandLineParser &parser, const QStringList &args, const QString &description);

// The same for a command that takes exactly one FILE argument (described by fileHelp) besides
// its options: *file gets it. UsageError when it is missing or followed by another.
bool parseArgsWithFile(QCommandLineParser &parser, const QStringList &args, const QString &description,
                       const QString &fileHelp, QString *file);

// Required option, or UsageError.
QString requiredValue(const QCommandLineParser &parser, const QString &name);

// A decimal or 0x-hexadecimal integer in [min, max], or UsageError naming the option.
int parseInt(const QString &text, const QString &option, int min, int max);

// Hex bytes: "44 23", "4423", "0x44,0x23", "44:23". UsageError for anything else.
QByteArray parseHexBytes(const QString &text, const QString &option);

// "01 11 C0 2C"
QString toHex(const std::uint8_t *bytes, int count);

// Port and exchange settings from the command line.
struct PortOptions {
    QString port;
    QString baud = QStringLiteral("9600");
    QString parity = QStringLiteral("N");
    QString stopBits = QStringLiteral("2");
    int txDelay = 25;
    int povt1 = 5;
    int povt2 = 10;
};

void addPortOptions(QCommandLineParser &parser);
// Reads and checks the port options (UsageError for a bad one; --port is required).
PortOptions portOptions(const QCommandLineParser &parser);

// Prints to stdout / stderr (UTF-8 or the locale's encoding); control characters other than
// line breaks are shown escaped.
void out(const QString &line);
void err(const QString &line);

} // namespace zelt::cli
