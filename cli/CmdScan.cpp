// zelt-cli scan: which numbers answer on the line, what kind of device each is and which
// modules it carries. One identify per number, given up as soon as the wire time of the
// request and the answer plus the device's turn-around has passed (see scan/LineScanner.h).

#include "CliCommon.h"
#include "LineScanner.h"
#include "LinkSession.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace zelt::cli {
namespace {

// One line of the list: number, kind and modules.
QString describe(const scan::ScanEntry &e)
{
    QString line = QStringLiteral("%1  %2").arg(e.number, 2).arg(e.kindText());
    if (e.kind == scan::ScanEntry::Kind::Zelt)
        line += QStringLiteral("   ") + e.modulesText();
    return line;
}

int run(const QStringList &args)
{
    QCommandLineParser parser;
    addPortOptions(parser);
    parser.addOptions({
        {{QStringLiteral("answer-ms"), QStringLiteral("answer-timeout")},
         QStringLiteral("How long to wait for an answer to start, ms (default: the wire time of the request and "
                        "the identify answer at the baud rate + %1 ms).").arg(scan::kDefaultMarginMs),
         QStringLiteral("ms")},
        {QStringLiteral("attempts"), QStringLiteral("Identifies per number (default 1)."), QStringLiteral("n"),
         QStringLiteral("1")},
        {QStringLiteral("thorough"),
         QStringLiteral("Ask the numbers that stayed silent once more with the usual time-outs (finds slow devices).")},
        {QStringLiteral("from"), QStringLiteral("First number (default 1)."), QStringLiteral("n"), QStringLiteral("1")},
        {QStringLiteral("to"), QStringLiteral("Last number (default 31)."), QStringLiteral("n"), QStringLiteral("31")},
        {QStringLiteral("time"), QStringLiteral("Print how long the scan took on stderr.")},
    });
    if (!parseArgs(parser, args,
                   QStringLiteral("Identifies every device number 1..31 once and lists those that answer: number,\n"
                                  "kind and the modules in their slots. An answer that cannot be understood is\n"
                                  "reported on stderr. Exit status 0 when at least one device answered and every\n"
                                  "answer was understood.")))
        return kExitOk;
    const PortOptions o = portOptions(parser);
    scan::ScanOptions so;
    if (parser.isSet(QStringLiteral("answer-ms")))
        so.answerMs = parseInt(parser.value(QStringLiteral("answer-ms")), QStringLiteral("answer-ms"), 1, 5000);
    so.attempts = parseInt(parser.value(QStringLiteral("attempts")), QStringLiteral("attempts"), 1, 10);
    so.thorough = parser.isSet(QStringLiteral("thorough"));
    so.first = parseInt(parser.value(QStringLiteral("from")), QStringLiteral("from"), 1, 31);
    so.last = parseInt(parser.value(QStringLiteral("to")), QStringLiteral("to"), so.first, 31);

    LinkSession session;
    if (!session.open(o))
        return kExitFailed;
    link::TComPortClass &port = session.port();

    QElapsedTimer clock;
    clock.start();
    int found = 0;
    bool troubled = false;
    {
        scan::LineScanner scanner(port, so, o.baud.toInt());
        while (!scanner.done()) {
            const scan::ScanEntry e = scanner.step();
            switch (e.kind) {
            case scan::ScanEntry::Kind::Silent:
                break;
            case scan::ScanEntry::Kind::PortFailed:
                port.ReportStatus(e.number - 1, e.status);
                port.ClosePort();
                return kExitFailed;
            case scan::ScanEntry::Kind::Trouble:
                // Something is there but its answer is garbled, or it answers with an exception.
                port.ReportStatus(e.number - 1, e.status);
                troubled = true;
                break;
            case scan::ScanEntry::Kind::Late:
                // A late answer of another number; the address tells whose it is.
                if (!so.thorough || scanner.secondPass())
                    session.messenger().warning(
                        QCoreApplication::translate("cli", "на запрос устройству %1 ответило устройство %2").arg(e.number).arg(e.code));
                troubled = troubled || !so.thorough;
                break;
            default:
                out(describe(e));
                ++found;
                if (e.kind == scan::ScanEntry::Kind::Unknown) {
                    // An answer of neither known form: listed, but the scan did not understand it.
                    session.messenger().warning(
                        QCoreApplication::translate("cli", "устройство %1 - не определен тип прибора").arg(e.number));
                    troubled = true;
                }
                break;
            }
        }
    }
    port.ClosePort();
    if (parser.isSet(QStringLiteral("time")))
        err(QStringLiteral("scan: %1 ms").arg(clock.elapsed()));
    if (found == 0) {
        session.messenger().warning(QCoreApplication::translate("cli", "На линии %1 не ответило ни одно устройство").arg(o.port));
        return kExitFailed;
    }
    return troubled ? kExitFailed : kExitOk;
}

} // namespace

static const CommandRegistration registration{
    {QStringLiteral("scan"), QStringLiteral("list the devices that answer on the line (numbers 1..31)"), &run}};

} // namespace zelt::cli
