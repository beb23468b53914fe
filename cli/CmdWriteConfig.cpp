// zelt-cli write-config: a configuration file written to a device with the same checks and
// writes as the main window's F10 (module types compared first; one block and one
// confirmation per present module, 3 s apart).

#include "BackupBeforeWrite.h"
#include "ConfigWriter.h"
#include "WriteVerify.h"
#include "FileCommandArgs.h"
#include "LinkSession.h"
#include "Obrport.h"
#include <QCoreApplication>

namespace zelt::cli {
namespace {

// The command is a false from parseFileCommand ends it with kExitOk before the file is loaded or
// any port is opened; otherwise a holds the file, port, device number and the --no-backup and
// --no-verify switches.
int run(const QStringList &args)
{
    FileCommandArgs a;
    if (!parseFileCommand(args,
                          QCoreApplication::translate("cli", "Writes the module blocks of a configuration file to a device, as the program's\n"
                                         "\"Вывод на СОМ-порт\" does: the device must carry the same module types in the\n"
                                         "same slots; every present module's block goes out (its device byte is the\n"
                                         "device written to) and is confirmed 3 s later. One progress line per step on\n"
                                         "stdout, the program's messages on stderr; exit status 0 only when every block\n"
                                         "was written and confirmed. Before the first block, the device's present blocks\n"
                                         "and unit list are saved as a backup in ~/.local/share/zelt-service/backups/\n"
                                         "(the program's \"Резервные копии...\"); when that fails nothing is written,\n"
                                         "unless --no-backup is given. Every block written is read back and compared\n"
                                         "with what was sent (exit status 1 on any difference), unless --no-verify."),
                          false, &a, true))
        return kExitOk;

    // The session supplies both the messenger that carries every message of this command and, once
    // opened, the port that the writer, the backup and the read-back share.
    LinkSession session;
    link::IMessenger &msg = session.messenger();
    db::TProgZELTClass zelt;
    db::ConfigLoadReport report;
    QString error;
    // The file is loaded before the port is opened, so a file that cannot be used never touches
    // the device. CannotOpen gets the program's warning and a line naming the file and reason, and
    // any other status that is not Ok is reported with its error text.
    const db::ConfigStatus loaded = db::ConfigFile::Load(zelt, a.file, &report, &error);
    if (loaded == db::ConfigStatus::CannotOpen) {
        msg.warning(QCoreApplication::translate("cli", "Файл не удается открыть"), QCoreApplication::translate("cli", "Открытие файла"));
        err(QStringLiteral("zelt-cli write-config: %1: %2").arg(a.file, error));
        return kExitFailed;
    }
    if (loaded != db::ConfigStatus::Ok) {
        msg.error(error);
        return kExitFailed;
    }
    // A file of unusual size is only a warning: its decoded blocks are still written.
    if (!report.usualSize())
        msg.warning(QCoreApplication::translate("cli", "Размер файла %1 байт не соответствует файлу конфигурации.\n"
                                   "Данные могут быть искажены")
                        .arg(report.fileSize),
                    QCoreApplication::translate("cli", "Открытие файла"));

    if (!session.open(a.port))
        return kExitFailed;
    db::TServClass serv(&msg);
    // The command line counts devices from 1 and the service object from 0, so device 5 becomes
    // index 4 in both fields.
    serv.NUstr = a.device - 1;
    serv.NUstrZ = a.device - 1;

    db::ConfigWriter writer(session.port(), zelt, serv, msg);
    const auto line = [](int slot, const QString &what) {
        out(QCoreApplication::translate("cli", "[%1/%2] модуль %1: ").arg(slot).arg(db::ModuleCount) + what);
    };
    // Runs once before the first block; a false from a failed backup is what keeps every block
    // from going out, while --no-backup skips the backup and lets the write go on.
    writer.hooks.beforeWrite = [&] {
        if (a.noBackup) {
            out(QCoreApplication::translate("cli", "Резервная копия не сделана (--no-backup)"));
            return true;
        }
        QString path;
        if (!configtools::BackupBeforeWrite(session.port(), serv.NUstr, zelt.TipModul, msg, &path))
            return false;
        out(QCoreApplication::translate("cli", "Резервная копия: %1").arg(path));
        return true;
    };
    writer.hooks.begin = [&] {
        out(QCoreApplication::translate("cli", "Конфигурация %1 -> устройство %2").arg(a.file).arg(a.device));
    };
    // Only absent slots get a line here; a present slot's lines come from the sent, confirmed and
    // written hooks.
    writer.hooks.step = [&](int slot, bool present) {
        if (!present)
            line(slot, QCoreApplication::translate("cli", "нет"));
    };
    writer.hooks.sent = [&](int slot) {
        line(slot, QCoreApplication::translate("cli", "блок передан, ожидание %1 мс").arg(db::ConfigWriter::WriteWaitMs));
    };
    writer.hooks.confirmed = [&](int slot) { line(slot, QCoreApplication::translate("cli", "подтвержден")); };
    // Collects every block's read-back across the whole write; the written hook captures it by
    // reference, so the results are still there after Write returns.
    configtools::ReadBackResult readBack;
    // With --no-verify the written hook stays unset and no block is read back.
    if (!a.noVerify)
        writer.hooks.written = [&](int slot, const QByteArray &payload) {
            // Each block is read back on its own right after it is written, compared only with the
            // payload just sent.
            const configtools::ReadBackResult r =
                configtools::WriteVerify::ReadBack(session.port(), serv.NUstr, {configtools::SentBlock{payload}}, zelt);
            line(slot, r.ok() ? QCoreApplication::translate("cli", "проверен") : QCoreApplication::translate("cli", "не совпадает"));
            readBack.add(r);
        };

    // The port is closed right after Write whatever its result, before anything is reported.
    const db::ConfigWriter::Result result = writer.Write(true);
    session.port().ClosePort();
    if (result != db::ConfigWriter::Result::Written) {
        // A write that fails after some blocks were verified still shows the differences found so
        // far.
        if (!readBack.differences.isEmpty())
            msg.error(readBack.text());
        return kExitFailed;
    }
    if (a.noVerify) {
        out(QCoreApplication::translate("cli", "Конфигурация записана в устройство %1 (не проверена: --no-verify)").arg(a.device));
        return kExitOk;
    }
    // Even a write the writer reports as Written fails the command when any read-back block
    // differs.
    if (!readBack.ok()) {
        msg.error(readBack.text());
        return kExitFailed;
    }
    out(readBack.text());
    return kExitOk;
}

} // namespace

// The static object registers write-config with its help line and run when the program starts.
static const CommandRegistration registration{
    {QStringLiteral("write-config"), QStringLiteral("write a configuration file to a device (as F10 does)"), &run}};

} // namespace zelt::cli
