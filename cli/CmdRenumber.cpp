// zelt-cli renumber: gives a device a new number as the main window does: the block of its
// first occupied slot is read, carries the new index in byte 1 back to the old number, and
// the device is asked for a confirmation at the new number 3 s later and the block is read
// back there.

#include "BackupBeforeWrite.h"
#include "CliCommon.h"
#include "DeviceNumber.h"
#include "DeviceWrite.h"
#include "LinkSession.h"
#include "Obrport.h"
#include "WriteVerify.h"
#include <QCoreApplication>

namespace zelt::cli {
namespace {

// Runs the renumbering in a fixed order: check that the new number is free, read the block that
// will carry it, save a backup, write the block to the old number, then read it back at the new
// one. Each step starts only after the one before it has succeeded. After the port is opened,
// every early return closes it first.
int run(const QStringList &args)
{
    QCommandLineParser parser;
    addPortOptions(parser);
    parser.addOptions({
        {QStringLiteral("device"), QStringLiteral("Present device number, 1..31."), QStringLiteral("N")},
        {QStringLiteral("to"), QStringLiteral("New device number, 1..31."), QStringLiteral("M")},
        {QStringLiteral("no-backup"), QStringLiteral("Write without saving the device's configuration first.")},
        {QStringLiteral("no-verify"), QStringLiteral("Do not read the block back at the new number.")},
    });
    if (!parseArgs(parser, args,
                   QStringLiteral("Gives device N the number M. The device takes its number from byte 1 of a module\n"
                                  "block it receives, so a device without any module cannot be renumbered. Refused\n"
                                  "when a device already answers at M. The device's blocks and unit list are saved\n"
                                  "as a backup first (nothing is written when that fails, unless --no-backup).\n"
                                  "The block is then read back at M and compared with what was sent (unless\n"
                                  "--no-verify). Exit status 0 when the device confirmed at M and holds the block.")))
        return kExitOk;
    const PortOptions o = portOptions(parser);
    // Numbers on the command line run 1..31, while the link works with indexes 0..30. That is why
    // every call below passes from - 1 and to - 1; for example, --device 5 becomes index 4.
    const int from = parseInt(requiredValue(parser, QStringLiteral("device")), QStringLiteral("device"), 1, 31);
    const int to = parseInt(requiredValue(parser, QStringLiteral("to")), QStringLiteral("to"), 1, 31);
    // The same number twice needs no write, so the command reports it and succeeds without ever
    // opening the port.
    if (from == to) {
        out(QCoreApplication::translate("cli", "устройство %1: номер не изменился").arg(from));
        return kExitOk;
    }

    LinkSession session;
    if (!session.open(o))
        return kExitFailed;
    link::TComPortClass &port = session.port();
    // Every failure from here on goes through this lambda. It closes the port before returning
    // kExitFailed.
    auto fail = [&port] {
        port.ClosePort();
        return kExitFailed;
    };

    // Two devices with one number would spoil every exchange with either: a number that
    // anything answers to (within the line's normal answer time) is not taken.
    if (db::NumberAnswers(port, to - 1)) {
        session.messenger().error(QCoreApplication::translate("cli", "Номер %1 уже занят устройством на линии. Номер не изменен.").arg(to));
        return fail();
    }

    db::TProgZELTClass zelt;
    // The read takes both indexes. Only a Ready result lets the write go ahead.
    const db::NumberChangeRead r = db::ReadBlockForNumberChange(port, zelt, from - 1, to - 1);
    // These two results are link failures with a status that the port can report itself. Any other
    // result that is not Ready is described instead by NumberChangeWarning.
    if (r.result == db::NumberChangeRead::Result::IdentifyFailed
        || r.result == db::NumberChangeRead::Result::BlockFailed) {
        port.ReportStatus(from - 1, r.status);
        return fail();
    }
    if (r.result != db::NumberChangeRead::Result::Ready) {
        session.messenger().warning(db::NumberChangeWarning(r, from - 1));
        return fail();
    }

    QString backup;
    if (!parser.isSet(QStringLiteral("no-backup"))) {
        // The backup is taken before anything is written. If it fails, the device is left
        // untouched. The saved file's path comes back in backup.
        if (!configtools::BackupBeforeWrite(port, from - 1, zelt.TipModul, session.messenger(), &backup))
            return fail();
        err(QCoreApplication::translate("cli", "Резервная копия: %1").arg(backup));
    }
    // r.slot counts from 1, so the block index is r.slot - 1. The payload carries the new index to
    // - 1, which the device takes as its number.
    const QByteArray block = db::BlockWritePayload(zelt, r.slot - 1, to - 1);
    // The block goes to the old index, and the confirmation is expected at the new one. The
    // callback passed here always returns true.
    const db::BlockWriteResult w = db::WriteBlockConfirmed(port, from - 1, to - 1, block, [] { return true; });
    if (w.status != link::Status::Ok) {
        port.ClosePort();
        return kExitFailed;
    }
    if (!parser.isSet(QStringLiteral("no-verify"))) {
        // The block is read from the new index and compared with exactly the bytes that were sent.
        const configtools::ReadBackResult back =
            configtools::WriteVerify::ReadBack(port, to - 1, {configtools::SentBlock{block}}, zelt);
        if (!back.ok()) {
            // Differences mean the device answers at the new number but holds another block.
            // Without differences, the old number is probed to tell apart a device that kept its
            // number from one that answers at neither.
            if (!back.differences.isEmpty())
                session.messenger().error(back.text());
            else if (db::NumberAnswers(port, from - 1))
                session.messenger().error(QCoreApplication::translate("cli", "Изменение номера %1 → %2 не подтверждено: устройство отвечает под номером %1")
                                              .arg(from)
                                              .arg(to));
            else
                session.messenger().error(QCoreApplication::translate("cli", "Изменение номера %1 → %2 не подтверждено: устройство не отвечает ни под номером %1, ни под номером %2")
                                              .arg(from)
                                              .arg(to));
            return fail();
        }
    }
    port.ClosePort();
    // The slot is printed counting from 1, as in r.slot.
    out(QCoreApplication::translate("cli", "Номер устройства изменен: %1 → %2 (блок модуля %3)").arg(from).arg(to).arg(r.slot));
    return kExitOk;
}

} // namespace

// This static object registers the command under "read"'s sibling name "renumber" when the program
// starts.
static const CommandRegistration registration{
    {QStringLiteral("renumber"), QStringLiteral("give a device a new number"), &run}};

} // namespace zelt::cli
