// Screenshots of the whole line on the demo line: "Обзор линии" polling devices 1-4 with
// alarms coming and going, "Журнал событий" with the changes, and, in a second run on the same
// data folder, the trend window showing the stored last hour at once after the restart.
// Runs the real program pieces (QSerialLine, RealClock) against zelt-sim; the history and
// settings go to the folders given, never the user's own.
// Usage (needs a display; see tools/shot-line.sh):
//   shot_line OUTDIR --data DIR --config DIR [--seconds S] [--trends] [--root]
//   --trends: the second run: open "Тренды" at once and save OUTDIR/trends-history.png.
//   --root: print "window ID" once each window is up, so the caller can grab the screen.

#include "BenchCommon.h"
#include "DemoLine.h"
#include "JournalWindow.h"
#include "Language.h"
#include "LineWatcher.h"
#include "Obr_zelt.h"
#include "Obrpar_mb.h"
#include "OverviewWindow.h"
#include "QSerialLine.h"
#include "QtSeams.h"
#include "TrendWindow.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>

#include <cstdio>

using namespace zelt;

using bench::PrintingMessenger;
using bench::option;

namespace {

// Logs in with view-and-service access; every other dialog is closed.
class LoginRunner final : public dialogs::IDialogRunner {
public:
    int exec(QDialog &d) override
    {
        if (auto *p = qobject_cast<dialogs::TFPSW *>(&d)) {
            p->Edit1->clear();
            p->done(0);
        } else {
            d.done(dialogs::kResultCancel);
        }
        return d.result();
    }
};

void pause(int ms)
{
    QEventLoop wait;
    QTimer::singleShot(ms, &wait, &QEventLoop::quit);
    wait.exec();
}

void save(QWidget &w, const QString &out, bool root)
{
    w.raise();
    pause(400);
    if (w.grab().save(out))
        std::fprintf(stderr, "shot_line: %s\n", out.toLocal8Bit().constData());
    if (root) {
        std::printf("window %llu %s\n", static_cast<unsigned long long>(w.winId()), out.toLocal8Bit().constData());
        std::fflush(stdout);
        pause(1500); // the caller grabs the screen now
    }
}

} // namespace

int main(int argc, char **argv)
{
    QStringList raw;
    for (int i = 0; i < argc; ++i)
        raw << QString::fromLocal8Bit(argv[i]);
    const QString data = option(raw, QStringLiteral("--data"));
    const QString config = option(raw, QStringLiteral("--config"));
    if (argc < 2 || data.isEmpty() || config.isEmpty()) {
        std::fprintf(stderr, "usage: shot_line OUTDIR --data DIR --config DIR [--seconds S] [--trends] [--root]\n");
        return 2;
    }
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    QApplication app(argc, argv);
    // The program's own language set-up (Russian unless --lang en): its translations and
    // the locale of its dates and numbers.
    QStringList args = app.arguments();
    QString badLang;
    const auto lang = lang::takeOption(args, &badLang);
    lang::Translations translations;
    lang::setUp(lang, false, translations);
    const QDir out(raw.at(1));
    const bool root = raw.contains(QStringLiteral("--root"));
    const bool trends = raw.contains(QStringLiteral("--trends"));
    const int seconds = std::clamp(option(raw, QStringLiteral("--seconds"), QStringLiteral("90")).toInt(), 5, 3600);

    ui::DemoLine demo;
    QString why;
    if (!demo.Start(&why)) {
        std::fprintf(stderr, "shot_line: %s\n", why.toLocal8Bit().constData());
        return 2;
    }
    link::QSerialLine line;
    link::RealClock clock;
    PrintingMessenger msg;
    dialogs::QtFileDialogs files;
    LoginRunner runner;
    const QString port = demo.PortPath();
    ui::TForm1 form(line, clock, msg, files, runner, config, [port] { return QStringList{port}; });
    form.show();
    form.move(10, 10);

    int rc = 0;
    QTimer::singleShot(500, &form, [&] {
        form.Port().PortSettings.PortName = port;
        if (form.Port().OpenPort() != 0) {
            rc = 3;
            QApplication::quit();
            return;
        }
        if (trends) {
            // After the restart: the inputs chosen last time, with their stored last hour.
            form.TrendsClick();
            form.Trends()->move(60, 60);
            save(*form.Trends(), out.filePath(QStringLiteral("trends-history.png")), root);
            QApplication::quit();
            return;
        }
        form.PickTrendInput(1, 1); // remembered for the second run
        form.PickTrendInput(1, 4);
        form.Trends()->hide();
        // Failed turns of the line, for the record.
        QObject::connect(&form.Queue(), &linequeue::LineQueue::TurnEnded, [](int dev, int status) {
            if (status != 0)
                std::fprintf(stderr, "shot_line: %s device %d status %d\n",
                             QTime::currentTime().toString(QStringLiteral("HH:mm:ss.zzz")).toLocal8Bit().constData(), dev + 1, status);
        });
        form.OverviewClick();
        overview::OverviewWindow *o = form.Overview();
        o->move(40, 60);
        o->resize(1180, 300);
        o->Devices->setText(QStringLiteral("1-4"));
        o->StartStopClick();
        pause(seconds * 1000);
        save(*o, out.filePath(QStringLiteral("line-overview.png")), root);
        // A double-click opens device 1 in the main window; the overview keeps polling.
        const QRect cell = o->Table->visualItemRect(o->Table->item(0, 0));
        emit o->Table->cellDoubleClicked(0, 0);
        (void)cell;
        pause(3000);
        form.JournalClick();
        form.Journal()->move(40, 420);
        form.Journal()->resize(1180, 420);
        pause(500);
        save(*form.Journal(), out.filePath(QStringLiteral("event-journal.png")), root);
        form.Watcher().Stop();
        QApplication::quit();
    });
    QApplication::exec();
    demo.Stop();
    return rc;
}
