// Writing to the device: one module through the programming dialog, a whole configuration.

#include "Obr_zelt.h"

#include "Backups.h"
#include "LineWatcher.h"

#include "ConfigWriter.h"
#include "Prog_zelt.h"
#include "WriteProgress.h"

#include <QMenuBar>
#include <QToolBar>

#include <QProgressBar>

#include <algorithm>
#include <QCoreApplication>

namespace zelt::ui {

namespace {

constexpr std::uint8_t FuncReadBlock = 0x44;
constexpr int ProgressStep = 30;                          // eight steps fill the bar
constexpr int ProgressMaximum = ProgressStep * db::ModuleCount; // 240

} // namespace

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
    ProgZELT.SetNModProg(n);
    if (ProgZELT.GetTipModul(m) == 0)
        return;

    // In file mode the block that the file brought is programmed; nothing is asked.
    if (ServClass.RegimFile != 1) {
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
    ProgZELT.BlokSaved[size_t(m)] = 1;
    using Transfer = dialogs::TFormPROG::Transfer;
    if (Ctx.runner->exec(*FormPROG) == dialogs::kResultYes)
        Ctx.msg->error(QCoreApplication::translate("mainwindow", "программирование закончено с ошибкой"), QCoreApplication::translate("mainwindow", "Ошибка"));
    else if (FormPROG->lastTransfer == Transfer::Sent)
        ShowReadBack(FormPROG->lastReadBack);
    else if (FormPROG->lastTransfer == Transfer::None)
        Ctx.msg->information(QCoreApplication::translate("mainwindow", "программирование закончено"), QCoreApplication::translate("mainwindow", "Подтверждение"));
    // Declined: nothing was programmed. Failed: the failure has been shown.
}

void TForm1::OutPortClick()
{
    const CommandScope scope(*this);
    StopTimer();

    db::ConfigWriter writer(ComPortClass, ProgZELT, ServClass, *Ctx.msg);
    writer.hooks.beforeWrite = [this] { return confirmConfigWrite(); };
    // Half a minute of writing can be followed and stopped: the progress window with its
    // "Отмена" is the one control that works meanwhile; everything else is disabled, so no
    // click waits to run after the write.
    WriteProgress progress(this);
    int step = 0;
    writer.hooks.begin = [&] {
        ProgressBar1->setMaximum(ProgressMaximum);
        ProgressBar1->setValue(0);
        ProgressBar1->show();
        progress.Start(int(writer.presentSlots.size()));
        writeProgress_ = &progress;
        SetWriteRunning(true);
    };
    // Each step moves the bar; the waits that follow run an event loop that repaints it.
    writer.hooks.step = [&](int slot, bool present) {
        ProgressBar1->setValue(std::min(ProgressBar1->value() + ProgressStep, ProgressBar1->maximum()));
        if (present && !progress.Cancelled())
            progress.Module(slot, db::ModuleCount, ++step);
    };
    writer.hooks.stop = [&] { return progress.Cancelled(); };
    writer.hooks.selectDevice = [this](int index) { SelectDevice(index); };
    writer.hooks.selectDeviceZ = [this](int index) { SelectDeviceZ(index); };
    // Each module is read back as soon as the device confirmed it.
    configtools::ReadBackResult readBack;
    writer.hooks.written = [&](int, const QByteArray &payload) {
        readBack.add(configtools::WriteVerify::ReadBack(ComPortClass, ServClass.NUstr, {configtools::SentBlock{payload}},
                                                        ProgZELT));
    };
    const db::ConfigWriter::Result result = writer.Write(ErrReports == 1);
    if (result == db::ConfigWriter::Result::Written && readBack.ok()) {
        history::JournalEvent e;
        e.timeRead = e.timeRecorded = Ctx.clock->localNow();
        e.device = ServClass.NUstr + 1;
        e.kind = history::EventKind::ConfigWritten;
        e.severity = history::Severity::Information;
        const QList<configtools::BackupEntry> backups = configtools::Backups().List();
        e.text = QCoreApplication::translate("mainwindow", "конфигурация записана и проверена");
        if (!backups.isEmpty())
            e.text += QCoreApplication::translate("mainwindow", "; резервная копия: %1").arg(backups.front().path);
        watcher_->Note(e);
    }
    if (writeProgress_) {
        SetWriteRunning(false);
        writeProgress_ = nullptr;
    }
    progress.hide();
    ProgressBar1->hide();
    ShowWriteOutcome(result, writer.writtenSlots, writer.presentSlots, readBack);
}

void TForm1::SetWriteRunning(bool on)
{
    if (QWidget *client = centralWidget())
        client->setEnabled(!on);
    menuBar()->setEnabled(!on);
    for (QToolBar *bar : findChildren<QToolBar *>())
        bar->setEnabled(!on);
    link::RealClock::SetUserInputDuringSleep(on);
}

bool TForm1::AskStopWrite()
{
    if (!writeProgress_)
        return false;
    if (writeProgress_->Cancelled()
        || Ctx.msg->askYesNo(QCoreApplication::translate("mainwindow", "Идет запись в устройство. Прервать после текущего модуля?"),
                             QCoreApplication::translate("mainwindow", "Запись в устройство"), link::MsgAnswer::No)) {
        if (writeProgress_)
            writeProgress_->Cancel();
        return true;
    }
    return false;
}

void TForm1::ShowWriteOutcome(db::ConfigWriter::Result result, const QList<int> &written, const QList<int> &present,
                              const configtools::ReadBackResult &readBack)
{
    using Result = db::ConfigWriter::Result;
    if (result == Result::Written) {
        ShowReadBack(readBack);
        return;
    }
    if (result != Result::Cancelled && result != Result::WriteFailed)
        return; // nothing was written; the reason has been shown
    QList<int> left;
    for (int slot : present)
        if (!written.contains(slot))
            left << slot;
    QString text = QCoreApplication::translate("mainwindow", "Прервано: ");
    const auto modules = [](const QList<int> &list) { return configtools::WriteVerify::modulesText(list); };
    if (written.isEmpty())
        text += QCoreApplication::translate("mainwindow", "ни один модуль не записан");
    else if (written.size() == 1)
        text += QCoreApplication::translate("mainwindow", "записан %1").arg(modules(written));
    else
        text += QCoreApplication::translate("mainwindow", "записаны %1").arg(modules(written));
    if (left.size() == 1)
        text += QStringLiteral(", ") + QCoreApplication::translate("mainwindow", "%1 не записан").arg(modules(left));
    else if (!left.isEmpty())
        text += QStringLiteral(", ") + QCoreApplication::translate("mainwindow", "%1 не записаны").arg(modules(left));
    if (!written.isEmpty())
        text += u'\n' + readBack.text();
    Ctx.msg->show({text, QCoreApplication::translate("mainwindow", "Запись в устройство"),
                   readBack.ok() && result == Result::Cancelled ? link::MsgIcon::Warning : link::MsgIcon::Error,
                   link::MsgButtons::Ok, link::MsgAnswer::Ok});
}

} // namespace zelt::ui
