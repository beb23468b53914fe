// zelt-cli detect: finds the speed and format of a line whose settings are not known, by
// identifying numbers 1..31 at each setting the port dialog offers (see scan/LineDetector.h).

#include "CliCommon.h"
#include "LineDetector.h"
#include "LinkSession.h"
#include "TcpLine.h"

#include <QCoreApplication>

namespace zelt::cli {
namespace {

int run(const QStringList &args)
{
    QCommandLineParser parser;
    parser.addOptions({
        {QStringLiteral("port"), QStringLiteral("Serial port: ttyUSB0, ttyS0, /dev/pts/3, COM3, or a serial server tcp://HOST:PORT."), QStringLiteral("P")},
        {QStringLiteral("tx-delay"), QStringLiteral("Delay before each transmission, ms (default 25)."),
         QStringLiteral("ms"), QStringLiteral("25")},
    });
    if (!parseArgs(parser, args,
                   QStringLiteral("Tries the speeds 115200, 57600, 19200 and 9600 with each parity and stop-bit\n"
                                  "format, identifying numbers 1..31 at each, and stops at the first setting where\n"
                                  "a device answers with a valid frame. Prints the progress on stderr and the\n"
                                  "setting found, with the options that apply it, on stdout.")))
        return kExitOk;
    const QString portName = requiredValue(parser, QStringLiteral("port"));
    const int txDelay = parseInt(parser.value(QStringLiteral("tx-delay")), QStringLiteral("tx-delay"), 0, 60000);
    if (link::TcpLine::isTcpName(portName)) {
        err(QStringLiteral("zelt-cli detect: скорость и формат линии за сервером %1 задает сам сервер").arg(portName));
        return kExitFailed;
    }

    // Unlike the other port commands, this one never calls session.open. Only the port's name and
    // transmit delay are set before the detector is handed the port.
    LinkSession session;
    link::TComPortClass &port = session.port();
    port.PortSettings.PortName = portName;
    port.SetTxDelay(txDelay);

    scan::LineDetector detector(port, portName);
    QString formatLine;
    // Each step() reports one unit of the search, and the loop runs until done(). Refused,
    // FormatDone and Found only print a line on stderr and the search goes on. PortFailed ends the
    // command at once with exit status 1, without reaching ClosePort below.
    while (!detector.done()) {
        const scan::LineDetector::Step s = detector.step();
        switch (s.kind) {
        case scan::LineDetector::Step::Kind::Refused:
            err(QStringLiteral("%1: порт не принимает этот формат (%2)").arg(s.format.text(), s.reason));
            break;
        case scan::LineDetector::Step::Kind::FormatDone:
            // The noise flag separates a setting at which only garbage arrived from one at which
            // the line stayed silent.
            err(QStringLiteral("%1: %2").arg(s.format.text(), s.noise ? QCoreApplication::translate("cli", "только помехи") : QCoreApplication::translate("cli", "нет ответа")));
            break;
        case scan::LineDetector::Step::Kind::PortFailed:
            err(QStringLiteral("zelt-cli detect: %1: %2").arg(portName, s.reason));
            return kExitFailed;
        case scan::LineDetector::Step::Kind::Found:
            err(QStringLiteral("%1: ответило устройство %2").arg(s.format.text()).arg(s.number));
            break;
        default:
            break;
        }
    }
    // Every path that leaves the loop through done() closes the port here, whether or not a
    // setting was found.
    port.ClosePort();
    // When nothing answered, the result goes through the session's messenger rather than err, and
    // the exit status is 1.
    if (!detector.found()) {
        session.messenger().warning(
            QCoreApplication::translate("cli", "На линии %1 не ответило ни одно устройство ни при одной настройке").arg(portName));
        return kExitFailed;
    }
    const scan::LineFormat f = detector.result();
    out(QStringLiteral("Настройки линии: %1").arg(f.text()));
    // This second line holds the options that apply the setting found, ready for the other
    // commands. For a line found at 19200 baud with 2 stop bits, it reads "--baud 19200 --parity X
    // --stop 2", where X is the setting's parity letter.
    out(QStringLiteral("--baud %1 --parity %2 --stop %3").arg(f.baud).arg(f.parityLetter()).arg(f.stopBits));
    return kExitOk;
}

} // namespace

// The static object registers "detect" when the program starts, so it appears in the table that
// commands() returns.
static const CommandRegistration registration{
    {QStringLiteral("detect"), QStringLiteral("find the speed and format of the line"), &run}};

} // namespace zelt::cli
