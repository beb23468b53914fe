// zelt-cli units: a device's list of 16 unit names; renames one entry or puts the default
// list in, written as the main window writes it (block 0x23, confirmation request), then read
// back.

#include "BackupBeforeWrite.h"
#include "CliCommon.h"
#include "DeviceWrite.h"
#include "LinkSession.h"
#include "Obrport.h"
#include "WriteVerify.h"
#include <QCoreApplication>

namespace zelt::cli {
namespace {

QString wrongNameText()
{
    return QCoreApplication::translate("cli", "Ошибочно введена размерность");
}

// The 16 names of the default list into zelt's unit list.
void putDefaultNames(db::TProgZELTClass &zelt)
{
    // QStringList::value gives an empty string for an index past the end, so a shorter list leaves
    // the remaining entries empty.
    const QStringList &names = db::defaultUnitNames();
    for (int i = 0; i < db::RazmCount; ++i)
        zelt.SetRazmName(i, names.value(i));
}

// Identifies the device and reads its unit list into zelt (the default list, RazmDefault 1,
// for a device that keeps none). Messages go through the session; false on any failure.
bool readUnits(LinkSession &session, int devIndex, db::TProgZELTClass &zelt)
{
    // Makes two exchanges. Identify (0x11) must show a ZELT device before the unit list block is
    // requested with 0x44.
    link::TComPortClass &port = session.port();
    link::ReplyBuffer reply{};
    int status = port.Exchange(devIndex, 0x11, {}, reply);
    if (status != link::Status::Ok) {
        port.ReportStatus(devIndex, status);
        return false;
    }
    // TipPribor is set to -1 before decoding. That way, an answer that DecodeReply does not
    // recognise leaves -1, not a leftover value, and fails the check below.
    zelt.TipPribor = -1;
    zelt.DecodeReply(0x11, reply.data(), static_cast<qsizetype>(reply.size()));
    if (zelt.GetTipPribor() != db::IdentifiedZelt) {
        session.messenger().warning(db::notZeltText(devIndex, zelt.GetTipPribor())
                                    + QCoreApplication::translate("cli", "\nДанные не считаны"));
        return false;
    }
    // The buffer is cleared so the bytes of the identify answer cannot mix into the unit list
    // answer.
    reply.fill(0);
    status = port.Exchange(devIndex, 0x44, db::bytesOf(db::BlockReadPayload(db::UnitListBlock)), reply);
    // A NoUnitList status is not a failure. It marks a device without its own list: the default
    // names are filled in, and RazmDefault 1 later blocks any write.
    if (status == link::Status::NoUnitList) {
        zelt.RazmDefault = 1;
        putDefaultNames(zelt);
        return true;
    }
    if (status != link::Status::Ok) {
        port.ReportStatus(devIndex, status);
        return false;
    }
    zelt.SetRazmList(reply.data(), static_cast<qsizetype>(reply.size()));
    // RazmDefault 0 marks a list read from the device, which is the only kind run will write.
    zelt.RazmDefault = 0;
    return true;
}

void printUnits(const db::TProgZELTClass &zelt)
{
    if (zelt.RazmDefault == 1)
        out(QCoreApplication::translate("cli", "# устройство не хранит список размерностей: список по умолчанию"));
    for (int i = 0; i < db::RazmCount; ++i)
        out(QStringLiteral("%1  %2").arg(i, 2).arg(zelt.GetRazmName(i)));
}

// "--set I NAME" takes two values, which QCommandLineParser cannot: they are taken out of
// the arguments first (a name may even begin with '-').
struct SetRequest {
    bool given = false;
    QString entry;
    QString name;
};

// Takes --set (or -set) and its next two arguments out of args and passes every other argument
// through unchanged. The first argument is never taken as --set. Example: units --set 3 kg
// --device 2 gives set {3, kg} and rest units --device 2. A second --set, or one with fewer than
// two arguments after it, is a usage error.
QStringList takeSet(const QStringList &args, SetRequest &set)
{
    QStringList rest;
    for (int i = 0; i < args.size(); ++i) {
        if (i > 0 && (args[i] == QStringLiteral("--set") || args[i] == QStringLiteral("-set"))) {
            if (set.given)
                throw UsageError{QStringLiteral("--set given twice")};
            // i + 2 must still be a valid index, because the entry sits at i + 1 and the name at i
            // + 2.
            if (i + 2 >= args.size())
                throw UsageError{QStringLiteral("--set needs an entry number and a name")};
            set = {true, args[i + 1], args[i + 2]};
            i += 2;
            continue;
        }
        rest << args[i];
    }
    return rest;
}

// The new name of an entry: not empty, at most 6 characters, all of them in Windows-1251.
// A refusal is shown.
bool checkName(LinkSession &session, const QString &name)
{
    if (name.isEmpty()) {
        session.messenger().error(wrongNameText());
        return false;
    }
    // The limit is counted in QString characters, db::RazmNameSize of them.
    if (name.size() > db::RazmNameSize) {
        session.messenger().error(wrongNameText() + QCoreApplication::translate("cli", "\nне более %1 символов").arg(db::RazmNameSize));
        return false;
    }
    QString reason;
    // Only the ability to encode the name is checked here, so the encoded bytes are not kept.
    if (!db::encode1251(name, nullptr, &reason)) {
        session.messenger().error(wrongNameText() + u'\n' + reason);
        return false;
    }
    return true;
}

// Prints the list when neither --set nor --default is given. Otherwise it changes the list in
// memory, backs up the device, writes the whole list and, unless --no-verify is given, reads it
// back.
int run(const QStringList &args)
{
    SetRequest set;
    // --set is removed before parsing, so QCommandLineParser never sees its two values.
    const QStringList rest = takeSet(args, set);
    QCommandLineParser parser;
    addPortOptions(parser);
    parser.addOptions({
        {QStringLiteral("device"), QStringLiteral("Device number, 1..31."), QStringLiteral("N")},
        {QStringLiteral("default"), QStringLiteral("Put the default list into the device.")},
        {QStringLiteral("no-backup"), QStringLiteral("Write without saving the device's configuration first.")},
        {QStringLiteral("no-verify"), QStringLiteral("Do not read the list back to compare it with what was sent.")},
    });
    if (!parseArgs(parser, rest,
                   QStringLiteral("Prints a device's unit list, entries 0..15.\n"
                                  "  --set I NAME   renames entry I (0..15); NAME has at most 6 characters\n"
                                  "  --default      puts the default list in\n"
                                  "Either writes the whole list to the device (block 0x23), asks the device for a\n"
                                  "confirmation 3 s later and reads the list back (exit status 1 when the device\n"
                                  "holds another list; --no-verify skips the read-back). A device that keeps no list of\n"
                                  "its own is not written. Before a write the device's blocks and unit list are\n"
                                  "saved as a backup (nothing is written when that fails, unless --no-backup).")))
        return kExitOk;
    const PortOptions o = portOptions(parser);
    const int device = parseInt(requiredValue(parser, QStringLiteral("device")), QStringLiteral("device"), 1, 31);
    const bool toDefault = parser.isSet(QStringLiteral("default"));
    if (set.given && toDefault)
        throw UsageError{QStringLiteral("--set and --default exclude each other")};
    // The entry is validated as 0..RazmCount-1 and is -1 when --set is absent. An out-of-range
    // entry is refused before the line is touched.
    const int entry = set.given ? parseInt(set.entry, QStringLiteral("set"), 0, db::RazmCount - 1) : -1;

    LinkSession session;
    // The session is only used for its messenger here. The name is checked before the port is
    // opened, so a bad name costs no line traffic.
    if (set.given && !checkName(session, set.name))
        return kExitFailed;
    if (!session.open(o))
        return kExitFailed;
    const int devIndex = device - 1;
    link::TComPortClass &port = session.port();

    db::TProgZELTClass zelt;
    if (!readUnits(session, devIndex, zelt)) {
        port.ClosePort();
        return kExitFailed;
    }
    if (!set.given && !toDefault) {
        printUnits(zelt);
        port.ClosePort();
        return kExitOk;
    }
    // This check comes after the read because only the device's answer shows whether it keeps a
    // list.
    if (zelt.RazmDefault == 1) {
        // The window keeps its editor closed for such a device; so does the command line.
        session.messenger().error(QCoreApplication::translate("cli", "устройство %1 не хранит список размерностей\n"
                                                 "Список размерностей не изменен")
                                      .arg(device));
        port.ClosePort();
        return kExitFailed;
    }

    // Only one entry changes in memory, but the whole list is written below.
    if (set.given) {
        zelt.SetRazmName(entry, set.name);
    } else {
        putDefaultNames(zelt);
    }
    // The backup covers the device's blocks and unit list and is taken before the write. If the
    // backup fails, nothing is written.
    if (!parser.isSet(QStringLiteral("no-backup"))) {
        QString backup;
        if (!configtools::BackupDeviceBeforeWrite(port, devIndex, session.messenger(), &backup)) {
            port.ClosePort();
            return kExitFailed;
        }
        err(QCoreApplication::translate("cli", "Резервная копия: %1").arg(backup));
    }
    const db::BlockWriteResult r = db::WriteUnitList(port, zelt, devIndex, [] { return true; });
    if (r.status != link::Status::Ok) {
        port.ClosePort();
        return kExitFailed;
    }
    if (parser.isSet(QStringLiteral("no-verify"))) {
        port.ClosePort();
        out(QCoreApplication::translate("cli", "Список размерностей записан (не проверен: --no-verify)"));
        return kExitOk;
    }
    // The comparison uses the payload rebuilt from zelt after the change, which is the list that
    // was written.
    const configtools::ReadBackResult back = configtools::WriteVerify::ReadBack(
        port, devIndex, {configtools::SentBlock{db::UnitListWritePayload(zelt)}}, zelt);
    port.ClosePort();
    if (!back.ok()) {
        session.messenger().error(back.text());
        return kExitFailed;
    }
    // The list is printed only after a read-back that matched, followed by the read-back's own
    // summary.
    printUnits(zelt);
    out(back.text());
    return kExitOk;
}

} // namespace

static const CommandRegistration registration{
    {QStringLiteral("units"), QStringLiteral("print, rename or reset a device's unit list"), &run}};

} // namespace zelt::cli
