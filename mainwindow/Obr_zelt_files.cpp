// Configuration files: create a blank one, open one into the database, save the database.

#include "Obr_zelt.h"

#include "ConfigFileName.h"
#include "StatusLine.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QCoreApplication>

namespace zelt::ui {

namespace {

QString fileFilter()
{
    return QCoreApplication::translate("mainwindow", "Файлы типа .zelt (*.zelt);;Все файлы (*)");
}

QString fileModeCaption()
{
    return QCoreApplication::translate("mainwindow", "Режим работы с файлом ");
}

// A file "exists" for the overwrite question when it can be opened for update.
bool existsForUpdate(const QString &name)
{
    QFile f(name);
    const bool ok = f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly);
    f.close();
    return ok;
}

} // namespace

void TForm1::CreatFileClick()
{
    const CommandScope scope(*this);
    for (;;) {
        const QString chosen = Ctx.files->getOpenFileName(this, QCoreApplication::translate("mainwindow", "Создание файла конфигурации"),
                                                          QStringLiteral("11111111"), fileFilter());
        if (chosen.isEmpty())
            break;
        CurFileName = chosen;
        if (!db::ApplyExtensionRule(CurFileName, CurFileExt)) {
            Ctx.msg->warning(QCoreApplication::translate("mainwindow", "Неверно задано имя файла"), QCoreApplication::translate("mainwindow", "задание имени файла"));
            continue;
        }
        if (existsForUpdate(CurFileName)
            && !Ctx.msg->askYesNo(QCoreApplication::translate("mainwindow", "Файл с таким именем существует.\nСоздать его заново?"),
                                  QCoreApplication::translate("mainwindow", "Создание файла")))
            return;
        if (db::ConfigFile::CreateBlank(CurFileName) != db::ConfigStatus::Ok) {
            Ctx.msg->warning(QCoreApplication::translate("mainwindow", "Файл конфигурации не удается создать"), QCoreApplication::translate("mainwindow", "Создание файла"));
            return;
        }
        Ctx.msg->information(QCoreApplication::translate("mainwindow", "Создан файл конфигурации ") + CurFileName, QCoreApplication::translate("mainwindow", "Подтверждение"));
        break;
    }
    LabelFile->setText(fileModeCaption());
    LabelFile->hide();
}

void TForm1::OpenFileClick()
{
    const CommandScope scope(*this);
    StopTimer();
    const QString chosen =
        Ctx.files->getOpenFileName(this, QCoreApplication::translate("mainwindow", "Открытие файла конфигурации"), CurFileName, fileFilter());
    if (chosen.isEmpty())
        return;
    CurFileName = chosen;

    // Nothing is applied before the file has shown that it is a configuration.
    QByteArray bytes;
    qint64 size = 0;
    if (db::ConfigFile::Read(CurFileName, &bytes, &size) != db::ConfigStatus::Ok) {
        Ctx.msg->warning(QCoreApplication::translate("mainwindow", "Файл не удается открыть"), QCoreApplication::translate("mainwindow", "Открытие файла"));
        return;
    }
    // A file of another size (a text, a picture, a cut copy) is no configuration: one
    // sentence says so and nothing of it is applied.
    const QString shownName = QFileInfo(CurFileName).fileName();
    if (size != db::ConfigFileSize && size != db::BlankConfigFileSize) {
        Ctx.msg->warning(db::NotConfigurationText(shownName, size), QCoreApplication::translate("mainwindow", "Открытие файла"));
        return;
    }
    db::ConfigLoadReport report;
    QString error;
    if (db::ConfigFile::Decode(ProgZELT, bytes, &report, &error) != db::ConfigStatus::Ok) {
        // A block whose numbers are no numbers, or another slot's block: nothing applied.
        Ctx.msg->warning(db::NotConfigurationText(shownName, error), QCoreApplication::translate("mainwindow", "Открытие файла"));
        return;
    }
    FileDevIndex = report.deviceIndex;
    // The panels show the file: nothing of the last device read stays on them.
    ProgZELT.ForgetLiveValues();
    ServClass.RegimFile = 1;
    if (status_)
        status_->FileOpened();

    SetRazmEditorEnabled(false);
    SetRazmEditorEnabled(ProgZELT.ShowRazmList(RazmDefList(), RazmChangeList()));
    for (int m = 0; m < db::ModuleCount; ++m)
        ProgZELT.ShowBlokLabels(m, &RazmDefList(), &RazmChangeList());
    ProgZELT.ShowModules();
    LabelFile->setText(fileModeCaption() + CurFileName);
    LabelFile->show();
}

void TForm1::SaveFileClick()
{
    const CommandScope scope(*this);
    StopTimer();
    for (;;) {
        const QString chosen = Ctx.files->getSaveFileName(this, QString(), CurFileName, fileFilter());
        if (chosen.isEmpty())
            return;
        CurFileName = chosen;
        if (!db::ApplyExtensionRule(CurFileName, CurFileExt)) {
            // "Cохранение": the first letter is the Latin C, as the program has always shown it.
            Ctx.msg->warning(QCoreApplication::translate("mainwindow", "Неверно задано имя файла"), QCoreApplication::translate("mainwindow", "Cохранение данных в файл"));
            continue;
        }
        if (existsForUpdate(CurFileName)
            && !Ctx.msg->askYesNo(QCoreApplication::translate("mainwindow", "Файл с таким именем существует.\nЗаменить?"),
                                  QCoreApplication::translate("mainwindow", "Сохранение файла")))
            continue;
        break;
    }
    // The old file is replaced only once the new one is complete.
    if (db::ConfigFile::Save(ProgZELT, ServClass.NUstr, CurFileName) != db::ConfigStatus::Ok)
        Ctx.msg->warning(QCoreApplication::translate("mainwindow", "Файл  не удается создать"), QCoreApplication::translate("mainwindow", "Создание файла"));
}

} // namespace zelt::ui
