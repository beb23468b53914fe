// Screenshots of the boxes that guard writes and a lost port, on the demo line: a refused
// number, the number-change question and its outcome, F10's progress window and its verified
// end, the lost-port message and the status bar that offers to reopen. Each box is the
// program's own (QMessageBox through the message seam), grabbed from the X screen with
// ImageMagick's import while it is up, then answered as an engineer would.
// Usage (on a display with a window manager): shot_safety OUT_DIR

#include "DemoLine.h"
#include "Language.h"
#include "Obr_zelt.h"
#include "Obrpar_mb.h"
#include "PortLossWatch.h"
#include "QSerialLine.h"
#include "QtSeams.h"
#include "WriteProgress.h"

#include <QLabel>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace zelt;

namespace {

QString g_dir;
int g_shot = 0;

void pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void grab(const QString &name)
{
    const QString file = QStringLiteral("%1/%2-%3.png").arg(g_dir).arg(++g_shot, 2, 10, QLatin1Char('0')).arg(name);
    QProcess::execute(QStringLiteral("/usr/bin/import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
    std::printf("%s\n", qPrintable(file));
    std::fflush(stdout);
}

// The real message boxes; each is grabbed once up and then answered (the scripted answer,
// else its default button).
class GrabbingMessenger final : public link::IMessenger {
public:
    dialogs::QtMessenger real;
    QList<QPair<QString, QMessageBox::StandardButton>> script; // name of the shot, button

    link::MsgAnswer show(const link::Message &m) override
    {
        const auto next = script.isEmpty() ? qMakePair(QStringLiteral("box"), QMessageBox::NoButton) : script.takeFirst();
        QTimer::singleShot(900, [next] {
            grab(next.first);
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            QAbstractButton *b = next.second != QMessageBox::NoButton ? box->button(next.second) : box->defaultButton();
            if (!b)
                b = box->buttons().value(0);
            if (b)
                b->click();
        });
        return real.show(m);
    }
    void beep() override {}
};

class LoginRunner final : public dialogs::IDialogRunner {
public:
    int exec(QDialog &d) override
    {
        if (auto *p = qobject_cast<dialogs::TFPSW *>(&d)) {
            p->Edit1->setText(QStringLiteral("9063"));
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
    // Qt's own texts (the Yes/No buttons) in the program's language, as the program has them.
    QStringList args = app.arguments();
    QString badLang;
    const auto lang = lang::takeOption(args, &badLang);
    lang::Translations translations;
    lang::setUp(lang, false, translations);
    g_dir = args.size() > 1 ? args.at(1) : QStringLiteral(".");
    ui::DemoLine demo;
    QString why;
    if (!demo.Start(&why)) {
        std::fprintf(stderr, "shot_safety: %s\n", qPrintable(why));
        return 2;
    }
    link::QSerialLine line;
    link::RealClock clock;
    GrabbingMessenger msg;
    dialogs::QtFileDialogs files;
    LoginRunner runner;
    QTemporaryDir config;
    const QString port = demo.PortPath();
    ui::TForm1 form(line, clock, msg, files, runner, config.path(), [port] { return QStringList{port}; });
    form.show();
    pause(1500);
    form.Port().PortSettings.PortName = port;
    if (form.Port().OpenPort() != 0)
        return 3;
    form.InPortClick();
    pause(500);

    // Number 2 answers on the demo line: refused.
    msg.script = {{QStringLiteral("number-taken"), QMessageBox::Ok}};
    form.CBoxUstrZ->setCurrentIndex(1);
    form.CBoxUstrZClick();
    // 9 is free: asked, written, verified.
    msg.script = {{QStringLiteral("number-question"), QMessageBox::Yes},
                  {QStringLiteral("confirm-question"), QMessageBox::Yes},
                  {QStringLiteral("number-changed"), QMessageBox::Ok}};
    form.CBoxUstrZ->setCurrentIndex(8);
    form.CBoxUstrZClick();

    // F10 to the device now at 9, its progress window grabbed during module 2.
    msg.script = {{QStringLiteral("f10-question"), QMessageBox::Yes}, {QStringLiteral("f10-verified"), QMessageBox::Ok}};
    bool progressShot = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        ui::WriteProgress *p = form.WriteProgressWindow();
        if (p && !progressShot && p->Text()->text().contains(QStringLiteral("2 из"))) {
            progressShot = true;
            grab(QStringLiteral("f10-progress"));
        }
    });
    watch.start(200);
    form.OutPortClick();
    watch.stop();

    // The line goes away under polling.
    msg.script = {{QStringLiteral("port-lost"), QMessageBox::Ok}};
    form.BtnPuskTimerClick();
    demo.Stop();
    form.Timer1Timer();
    pause(2500);
    grab(QStringLiteral("port-lost-statusbar"));
    return 0;
}
