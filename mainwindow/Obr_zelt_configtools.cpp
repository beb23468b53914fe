// The configuration tools of the "Файл" menu: comparing with the device, the automatic
// backups, the readable exports and the printed sheet. The work is in configtools/ and
// configwindows/; these handlers only tie it to the window.

#include "Obr_zelt.h"

#include "BackupsWindow.h"
#include "CompareWindow.h"
#include "ConfigCompare.h"
#include "ConfigExport.h"
#include "ConfigFile.h"
#include "ConfigSheet.h"
#include "DeviceConfigRead.h"
#include "WriteConfirm.h"

#include <QCoreApplication>
#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>

namespace zelt::ui {

namespace {

// Answers the open dialog once with a name chosen elsewhere (a backup), so that the file is
// opened exactly as "Открыть файл конфигурации" opens any file.
class ChosenFile final : public dialogs::IFileDialogs {
public:
    explicit ChosenFile(QString name) : name_(std::move(name)) {}
    QString getOpenFileName(QWidget *, const QString &, const QString &, const QString &) override
    {
        // std::exchange returns the stored name and leaves the member empty, so only the first
        // call gets the backup's name; any later call gets an empty string, as a cancelled dialog
        // would give.
        return std::exchange(name_, QString());
    }
    // Saving is never answered with a name; the caller gets the empty string of a cancelled
    // dialog.
    QString getSaveFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }

private:
    QString name_;
};

// The device number the configuration belongs to: the one stored in the file shown, or the
// selected device.
int sourceDevice(const TForm1 &w, const db::TServClass &serv)
{
    // In file mode (RegimFile 1) the file's own device index counts from 0 and is taken only in
    // 0..30, so FileDevIndex 4 gives device 5; otherwise the selected device NUstr, also counted
    // from 0, is used.
    if (serv.RegimFile == 1 && w.FileDevIndex >= 0 && w.FileDevIndex < 31)
        return w.FileDevIndex + 1;
    return serv.NUstr + 1;
}

QString sourceName(const TForm1 &w, const db::TServClass &serv)
{
    // In file mode only the file's name without its folder is shown; otherwise the selected device
    // with its number counted from 1, so NUstr 2 gives "устройство 3".
    if (serv.RegimFile == 1)
        return QFileInfo(w.CurFileName).fileName();
    return QCoreApplication::translate("mainwindow", "устройство %1").arg(serv.NUstr + 1);
}

} // namespace

void TForm1::buildConfigToolsMenu()
{
    // Each action is owned by the window and added both to the window itself and to the menu N2,
    // so it is active in the window and not only through the menu.
    const auto action = [this](const QString &name, const QString &caption) {
        auto *a = new QAction(caption, this);
        a->setObjectName(name);
        a->setProperty("category", QCoreApplication::translate("mainwindow", "Файл"));
        a->setStatusTip(caption);
        addAction(a);
        N2->addAction(a);
        return a;
    };
    // The separator keeps the four tools apart from the entries already in N2.
    N2->addSeparator();
    ACompare = action(QStringLiteral("ACompare"), QCoreApplication::translate("mainwindow", "Сравнить с устройством"));
    ABackups = action(QStringLiteral("ABackups"), QCoreApplication::translate("mainwindow", "Резервные копии..."));
    AExport = action(QStringLiteral("AExport"), QCoreApplication::translate("mainwindow", "Экспорт..."));
    APrint = action(QStringLiteral("APrint"), QCoreApplication::translate("mainwindow", "Печать..."));
    // Every tool goes through userCommand, so a click while another command runs, or while the
    // window closes, is dropped.
    connect(ACompare, &QAction::triggered, this, [this] { userCommand([this] { CompareClick(); }); });
    connect(ABackups, &QAction::triggered, this, [this] { userCommand([this] { BackupsClick(); }); });
    connect(AExport, &QAction::triggered, this, [this] { userCommand([this] { ExportClick(); }); });
    connect(APrint, &QAction::triggered, this, [this] { userCommand([this] { PrintClick(); }); });
}

bool TForm1::confirmConfigWrite()
{
    // The selected device's index goes to the confirmation, which works on the program's database
    // as it stands.
    return configwindows::ConfirmConfigWrite(Ctx, ServClass.NUstr, ProgZELT, this);
}

void TForm1::CompareClick()
{
    // The scope comes first: polling ticks are skipped and the line's queued polling is held while
    // the device is read.
    const CommandScope scope(*this);
    StopTimer();
    const int devIndex = ServClass.NUstr;
    // The device's configuration is read into a separate database, so the program's own data is
    // left as it is.
    db::TProgZELTClass device;
    QString why;
    // On failure the reason is shown with the device number counted from 1, and nothing is
    // compared.
    if (!configtools::DeviceConfigRead::Read(ComPortClass, devIndex, device, &why)) {
        Ctx.msg->warning(QCoreApplication::translate("mainwindow", "Конфигурация устройства %1 не считана:\n%2").arg(devIndex + 1).arg(why));
        return;
    }
    const bool file = ServClass.RegimFile == 1;
    // The device's configuration is compared with the one the program shows, whether it came from
    // a file or not; the column captions follow the same choice.
    const QList<configtools::Difference> diffs = configtools::compareConfigurations(device, ProgZELT);
    configwindows::CompareWindow window(
        QCoreApplication::translate("mainwindow", "Устройство %1 и %2").arg(devIndex + 1).arg(file ? QCoreApplication::translate("mainwindow", "файл ") + CurFileName
                                                                        : QCoreApplication::translate("mainwindow", "база программы")),
        QCoreApplication::translate("mainwindow", "в устройстве"), file ? QCoreApplication::translate("mainwindow", "в файле") : QCoreApplication::translate("mainwindow", "в программе"), diffs, this);
    // The window runs modally through the runner, so a test can answer it without a real dialog.
    Ctx.runner->exec(window);
}

void TForm1::BackupsClick()
{
    const CommandScope scope(*this);
    StopTimer();
    configwindows::BackupsWindow window{configtools::Backups()};
    // Cancelling, or accepting with no backup selected, opens nothing.
    if (Ctx.runner->exec(window) != QDialog::Accepted || window.SelectedPath().isEmpty())
        return;
    // For the length of OpenFileClick the context's file dialogs are the one-shot answer, so the
    // backup is opened as any chosen file is; the earlier dialogs are put back afterwards.
    ChosenFile chosen(window.SelectedPath());
    dialogs::IFileDialogs *files = Ctx.files;
    Ctx.files = &chosen;
    OpenFileClick();
    Ctx.files = files;
}

void TForm1::ExportClick()
{
    const CommandScope scope(*this);
    StopTimer();
    // The format is decided by the suffix of the chosen name, not by the filter entry picked.
    const QString filter = QCoreApplication::translate("mainwindow", "Таблица CSV (*.csv);;JSON (*.json);;Лист PDF (*.pdf)");
    // The loop asks again only after a name with an unknown suffix; any written, failed or
    // cancelled export ends it.
    for (;;) {
        const QString chosen = Ctx.files->getSaveFileName(this, QCoreApplication::translate("mainwindow", "Экспорт конфигурации"), QString(), filter);
        if (chosen.isEmpty())
            return;
        // The suffix is lowered, so "Conf.CSV" is written as CSV.
        const QString ext = QFileInfo(chosen).suffix().toLower();
        QString why;
        bool ok = false;
        if (ext == QLatin1String("csv")) {
            ok = db::ConfigFile::WriteWhole(chosen, configtools::exportCsv(ProgZELT, csv::CsvStyle::ForLocale(), sourceDevice(*this, ServClass)), &why) == db::ConfigStatus::Ok;
        } else if (ext == QLatin1String("json")) {
            ok = db::ConfigFile::WriteWhole(chosen, configtools::exportJsonBytes(ProgZELT, sourceDevice(*this, ServClass)), &why)
                 == db::ConfigStatus::Ok;
        } else if (ext == QLatin1String("pdf")) {
            configtools::SheetInfo info;
            info.device = sourceDevice(*this, ServClass);
            info.source = sourceName(*this, ServClass);
            ok = configtools::writeSheetPdf(chosen, ProgZELT, info, &why);
        } else {
            // A name such as "conf.txt" is refused with a warning and the save dialog opens again.
            Ctx.msg->warning(QCoreApplication::translate("mainwindow", "Неверно задано имя файла\nРасширение: .csv, .json или .pdf"),
                             QCoreApplication::translate("mainwindow", "Экспорт"));
            continue;
        }
        // A failed write shows the file name and the reason the writer gave.
        if (!ok)
            Ctx.msg->warning(QCoreApplication::translate("mainwindow", "Файл %1 не удается создать\n%2").arg(chosen, why), QCoreApplication::translate("mainwindow", "Экспорт"));
        else
            Ctx.msg->information(QCoreApplication::translate("mainwindow", "Конфигурация записана в файл ") + chosen, QCoreApplication::translate("mainwindow", "Экспорт"));
        return;
    }
}

void TForm1::PrintClick()
{
    const CommandScope scope(*this);
    StopTimer();
    // The sheet is painted at the printer's high resolution.
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QCoreApplication::translate("mainwindow", "Конфигурация устройства %1").arg(sourceDevice(*this, ServClass)));
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    // A cancelled print dialog prints nothing.
    if (Ctx.runner->exec(dialog) != QDialog::Accepted)
        return;
    configtools::SheetInfo info;
    info.device = sourceDevice(*this, ServClass);
    info.source = sourceName(*this, ServClass);
    // paintSheet returns false when the sheet could not be printed; only then is a warning shown.
    if (!configtools::paintSheet(printer, ProgZELT, info))
        Ctx.msg->warning(QCoreApplication::translate("mainwindow", "Печать не выполнена"), QCoreApplication::translate("mainwindow", "Печать"));
}

} // namespace zelt::ui
