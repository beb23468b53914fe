#include "DeviceRead.h"

#include "Obrport.h"
#include <QCoreApplication>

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
        const int status = port.Exchange(devIndex_, func, db::bytesOf(payload), buffer);
        *reply = status == link::Status::Ok ? replyBytes(buffer, port.ExpectedReplyLength()) : QByteArray();
        return status;
    }

    void report(int status) { session_.port().ReportStatus(devIndex_, status); }

private:
    LinkSession &session_;
    int devIndex_;
};

} // namespace

int ReadDevice(LinkSession &session, int device, DeviceImage &image)
{
    const int devIndex = device - 1;
    DeviceReader reader(session, devIndex);
    db::TProgZELTClass &zelt = image.zelt;
    image.complete = false;
    QByteArray reply;

    int status = reader.request(0x11, {}, &reply);
    if (status != link::Status::Ok) {
        reader.report(status);
        return kExitFailed;
    }
    zelt.DecodeReply(0x11, reply);
    if (zelt.GetTipPribor() != db::IdentifiedZelt) {
        session.messenger().warning(db::notZeltText(devIndex, zelt.GetTipPribor())
                                    + QCoreApplication::translate("cli", "\nДанные не считаны"));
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
    std::array<bool, ModuleCount> &loaded = image.loaded;
    std::array<QString, ModuleCount> &errors = image.errors;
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
            errors[size_t(m)] = QCoreApplication::translate("cli", "на запрос блока модуля %1 пришел блок модуля %2").arg(m + 1).arg(held);
            session.messenger().error(QCoreApplication::translate("cli", "устройство %1: ").arg(device) + errors[size_t(m)]);
            result = kExitFailed;
            continue;
        }
        loaded[size_t(m)] = true;
        QString error;
        if (!zelt.ParseBlok(m, &error)) {
            errors[size_t(m)] = QCoreApplication::translate("cli", "блок не разобран: ") + error;
            session.messenger().error(QCoreApplication::translate("cli", "устройство %1: ").arg(device) + errors[size_t(m)]);
            result = kExitFailed;
        }
    }

    image.complete = true;
    return result;
}


} // namespace zelt::cli
