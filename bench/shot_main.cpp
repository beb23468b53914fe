// Screenshots of the program after a read of a device of the demo line.
// Runs the real program pieces (QSerialLine, RealClock) against zelt-sim on the demo line,
// logs in with full access, opens the simulated port, presses F9 and saves the window.
// Usage (needs a display; see tools/shot-main.sh):
//   shot_main OUT.png [--root [--login]] [--device N] [--prog M [--kalibr]] [--port-dialog] [--lang ru|en]
//   --root: also print the window id so the caller can grab the real screen.
//   --login: (with --root) first show the password dialog for a grab, then log in.
//   --prog M: instead, press "Prg" of module M and save the programming dialog.
//   --kalibr: then press "Калибровка", put input 1 into calibration mode and save the
//             calibration window once a periodic read has shown it.
//   --scan: instead, open "Порт → Поиск устройств", press "Начать", save the window as
//           OUT with "-scan" before the extension once the scan is done, double-click the
//           first device found and save the main window after it has read that device.
//   --watch S: also open "Монитор обмена" and "Тренды" (inputs 1 of module 1 and 2 of
//             module 2, or only the first with --single), poll for S seconds and save both
//             windows next to OUT (-monitor.png, -trends.png); with --root the windows stay
//             up for a screen grab.
//   --port-dialog: instead, open the COM port setup dialog and save it.
//   --lang: the language of the windows, as the program's own option.

#include "DemoLine.h"
#include "FormPort.h"
#include "Language.h"
#include "Obr_zelt.h"
#include "Obrpar_mb.h"
#include "Prog_kalibr.h"
#include "MonitorWindow.h"
#include "Prog_zelt.h"
#include "TrendWindow.h"
#include "QSerialLine.h"
#include "QtSeams.h"
#include "ScanWindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTableView>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace zelt;

namespace {

class PrintingMessenger final : public link::IMessenger {
public:
    link::MsgAnswer show(const link::Message &m) override
    {
        std::fprintf(stderr, "message: %s\n", m.text.toUtf8().constData());
        return m.defaultAnswer;
    }
    void beep() override {}
};

void pause(int ms)
{
    QEventLoop wait;
    QTimer::singleShot(ms, &wait, &QEventLoop::quit);
    wait.exec();
}

void saveGrab(QWidget &w, const QString &out)
{
    // Let the last repaint land before grabbing.
    QEventLoop settle;
    QTimer::singleShot(300, &settle, &QEventLoop::quit);
    settle.exec();
    if (w.grab().save(out))
        std::printf("%s\n", out.toLocal8Bit().constData());
    else
        std::fprintf(stderr, "shot_main: cannot write %s\n", out.toLocal8Bit().constData());
}

// Logs in with the built-in password; grabs the programming and calibration dialogs when
// asked to, and closes every other dialog at once.
class AutoRunner final : public dialogs::IDialogRunner {
public:
    QString progOut;
    QString portOut;
    bool kalibr = false;
    QString scanOut;
    bool root = false;
    bool login = false;

    static void wait(int ms)
    {
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec();
    }

    int exec(QDialog &d) override
    {
        if (auto *p = qobject_cast<dialogs::TFPSW *>(&d)) {
            if (login) {
                // Up on the screen for the caller's grab, then logged in as a user would.
                p->show();
                wait(1000);
                std::printf("login %llu\n", static_cast<unsigned long long>(p->winId()));
                std::fflush(stdout);
                wait(1500);
            }
            p->Edit1->setText(QStringLiteral("9063"));
            p->done(0);
        } else if (auto *prog = qobject_cast<dialogs::TFormPROG *>(&d); prog && !progOut.isEmpty()) {
            prog->show();
            saveGrab(*prog, progOut);
            if (kalibr)
                prog->ButKalibrClick();
            prog->done(dialogs::kResultCancel);
            prog->hide();
        } else if (auto *portDialog = qobject_cast<dialogs::TFormPort *>(&d); portDialog && !portOut.isEmpty()) {
            portDialog->show();
            saveGrab(*portDialog, portOut);
            portDialog->done(dialogs::kResultCancel);
            portDialog->hide();
        } else if (auto *kal = qobject_cast<dialogs::TFormKalibr *>(&d)) {
            kal->show();
            kal->speedButton(1)->setChecked(true);
            kal->SpBut1Click(1, true);
            QEventLoop read;   // the next periodic read shows the mode
            QTimer::singleShot(dialogs::TFormKalibr::TimerInterval + 500, &read, &QEventLoop::quit);
            read.exec();
            QString out = progOut;
            out.replace(QStringLiteral(".png"), QStringLiteral("-kalibr.png"));
            saveGrab(*kal, out);
            kal->reject();
            kal->hide();
        } else if (auto *scanWindow = qobject_cast<scan::ScanWindow *>(&d)) {
            scanWindow->show();
            pause(300);
            QTest::mouseClick(scanWindow->Start, Qt::LeftButton);
            while (scanWindow->Running())
                pause(50);
            saveGrab(*scanWindow, scanOut);
            if (root) {
                std::printf("window %llu\n", static_cast<unsigned long long>(scanWindow->winId()));
                std::fflush(stdout);
                pause(1500); // the caller grabs the screen now
            }
            if (scanWindow->Found->rowCount() > 0) {
                const QRect cell = scanWindow->Found->visualItemRect(scanWindow->Found->item(0, 1));
                QTest::mouseClick(scanWindow->Found->viewport(), Qt::LeftButton, {}, cell.center());
                QTest::mouseDClick(scanWindow->Found->viewport(), Qt::LeftButton, {}, cell.center());
            }
            std::fprintf(stderr, "shot_main: scan window closed with %d, number %d\n", scanWindow->result(),
                         scanWindow->ChosenNumber());
            if (scanWindow->isVisible())
                scanWindow->done(dialogs::kResultCancel);
            scanWindow->hide();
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
    QStringList args = app.arguments();
    QString badLang;
    const auto lang = lang::takeOption(args, &badLang);
    lang::Translations translations;
    lang::setUp(lang, false, translations);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("main-window.png");
    const bool root = app.arguments().contains(QStringLiteral("--root"));
    int device = 1;
    if (const int i = int(app.arguments().indexOf(QStringLiteral("--device"))); i >= 0 && i + 1 < app.arguments().size())
        device = std::clamp(app.arguments().at(i + 1).toInt(), 1, 31);
    int prog = 0;
    if (const int i = int(app.arguments().indexOf(QStringLiteral("--prog"))); i >= 0 && i + 1 < app.arguments().size())
        prog = std::clamp(app.arguments().at(i + 1).toInt(), 1, 8);

    ui::DemoLine demo;
    QString why;
    if (!demo.Start(&why)) {
        std::fprintf(stderr, "shot_main: %s\n", why.toLocal8Bit().constData());
        return 2;
    }
    link::QSerialLine line;
    link::RealClock clock;
    PrintingMessenger msg;
    dialogs::QtFileDialogs files;
    AutoRunner runner;
    const bool scanning = app.arguments().contains(QStringLiteral("--scan"));
    if (scanning) {
        runner.scanOut = out;
        runner.scanOut.replace(QStringLiteral(".png"), QStringLiteral("-scan.png"));
        runner.root = root;
    }
    runner.login = root && app.arguments().contains(QStringLiteral("--login"));
    if (prog > 0) {
        runner.progOut = out;
        runner.kalibr = app.arguments().contains(QStringLiteral("--kalibr"));
    }
    const bool portDialog = app.arguments().contains(QStringLiteral("--port-dialog"));
    if (portDialog)
        runner.portOut = out;
    QTemporaryDir config;
    const QString port = demo.PortPath();
    ui::TForm1 form(line, clock, msg, files, runner, config.path(), [port] { return QStringList{port}; });
    form.show();

    int rc = 0;
    QTimer::singleShot(300, &form, [&] {
        form.Port().PortSettings.PortName = port;
        if (form.Port().OpenPort() != 0) {
            std::fprintf(stderr, "shot_main: cannot open %s\n", port.toLocal8Bit().constData());
            rc = 3;
            QApplication::quit();
            return;
        }
        const int watch = int(app.arguments().indexOf(QStringLiteral("--watch")));
        if (scanning) {
            form.ScanClick();
        } else {
            form.SelectDevice(device - 1);
            form.Serv().NUstr = device - 1;
            if (watch >= 0)
                form.AMonitor->trigger(); // open before the read: its frames are the first rows
            form.InPortClick();
        }
        if (prog > 0) {
            form.Prog_ZELTClick(form.Prg(prog));
            QApplication::quit();
            return;
        }
        if (watch >= 0) {
            const int seconds = std::clamp(app.arguments().value(watch + 1).toInt(), 1, 600);
            form.PickTrendInput(1, 1);
            if (!app.arguments().contains(QStringLiteral("--single")))
                form.PickTrendInput(2, 2);
            form.Monitor()->move(20, 380);
            form.Trends()->move(380, 40);
            form.BtnPuskTimerClick();
            QEventLoop polling;
            QTimer::singleShot(seconds * 1000, &polling, &QEventLoop::quit);
            polling.exec();
            form.StopTimer();
            // The read's first frames, with the bytes of the identify reply below them.
            form.Monitor()->Table()->selectRow(1);
            form.Monitor()->Table()->scrollToTop();
            QString base = out;
            base.chop(4);
            saveGrab(*form.Monitor(), base + QStringLiteral("-monitor.png"));
            saveGrab(*form.Trends(), base + QStringLiteral("-trends.png"));
        }
        if (portDialog) {
            form.PortClick();
            QApplication::quit();
            return;
        }
        saveGrab(form, out);
        if (root) {
            std::printf("window %llu\n", static_cast<unsigned long long>(form.winId()));
            std::fflush(stdout);
            // The caller grabs the screen now; keep the window up for a moment.
            QTimer::singleShot(watch >= 0 ? 5000 : 1500, &app, &QApplication::quit);
            return;
        }
        QApplication::quit();
    });
    QApplication::exec();
    demo.Stop();
    return rc;
}
