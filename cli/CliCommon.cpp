/*
 * Holds the command-line tool's shared plumbing. Commands register themselves into a static list
 * through CommandRegistration objects, and commands() hands back a copy sorted by name. The parse
 * helpers add --help, reject stray arguments and report bad input by throwing UsageError. The
 * value helpers turn option text into checked numbers, bytes and port settings. out and err print
 * one line each and flush at once.
 */
#include "CliCommon.h"

#include "Comportclass.h"
#include "TerminalText.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstdio>

namespace zelt::cli {

namespace {

std::vector<Command> &registry()
{
    // A function-local static is built on first use. This lets CommandRegistration objects in
    // other files push into it during static initialization, whatever order those files are
    // initialized in.
    static std::vector<Command> all;
    return all;
}

} // namespace

CommandRegistration::CommandRegistration(Command c)
{
    registry().push_back(std::move(c));
}

std::vector<Command> commands()
{
    // The copy is sorted, so the registry itself keeps registration order. Each call sorts again,
    // and two commands with the same name are both kept.
    std::vector<Command> all = registry();
    std::sort(all.begin(), all.end(), [](const Command &a, const Command &b) { return a.name < b.name; });
    return all;
}

namespace {

// Adds --help and parses. Returns false when --help was asked and the help text printed.
bool parseOrHelp(QCommandLineParser &parser, const QStringList &args, const QString &description)
{
    parser.setApplicationDescription(description);
    // With this mode "-port" is read as "--port", so the single-dash spelling of a long option
    // works too.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    parser.addOption(help);
    if (!parser.parse(args))
        throw UsageError{parser.errorText()};
    if (parser.isSet(help)) {
        // The first line names the command, not the binary alone.
        QString text = parser.helpText();
        // Qt's help text starts with "Usage: " and the binary's name. That is replaced with the
        // first entry of args, so the usage line shows whatever the caller put there.
        text.replace(QRegularExpression(QStringLiteral("^Usage: \\S+")), QStringLiteral("Usage: ") + args.value(0));
        std::fputs(text.toLocal8Bit().constData(), stdout);
        return false;
    }
    return true;
}

} // namespace

bool parseArgs(QCommandLineParser &parser, const QStringList &args, const QString &description)
{
    if (!parseOrHelp(parser, args, description))
        return false;
    // Used by commands that take options only. Any leftover word is reported by its first
    // occurrence.
    if (!parser.positionalArguments().isEmpty())
        throw UsageError{QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first())};
    return true;
}

bool parseArgsWithFile(QCommandLineParser &parser, const QStringList &args, const QString &description,
                       const QString &fileHelp, QString *file)
{
    parser.addPositionalArgument(QStringLiteral("FILE"), fileHelp);
    if (!parseOrHelp(parser, args, description))
        return false;
    const QStringList files = parser.positionalArguments();
    if (files.isEmpty())
        throw UsageError{QStringLiteral("FILE is required")};
    if (files.size() > 1)
        throw UsageError{QStringLiteral("unexpected argument '%1'").arg(files.at(1))};
    *file = files.first();
    return true;
}

QString requiredValue(const QCommandLineParser &parser, const QString &name)
{
    // A value that is set but only blank counts as missing. The value returned is trimmed.
    if (!parser.isSet(name) || parser.value(name).trimmed().isEmpty())
        throw UsageError{QStringLiteral("--%1 is required").arg(name)};
    return parser.value(name).trimmed();
}

int parseInt(const QString &text, const QString &option, int min, int max)
{
    const QString t = text.trimmed();
    bool ok = false;
    // A "0x" prefix, in either case, switches to base 16: "0x1F" gives 31, while "31" also gives
    // 31 in base 10. Empty text or junk leaves ok false.
    const qlonglong v = t.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive) ? t.mid(2).toLongLong(&ok, 16)
                                                                               : t.toLongLong(&ok, 10);
    if (!ok)
        throw UsageError{QStringLiteral("--%1: '%2' is not a number").arg(option, text)};
    // The range check runs on the 64-bit value before the cast. So "4294967297" with max 1000 is
    // refused rather than wrapped into range.
    if (v < min || v > max)
        throw UsageError{QStringLiteral("--%1: %2 is out of range %3..%4").arg(option, t).arg(min).arg(max)};
    return static_cast<int>(v);
}

QByteArray parseHexBytes(const QString &text, const QString &option)
{
    QByteArray bytes;
    // Whitespace, commas, colons and semicolons all separate tokens. For example "01:2,0xA" gives
    // "01", "2" and "0xA". After the prefix strip and padding these become "01", "02" and "0A", so
    // the bytes are 01 02 0A.
    const QStringList tokens = text.split(QRegularExpression(QStringLiteral("[\\s,:;]+")), Qt::SkipEmptyParts);
    static const QRegularExpression hex(QStringLiteral("^(?:[0-9A-Fa-f]{2})+$"));
    for (QString tok : tokens) {
        if (tok.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive))
            tok = tok.mid(2);
        // Only a single digit is padded. A token such as "ABC" keeps its odd length and fails the
        // match below. Empty text gives an empty array.
        if (tok.size() == 1)
            tok.prepend(u'0');
        if (!hex.match(tok).hasMatch())
            throw UsageError{QStringLiteral("--%1: '%2' is not hex bytes").arg(option, tok)};
        bytes.append(QByteArray::fromHex(tok.toLatin1()));
    }
    return bytes;
}

QString toHex(const std::uint8_t *bytes, int count)
{
    QString s;
    for (int i = 0; i < count; ++i) {
        if (i)
            s += u' ';
        // Each byte becomes two upper-case hex digits, separated by spaces: {0x0a, 0xff} gives "0A
        // FF". A count of zero gives an empty string.
        s += QStringLiteral("%1").arg(bytes[i], 2, 16, QLatin1Char('0')).toUpper();
    }
    return s;
}

void addPortOptions(QCommandLineParser &parser)
{
    parser.addOptions({
        {QStringLiteral("port"), QStringLiteral("Serial port: ttyUSB0, ttyS0, /dev/pts/3, COM3."), QStringLiteral("P")},
        {QStringLiteral("baud"), QStringLiteral("Baud rate (default 9600)."), QStringLiteral("rate"), QStringLiteral("9600")},
        {QStringLiteral("parity"), QStringLiteral("N, O or E (default N)."), QStringLiteral("p"), QStringLiteral("N")},
        {QStringLiteral("stop"), QStringLiteral("Stop bits, 1 or 2 (default 2)."), QStringLiteral("n"), QStringLiteral("2")},
        {QStringLiteral("tx-delay"), QStringLiteral("Delay before each transmission, ms (default 25)."),
         QStringLiteral("ms"), QStringLiteral("25")},
        {QStringLiteral("povt1"), QStringLiteral("Header attempts (default 5)."), QStringLiteral("n"), QStringLiteral("5")},
        {QStringLiteral("povt2"), QStringLiteral("Body attempts (default 10)."), QStringLiteral("n"), QStringLiteral("10")},
    });
}

PortOptions portOptions(const QCommandLineParser &parser)
{
    PortOptions o;
    o.port = requiredValue(parser, QStringLiteral("port"));
    o.baud = parser.value(QStringLiteral("baud")).trimmed();
    o.parity = parser.value(QStringLiteral("parity")).trimmed().toUpper();
    o.stopBits = parser.value(QStringLiteral("stop")).trimmed();
    o.txDelay = parseInt(parser.value(QStringLiteral("tx-delay")), QStringLiteral("tx-delay"), 0, 60000);
    o.povt1 = parseInt(parser.value(QStringLiteral("povt1")), QStringLiteral("povt1"), 1, 1000);
    o.povt2 = parseInt(parser.value(QStringLiteral("povt2")), QStringLiteral("povt2"), 1, 1000);

    // Each check adds one more field to probe and parses it again. That way a failure is blamed on
    // the field just added: baud first, then parity, then stop bits.
    link::TPortSettings probe;
    probe.PortName = o.port;
    probe.Baud = o.baud;
    if (!link::TComPortClass::ParseSettings(probe))
        throw UsageError{QStringLiteral("--baud: %1 is not one of 110 300 600 1200 2400 4800 9600 14400 19200 38400 "
                                        "56000 57600 115200").arg(o.baud)};
    probe.Parity = o.parity;
    // A parity longer than one letter is refused here, before ParseSettings sees it.
    if (o.parity.size() != 1 || !link::TComPortClass::ParseSettings(probe))
        throw UsageError{QStringLiteral("--parity: '%1' is not N, O or E").arg(o.parity)};
    probe.StopBits = o.stopBits;
    if (!link::TComPortClass::ParseSettings(probe))
        throw UsageError{QStringLiteral("--stop: '%1' is not 1 or 2").arg(o.stopBits)};
    return o;
}

void out(const QString &line)
{
    // Flushing after each line keeps stdout and stderr output in order when both go to the same
    // terminal or pipe.
    std::fprintf(stdout, "%s\n", escapeControlsKeepLines(line).toLocal8Bit().constData());
    std::fflush(stdout);
}

void err(const QString &line)
{
    std::fprintf(stderr, "%s\n", escapeControlsKeepLines(line).toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace zelt::cli
