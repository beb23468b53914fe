// Screenshot of the main window after a read of device 1 of the demo line.
// Runs the real program pieces (QSerialLine, RealClock) against zelt-sim on the demo line,
// logs in with an empty entry, opens the simulated port, presses F9 and saves the window.
// Usage (needs a display; see tools/shot-main.sh): shot_main OUT.png [--root] [--device N]
//   --root: also print the window id so the caller can grab the real screen.

#include "DemoLine.h"
#include "Obr_zelt.h"
#include "Obrpar_mb.h"
#include "QSerialLine.h"
#include "QtSeams.h"

#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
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

// The log-in dialog is confirmed with an empty entry; nothing else is opened.
class AutoRunner final : public dialogs::IDialogRunner {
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

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("main-window.png");
    const bool root = app.arguments().contains(QStringLiteral("--root"));
    int device = 1;
    if (const int i = int(app.arguments().indexOf(QStringLiteral("--device"))); i >= 0 && i + 1 < app.arguments().size())
        device = std::clamp(app.arguments().at(i + 1).toInt(), 1, 31);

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
        form.SelectDevice(device - 1);
        form.Serv().NUstr = device - 1;
        form.InPortClick();
        // Let the last repaint land before grabbing.
        QTimer::singleShot(300, &form, [&] {
            if (!form.grab().save(out)) {
                std::fprintf(stderr, "shot_main: cannot write %s\n", out.toLocal8Bit().constData());
                rc = 4;
            } else {
                std::printf("%s\n", out.toLocal8Bit().constData());
            }
            if (root) {
                std::printf("window %llu\n", static_cast<unsigned long long>(form.winId()));
                std::fflush(stdout);
                // The caller grabs the screen now; keep the window up for a moment.
                QTimer::singleShot(1500, &app, &QApplication::quit);
                return;
            }
            QApplication::quit();
        });
    });
    QApplication::exec();
    demo.Stop();
    return rc;
}
