// zelt-cli renumber: gives a device a new number as the main window does: the block of its
// first occupied slot is read, carries the new index in byte 1 back to the old number, and
// the device is asked for a confirmation at the new number 3 s later.

#include "CliCommon.h"
#include "DeviceNumber.h"
#include "DeviceWrite.h"
#include "LinkSession.h"
#include "Obrport.h"
#include <QCoreApplication>

namespace zelt::cli {
namespace {

constexpr int kProbeAnswerMs = 100;

// True when anything answers at device index devIndex (one identify, short answer time-out).
// Two devices with one number would spoil every exchange with either.
bool numberTaken(link::TComPortClass &port, int devIndex, const PortOptions &o)
{
    port.SetPovt1(1);
    port.SetPovt2(1);
    port.SetAnswerTimeout(kProbeAnswerMs);
    link::ReplyBuffer reply{};
    const int status = port.Exchange(devIndex, 0x11, {}, reply);
    port.SetAnswerTimeout(0);
    port.SetPovt1(o.povt1);
    port.SetPovt2(o.povt2);
    return status != link::Status::NoAnswer && status != link::Status::PortNotOpen
           && status != link::Status::PortIoError;
}

int run(const QStringList &args)
{
    QCommandLineParser parser;
    addPortOptions(parser);
    parser.addOptions({
        {QStringLiteral("device"), QStringLiteral("Present device number, 1..31."), QStringLiteral("N")},
        {QStringLiteral("to"), QStringLiteral("New device number, 1..31."), QStringLiteral("M")},
    });
    if (!parseArgs(parser, args,
                   QStringLiteral("Gives device N the number M. The device takes its number from byte 1 of a module\n"
                                  "block it receives, so a device without any module cannot be renumbered. Refused\n"
                                  "when a device already answers at M. Exit status 0 when the device confirmed at M.")))
        return kExitOk;
    const PortOptions o = portOptions(parser);
    const int from = parseInt(requiredValue(parser, QStringLiteral("device")), QStringLiteral("device"), 1, 31);
    const int to = parseInt(requiredValue(parser, QStringLiteral("to")), QStringLiteral("to"), 1, 31);
    if (from == to) {
        out(QCoreApplication::translate("cli", "устройство %1: номер не изменился").arg(from));
        return kExitOk;
    }

    LinkSession session;
    if (!session.open(o))
        return kExitFailed;
    link::TComPortClass &port = session.port();
    auto fail = [&port] {
        port.ClosePort();
        return kExitFailed;
    };

    if (numberTaken(port, to - 1, o)) {
        session.messenger().error(QCoreApplication::translate("cli", "номер %1 уже занят другим устройством\nНомер устройства %2 не изменен")
                                      .arg(to)
                                      .arg(from));
        return fail();
    }

    db::TProgZELTClass zelt;
    const db::NumberChangeRead r = db::ReadBlockForNumberChange(port, zelt, from - 1, to - 1);
    if (r.result == db::NumberChangeRead::Result::IdentifyFailed
        || r.result == db::NumberChangeRead::Result::BlockFailed) {
        port.ReportStatus(from - 1, r.status);
        return fail();
    }
    if (r.result != db::NumberChangeRead::Result::Ready) {
        session.messenger().warning(db::NumberChangeWarning(r, from - 1));
        return fail();
    }

    session.messenger().warning(QCoreApplication::translate("cli", "меняем № устройства!"));
    const QByteArray block = db::BlockWritePayload(zelt, r.slot - 1, to - 1);
    const db::BlockWriteResult w = db::WriteBlockConfirmed(port, from - 1, to - 1, block, [] { return true; });
    port.ClosePort();
    if (w.status != link::Status::Ok)
        return kExitFailed;
    out(QCoreApplication::translate("cli", "устройство %1 получило номер %2 (блок модуля %3); подтверждение получено")
            .arg(from)
            .arg(to)
            .arg(r.slot));
    return kExitOk;
}

} // namespace

static const CommandRegistration registration{
    {QStringLiteral("renumber"), QStringLiteral("give a device a new number"), &run}};

} // namespace zelt::cli
