// Writing to the device: one module through the programming dialog, a whole configuration.

#include "Obr_zelt.h"

#include "Backups.h"
#include "LineWatcher.h"

#include "ConfigWriter.h"
#include "Prog_zelt.h"

#include <QProgressBar>

#include <algorithm>
#include <QCoreApplication>

namespace zelt::ui {

namespace {

// Request code for reading one module block, sent with BlockReadPayload(n).
constexpr std::uint8_t FuncReadBlock = 0x44;
constexpr int ProgressStep = 30;                          // eight steps fill the bar
constexpr int ProgressMaximum = ProgressStep * db::ModuleCount; // 240

} // namespace

// The sender must be one of the PrgRef entries. Its position gives the 1-based module n and the
// 0-based index m: the third entry gives n 3 and m 2. Unknown or null senders do nothing.
void TForm1::Prog_ZELTClick(QObject *sender)
{
    const CommandScope scope(*this);
    StopTimer();

    const auto &prg = ProgZELT.PrgRef;
    const auto found = std::find(prg.begin(), prg.end(), sender);
    if (sender == nullptr || found == prg.end())
        return;
    const int n = int(found - prg.begin()) + 1;
    const int m = n - 1;
    // Set before the type check, so it changes even when the slot is empty and the method returns.
    ProgZELT.SetNModProg(n);
    if (ProgZELT.GetTipModul(m) == 0)
        return;

    // In file mode the block that the file brought is programmed; nothing is asked.
    if (ServClass.RegimFile != 1) {
        // In device mode the block is read fresh, so the dialog edits what the device holds. A
        // failed exchange or an unparsable block is reported and the dialog is not opened.
        link::ReplyBuffer reply{};
        const int status = ComPortClass.Exchange(ServClass.NUstr, FuncReadBlock, db::bytesOf(db::BlockReadPayload(n)), reply);
        if (status != link::Status::Ok) {
            ComPortClass.ReportStatus(ServClass.NUstr, status);
            return;
        }
        ProgZELT.DecodeReply(FuncReadBlock, reply.data(), qsizetype(reply.size()));
        ProgZELT.SetNModBlok(n);
        QString error;
        if (!ProgZELT.ParseBlok(m, &error)) {
            // The dialog would edit numbers that are not there.
            Ctx.msg->error(error);
            return;
        }
    }

    FormPROG->LoadModule();
    // Marks the block as saved before editing. CBoxUstrZClick offers to send only blocks whose
    // flag is 0.
    ProgZELT.BlokSaved[size_t(m)] = 1;
    // FormPROG returning kResultYes means programming failed; any other result is reported as
    // finished.
    if (Ctx.runner->exec(*FormPROG) == dialogs::kResultYes)
        Ctx.msg->error(QCoreApplication::translate("mainwindow", "программирование закончено с ошибкой"), QCoreApplication::translate("mainwindow", "Ошибка"));
    else
        Ctx.msg->information(QCoreApplication::translate("mainwindow", "программирование закончено"), QCoreApplication::translate("mainwindow", "Подтверждение"));
}

// ConfigWriter does the writing, and the hooks only drive confirmation, the progress bar and
// device selection. The bar is hidden whatever the result, and the journal gets an entry only on
// Written.
void TForm1::OutPortClick()
{
    const CommandScope scope(*this);
    StopTimer();

    db::ConfigWriter writer(ComPortClass, ProgZELT, ServClass, *Ctx.msg);
    writer.hooks.beforeWrite = [this] { return confirmConfigWrite(); };
    writer.hooks.begin = [this] {
        ProgressBar1->setMaximum(ProgressMaximum);
        ProgressBar1->setValue(0);
        ProgressBar1->show();
    };
    // Each step moves the bar; the waits that follow run an event loop that repaints it.
    writer.hooks.step = [this](int, bool) {
        // Capped at the maximum: a ninth step from 240 would give 270 but stays 240.
        ProgressBar1->setValue(std::min(ProgressBar1->value() + ProgressStep, ProgressBar1->maximum()));
    };
    writer.hooks.selectDevice = [this](int index) { SelectDevice(index); };
    writer.hooks.selectDeviceZ = [this](int index) { SelectDeviceZ(index); };
    // Exchange errors are reported only while ErrReports is 1. BtnPuskTimerClick flips it on each
    // start or stop.
    const db::ConfigWriter::Result result = writer.Write(ErrReports == 1);
    ProgressBar1->hide();
    if (result == db::ConfigWriter::Result::Written) {
        history::JournalEvent e;
        e.timeRead = e.timeRecorded = Ctx.clock->localNow();
        e.device = ServClass.NUstr + 1;
        e.kind = history::EventKind::ConfigWritten;
        e.severity = history::Severity::Information;
        // The first entry of the backup list is named in the journal text; an empty list leaves
        // the text without a path.
        const QList<configtools::BackupEntry> backups = configtools::Backups().List();
        e.text = QCoreApplication::translate("mainwindow", "конфигурация записана и подтверждена");
        if (!backups.isEmpty())
            e.text += QCoreApplication::translate("mainwindow", "; резервная копия: %1").arg(backups.front().path);
        watcher_->Note(e);
    }
}

} // namespace zelt::ui
