// Screenshots of the configuration tools against the demo line, as an engineer uses them:
// F9 reads device 1, its configuration is saved to a file with setpoint 1 of module 2,
// input 1 changed and opened; "Сравнить с устройством" shows the difference; F10 asks,
// "Показать изменения" shows what the write changes, the write goes out after the backup;
// "Резервные копии..." lists the backup and opens it; F10 writes it back, and the device is
// compared with the backup once more (the figure printed: differences left).
// Usage (needs a display): XDG_DATA_HOME=/tmp/x shot_config OUTDIR

#include "BackupsWindow.h"
#include "CompareWindow.h"
#include "ConfigCompare.h"
#include "ConfigFile.h"
#include "DemoLine.h"
#include "DeviceConfigRead.h"
#include "Obr_zelt.h"
#include "Obrpar_mb.h"
#include "QSerialLine.h"
#include "QtSeams.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace zelt;

namespace {

QString outDir;

void settle(int ms = 300)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void saveGrab(QWidget &w, const QString &name)
{
    settle();
    const QString out = QDir(outDir).filePath(name);
    if (w.grab().save(out))
        std::printf("%s\n", out.toLocal8Bit().constData());
}

// The real message boxes; the write question is grabbed and answered with the button of the
// scripted caption, every other box is answered with its default.
class ShowingMessenger final : public link::IMessenger {
public:
    QStringList answers; // button captions for the write question, in order
    link::MsgAnswer show(const link::Message &m) override
    {
        std::fprintf(stderr, "message: %s\n", m.text.toUtf8().constData());
        const QString press = m.yesText.isEmpty() || answers.isEmpty() ? QString() : answers.takeFirst();
        QTimer::singleShot(600, [press] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            if (!press.isEmpty())
                saveGrab(*box, QStringLiteral("question.png"));
            for (QAbstractButton *b : box->buttons())
                if (press.isEmpty() ? static_cast<QAbstractButton *>(box->defaultButton()) == b : b->text() == press) {
                    b->click();
                    return;
                }
            box->defaultButton()->click();
        });
        return real_.show(m);
    }
    void beep() override {}

private:
    dialogs::QtMessenger real_;
};

class ChosenFile final : public dialogs::IFileDialogs {
public:
    QString name;
    QString getOpenFileName(QWidget *, const QString &, const QString &, const QString &) override { return name; }
    QString getSaveFileName(QWidget *, const QString &, const QString &, const QString &) override { return name; }
};

class AutoRunner final : public dialogs::IDialogRunner {
public:
    int compared = 0;
    int exec(QDialog &d) override
    {
        if (auto *p = qobject_cast<dialogs::TFPSW *>(&d)) {
            p->Edit1->setText(QStringLiteral("9063"));
            p->done(0);
        } else if (auto *c = qobject_cast<configwindows::CompareWindow *>(&d)) {
            c->show();
            saveGrab(*c, ++compared == 1 ? QStringLiteral("compare.png") : QStringLiteral("changes.png"));
            c->reject();
            c->hide();
        } else if (auto *b = qobject_cast<configwindows::BackupsWindow *>(&d)) {
            b->show();
            saveGrab(*b, QStringLiteral("backups.png"));
            b->OpenRow(0);
            b->hide();
        } else {
            d.done(dialogs::kResultCancel);
        }
        return d.result();
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    outDir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    ui::DemoLine demo;
    QString why;
    if (!demo.Start(&why)) {
        std::fprintf(stderr, "shot_config: %s\n", why.toLocal8Bit().constData());
        return 2;
    }
    link::QSerialLine line;
    link::RealClock clock;
    ShowingMessenger msg;
    ChosenFile files;
    AutoRunner runner;
    QTemporaryDir config;
    const QString port = demo.PortPath();
    ui::TForm1 form(line, clock, msg, files, runner, config.path(), [port] { return QStringList{port}; });
    form.show();

    int rc = 0;
    QTimer::singleShot(300, &form, [&] {
        form.Port().PortSettings.PortName = port;
        if (form.Port().OpenPort() != 0) {
            rc = 3;
            QApplication::quit();
            return;
        }
        form.InPortClick();
        // The device's configuration in a file, with one setpoint changed, opened as F3 does.
        files.name = config.filePath(QStringLiteral("device1.zelt"));
        form.Db().SetUst1Text(QStringLiteral("60"), 1, 0);
        db::ConfigFile::Save(form.Db(), 0, files.name);
        form.OpenFileClick();
        form.ACompare->trigger();
        msg.answers = {QStringLiteral("Показать изменения"), QStringLiteral("Записать")};
        form.AOutPort->trigger();
        form.ABackups->trigger();
        saveGrab(form, QStringLiteral("main-backup-open.png"));
        msg.answers = {QStringLiteral("Записать")};
        form.AOutPort->trigger();

        db::TProgZELTClass device;
        db::TProgZELTClass backup;
        QString reason;
        configtools::DeviceConfigRead::Read(form.Port(), 0, device, &reason);
        db::ConfigFile::Load(backup, form.CurFileName);
        std::printf("differences between device 1 and its backup after writing it back: %lld\n",
                    static_cast<long long>(configtools::compareConfigurations(device, backup).size()));
        QApplication::quit();
    });
    QApplication::exec();
    demo.Stop();
    return rc;
}
