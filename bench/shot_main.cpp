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
//   --window NAME: instead, open window NAME after the read and save it (main, port,
//             settings, password, prog, kalibr, units, scan, monitor, trends, compare,
//             backups, overview, journal; a new window is one line in windowShots()).
//   --lang: the language of the windows, as the program's own option.
// The data folder (history, journal, backups) is a temporary one for each run.

#include "BenchCommon.h"
#include "DemoLine.h"
#include "FormPort.h"
#include "JournalWindow.h"
#include "Language.h"
#include "LineWatcher.h"
#include "Obr_zelt.h"
#include "Obrpar_mb.h"
#include "OverviewWindow.h"
#include "Prog_kalibr.h"
#include "MonitorWindow.h"
#include "Prog_zelt.h"
#include "TrendWindow.h"
#include "QSerialLine.h"
#include "QtSeams.h"
#include "ScanWindow.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTest>
#include <QTableView>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

using namespace zelt;

using bench::PrintingMessenger;
using bench::option;

namespace {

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
    // --window: the dialog to save (objectName), where, and what to do in the dialogs that
    // lead to it (objectName -> action).
    QString target;
    QString targetOut;
    std::map<QString, std::function<void(QDialog &)>> via;
    std::function<void(QDialog &)> prepare; // on the target before it is saved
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

    // Shows the dialog, saves it and, with --root, keeps it up for the screen grab.
    bool busy = false; // a window is up for its picture: the main flow waits

    void shoot(QDialog &d)
    {
        busy = true;
        const auto done = qScopeGuard([this] { busy = false; });
        d.show();
        pause(500);
        if (prepare)
            prepare(d);
        saveGrab(d, targetOut);
        if (root) {
            std::printf("window %llu\n", static_cast<unsigned long long>(d.winId()));
            std::fflush(stdout);
            pause(3000); // the caller grabs the screen now (slow on a loaded machine)
        }
    }

    int exec(QDialog &d) override
    {
        if (!target.isEmpty() && d.objectName() == target) {
            shoot(d);
            if (auto *p = qobject_cast<dialogs::TFPSW *>(&d)) {
                p->Edit1->setText(QStringLiteral("9063"));
                p->done(0);
                return d.result();
            }
            d.done(dialogs::kResultCancel);
            d.hide();
            return d.result();
        }
        if (!target.isEmpty()) {
            if (auto it = via.find(d.objectName()); it != via.end()) {
                d.show();
                pause(300);
                it->second(d);
                if (d.isVisible())
                    d.done(dialogs::kResultCancel);
                d.hide();
                return d.result();
            }
        }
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

// The windows --window NAME can show: the name, the objectName of the dialog (empty: a
// window of the main window, saved by `grab`), how to open it from a main window that has
// read its device, and the dialogs on the way (objectName -> what to press there).
struct WindowShot {
    const char *name;
    const char *objectName;
    std::function<void(ui::TForm1 &)> open;
    std::map<QString, std::function<void(QDialog &)>> via{};
    std::function<void(QDialog &)> prepare{};
    std::function<QWidget *(ui::TForm1 &)> grab{};
};

void pollFor(ui::TForm1 &form, int ms)
{
    form.BtnPuskTimerClick();
    pause(ms);
    form.StopTimer();
}

// "Обзор линии" polling the demo line's devices until it has gone round the line twice.
overview::OverviewWindow *pollLine(ui::TForm1 &form)
{
    form.OverviewClick();
    overview::OverviewWindow *o = form.Overview();
    o->Devices->setText(QStringLiteral("1-4"));
    o->StartStopClick();
    for (int waited = 0; form.Watcher().Cycles() < 2 && waited < 60000; waited += 100)
        pause(100);
    return o;
}

const std::vector<WindowShot> &windowShots()
{
    using ui::TForm1;
    static const std::vector<WindowShot> shots{
        {"main", "", [](TForm1 &) {}, {}, {}, [](TForm1 &f) -> QWidget * { return &f; }},
        {"port", "FormPort", [](TForm1 &f) { f.PortClick(); }},
        {"settings", "FormNastr", [](TForm1 &f) { f.PortClick(); },
         {{QStringLiteral("FormPort"), [](QDialog &d) { static_cast<dialogs::TFormPort &>(d).Button1Click(); }}}},
        {"password", "FPSW", [](TForm1 &) {}},
        {"prog", "FormPROG", [](TForm1 &f) { f.Prog_ZELTClick(f.Prg(1)); }},
        {"kalibr", "FormKalibr", [](TForm1 &f) { f.Prog_ZELTClick(f.Prg(1)); },
         {{QStringLiteral("FormPROG"), [](QDialog &d) { static_cast<dialogs::TFormPROG &>(d).ButKalibrClick(); }}},
         [](QDialog &d) {
             auto &kal = static_cast<dialogs::TFormKalibr &>(d);
             kal.speedButton(1)->setChecked(true);
             kal.SpBut1Click(1, true);
             pause(dialogs::TFormKalibr::TimerInterval + 500); // the next periodic read shows the mode
         }},
        {"units", "", [](TForm1 &) {}, {}, {}, [](TForm1 &f) { return f.findChild<QWidget *>(QStringLiteral("GBoxRazm")); }},
        {"scan", "ScanWindow", [](TForm1 &f) { f.ScanClick(); }, {},
         [](QDialog &d) {
             auto &w = static_cast<scan::ScanWindow &>(d);
             QTest::mouseClick(w.Start, Qt::LeftButton);
             while (w.Running())
                 pause(50);
         }},
        {"monitor", "", [](TForm1 &f) { f.AMonitor->trigger(); f.InPortClick(); pollFor(f, 3000); }, {}, {},
         [](TForm1 &f) -> QWidget * { return f.Monitor(); }},
        {"trends", "",
         [](TForm1 &f) {
             f.PickTrendInput(1, 1);
             f.PickTrendInput(2, 2);
             pollFor(f, 10000);
         },
         {}, {}, [](TForm1 &f) -> QWidget * { return f.Trends(); }},
        {"compare", "FormCompare", [](TForm1 &f) { f.CompareClick(); }},
        {"backups", "FormBackups", [](TForm1 &f) { f.BackupsClick(); }},
        {"overview", "", [](TForm1 &f) { pollLine(f); }, {}, {},
         [](TForm1 &f) -> QWidget * { return f.Overview(); }},
        {"journal", "",
         [](TForm1 &f) {
             pollLine(f)->StartStopClick(); // stopped: the journal holds what it saw
             f.Overview()->hide();
             f.JournalClick();
         },
         {}, {}, [](TForm1 &f) -> QWidget * { return f.Journal(); }},
    };
    return shots;
}

} // namespace

int main(int argc, char **argv)
{
    // The history, journal and backups of these runs stay out of the user's data folder.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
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
    const WindowShot *shot = nullptr;
    if (const int i = int(app.arguments().indexOf(QStringLiteral("--window"))); i >= 0) {
        const QString name = app.arguments().value(i + 1);
        for (const WindowShot &w : windowShots())
            if (name == QLatin1String(w.name))
                shot = &w;
        if (!shot) {
            QStringList names;
            for (const WindowShot &w : windowShots())
                names << QString::fromLatin1(w.name);
            std::fprintf(stderr, "shot_main: --window is one of %s\n", qPrintable(names.join(QStringLiteral(", "))));
            return 1;
        }
        runner.target = QString::fromLatin1(shot->objectName);
        runner.targetOut = out;
        runner.via = shot->via;
        runner.prepare = shot->prepare;
        runner.root = root;
    }
    const bool portDialog = app.arguments().contains(QStringLiteral("--port-dialog"));
    if (portDialog)
        runner.portOut = out;
    QTemporaryDir config;
    const QString port = demo.PortPath();
    ui::TForm1 form(line, clock, msg, files, runner, config.path(), [port] { return QStringList{port}; });
    form.show();

    int rc = 0;
    std::function<void()> start;
    start = [&] {
        // The log-in dialog may be up for its picture: read only once it is gone.
        if (runner.busy) {
            QTimer::singleShot(300, &form, start);
            return;
        }
        form.Port().PortSettings.PortName = port;
        if (form.Port().OpenPort() != 0) {
            std::fprintf(stderr, "shot_main: cannot open %s\n", port.toLocal8Bit().constData());
            rc = 3;
            QApplication::quit();
            return;
        }
        const int watch = int(app.arguments().indexOf(QStringLiteral("--watch")));
        if (shot) {
            form.SelectDevice(device - 1);
            form.Serv().NUstr = device - 1;
            form.InPortClick();
            shot->open(form);
            if (shot->grab) {
                QWidget *w = shot->grab(form);
                w->window()->raise();
                saveGrab(*w, out);
                if (root) {
                    std::printf("window %llu\n", static_cast<unsigned long long>(w->window()->winId()));
                    std::fflush(stdout);
                    QTimer::singleShot(1500, &app, &QApplication::quit);
                    return;
                }
            }
            QApplication::quit();
            return;
        }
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
    };
    QTimer::singleShot(300, &form, start);
    QApplication::exec();
    demo.Stop();
    return rc;
}
