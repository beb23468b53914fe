// zelt-cli read: the device read of the main window without the window: identify, live
// values, unit list and every present module's block, printed as the panels show them.

#include "CliCommon.h"
#include "DeviceRead.h"
#include "DeviceReport.h"
#include "LinkSession.h"
#include "Obrport.h"

namespace zelt::cli {
namespace {

// The read itself. Returns the exit status; fills *report when there is something to print.
int readDevice(LinkSession &session, int device, DeviceReport *report)
{
    DeviceImage image;
    const int result = ReadDevice(session, device, image);
    if (!image.complete)
        return result;
    *report = DeviceReport::fromDatabase(image.zelt, true, image.loaded, image.errors);
    report->device = device;
    report->port = session.port().PortSettings.PortName;
    return result;
}

int run(const QStringList &args)
{
    QCommandLineParser parser;
    addPortOptions(parser);
    parser.addOptions({
        {QStringLiteral("device"), QStringLiteral("Device number, 1..31."), QStringLiteral("N")},
        {QStringLiteral("json"), QStringLiteral("Print JSON instead of text.")},
    });
    if (!parseArgs(parser, args,
                   QStringLiteral("Reads one device as the program's read does (identify, live values, unit list,\n"
                                  "every module's block) and prints every module with its inputs: tag, value,\n"
                                  "unit, state, scale, setpoints. Messages go to stderr; exit status 0 only when\n"
                                  "everything was read.")))
        return kExitOk;
    const PortOptions o = portOptions(parser);
    const int device = parseInt(requiredValue(parser, QStringLiteral("device")), QStringLiteral("device"), 1, 31);
    const bool json = parser.isSet(QStringLiteral("json"));

    LinkSession session;
    if (!session.open(o))
        return kExitFailed;
    DeviceReport report;
    report.device = 0;
    const int result = readDevice(session, device, &report);
    session.port().ClosePort();
    if (report.device == 0)
        return result; // nothing was read far enough to print
    report.print(json);
    return result;
}

} // namespace

static const CommandRegistration registration{
    {QStringLiteral("read"), QStringLiteral("read a device: modules, inputs, values, states, units"), &run}};

} // namespace zelt::cli
