// zelt-cli read: the device read of the main window without the window: identify, live
// values, unit list and every present module's block, printed as the panels show them.

#include "CliCommon.h"
#include "DeviceReport.h"
#include "LinkSession.h"
#include "Obrport.h"

#include <cstdio>

namespace zelt::cli {
namespace {

using db::ModuleCount;

QByteArray replyBytes(const link::ReplyBuffer &reply, int length)
{
    return QByteArray(reinterpret_cast<const char *>(reply.data()), qBound(0, length, link::kReplyBufferSize));
}

// One request; on failure the program's own message goes out through the message seam.
class DeviceReader {
public:
    DeviceReader(LinkSession &session, int devIndex) : session_(session), devIndex_(devIndex) {}

    // Status of the exchange; the reply frame (as long as it was expected) in *reply.
    int request(std::uint8_t func, const QByteArray &payload, QByteArray *reply)
    {
        link::ReplyBuffer buffer{};
        link::TComPortClass &port = session_.port();
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t *>(payload.constData()),
                                                  size_t(payload.size()));
        const int status = port.Exchange(devIndex_, func, bytes, buffer);
        *reply = status == link::Status::Ok ? replyBytes(buffer, port.ExpectedReplyLength()) : QByteArray();
        return status;
    }

    void report(int status) { session_.port().ReportStatus(devIndex_, status); }

private:
    LinkSession &session_;
    int devIndex_;
};

// The read itself. Returns the exit status; fills *report when there is something to print.
int readDevice(LinkSession &session, int device, DeviceReport *report)
{
    const int devIndex = device - 1;
    DeviceReader reader(session, devIndex);
    db::TProgZELTClass zelt;
    QByteArray reply;

    int status = reader.request(0x11, {}, &reply);
    if (status != link::Status::Ok) {
        reader.report(status);
        return kExitFailed;
    }
    zelt.DecodeReply(0x11, reply);
    if (zelt.GetTipPribor() == -1) {
        session.messenger().warning(QStringLiteral("устройство %1 - не определен тип прибора\nДанные не считаны").arg(device));
        return kExitFailed;
    }
    if (zelt.GetTipPribor() != db::IdentifiedZelt) {
        session.messenger().warning(QStringLiteral("устройство %1 - не ZELT\nДанные не считаны").arg(device));
        return kExitFailed;
    }
    std::array<int, ModuleCount> types{};
    for (int m = 0; m < ModuleCount; ++m)
        types[size_t(m)] = zelt.GetTipModul(m);
    auto anyIn = [&](int from, int to) {
        for (int m = from; m < to; ++m)
            if (types[size_t(m)] != 0)
                return true;
        return false;
    };

    // Live values: each half only when a module sits in it.
    QByteArray first;
    QByteArray second;
    if (anyIn(0, 4)) {
        status = reader.request(0x47, db::ValuesReadPayload(0, 24), &first);
        if (status != link::Status::Ok) {
            reader.report(status);
            return kExitFailed;
        }
    }
    if (anyIn(4, 8)) {
        status = reader.request(0x47, db::ValuesReadPayload(24, 24), &second);
        if (status != link::Status::Ok) {
            reader.report(status);
            return kExitFailed;
        }
    }
    zelt.DecodeReply(0x47, db::AssembleValueBuffer(first, second));

    // Unit list: exception 3 means the device keeps none, and the default list stands in.
    status = reader.request(0x44, db::BlockReadPayload(db::UnitListBlock), &reply);
    if (status == link::Status::NoUnitList) {
        zelt.RazmDefault = 1;
    } else if (status != link::Status::Ok) {
        reader.report(status);
        return kExitFailed;
    } else {
        zelt.SetRazmList(reply);
        zelt.RazmDefault = 0;
    }

    // Every present module's block. A block that comes back for another slot or does not
    // parse is named in the output; the read goes on with the other modules.
    std::array<bool, ModuleCount> loaded{};
    std::array<QString, ModuleCount> errors;
    int result = kExitOk;
    for (int m = 0; m < ModuleCount; ++m) {
        if (types[size_t(m)] == 0)
            continue;
        status = reader.request(0x44, db::BlockReadPayload(m + 1), &reply);
        if (status != link::Status::Ok) {
            reader.report(status);
            return kExitFailed;
        }
        zelt.DecodeReply(0x44, reply);
        const int held = reply.size() > 3 ? quint8(reply.at(3)) : 0;
        if (held != m + 1) {
            errors[size_t(m)] = QStringLiteral("на запрос блока модуля %1 пришел блок модуля %2").arg(m + 1).arg(held);
            session.messenger().error(QStringLiteral("устройство %1: ").arg(device) + errors[size_t(m)]);
            result = kExitFailed;
            continue;
        }
        loaded[size_t(m)] = true;
        QString error;
        if (!zelt.ParseBlok(m, &error)) {
            errors[size_t(m)] = QStringLiteral("блок не разобран: ") + error;
            session.messenger().error(QStringLiteral("устройство %1: ").arg(device) + errors[size_t(m)]);
            result = kExitFailed;
        }
    }

    *report = DeviceReport::fromDatabase(zelt, true, loaded, errors);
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
    if (json) {
        const QByteArray text = report.toJson();
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        std::fflush(stdout);
    } else {
        std::fputs(report.toText().toUtf8().constData(), stdout);
        std::fflush(stdout);
    }
    return result;
}

} // namespace

static const CommandRegistration registration{
    {QStringLiteral("read"), QStringLiteral("read a device: modules, inputs, values, states, units"), &run}};

} // namespace zelt::cli
