// The close box clicked while a read waits on the line, on a real X display (a private Xvfb)
// with the real message boxes: the read fails, its message is shown, and then the program
// closes as it does after a read that succeeds. The close request is sent the way a window
// manager sends it (WM_DELETE_WINDOW), so the X11 platform holds it as the user's input for
// as long as the read waits.

#include "Clock.h"
#include "Fixture.h"
#include "QSerialLine.h"
#include "QtSeams.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

using namespace zelt;

namespace {

// The real message boxes, each answered with its default button as soon as it is up; the
// texts are kept in order.
class AnsweredBoxes final : public link::IMessenger {
public:
    QStringList texts;
    link::MsgAnswer show(const link::Message &m) override
    {
        texts << m.text;
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                if (QPushButton *b = box->defaultButton())
                    b->click();
                else
                    box->accept();
            }
        });
        closer.start(100);
        return real_.show(m);
    }
    void beep() override {}

private:
    dialogs::QtMessenger real_;
};

xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

// What a window manager sends when the close box of the window is clicked.
void clickCloseBox(QWidget &w)
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *c = x11->connection();
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = xcb_window_t(w.winId());
    e.type = atom(c, "WM_PROTOCOLS");
    e.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
    e.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, e.window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&e));
    xcb_flush(c);
}

} // namespace

class TestCloseDuringRead : public QObject {
    Q_OBJECT
private slots:
    void closeBoxDuringAFailingRead();
};

void TestCloseDuringRead::closeBoxDuringAFailingRead()
{
    int master = -1;
    int slave = -1;
    char name[256] = {};
    QVERIFY(openpty(&master, &slave, name, nullptr, nullptr) == 0);
    ::close(slave);

    link::QSerialLine line;
    link::RealClock clock;
    AnsweredBoxes boxes;
    test::ScriptedRunner runner;
    test::NoFileDialogs files;
    QTemporaryDir config;
    {
        ui::TForm1 form(line, clock, boxes, files, runner, config.path(), [] { return QStringList(); });
        form.Port().PortSettings.PortName = QString::fromLocal8Bit(name);
        form.Port().PortSettings.Baud = QStringLiteral("115200");
        QCOMPARE(form.Port().OpenPort(), 0);
        form.Port().SetPovt1(1);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        boxes.texts.clear();

        // Nobody answers on the line: the identify waits its whole time-out.
        QTimer::singleShot(300, &form, [&] { clickCloseBox(form); });
        form.InPortClick();
        QTRY_VERIFY_WITH_TIMEOUT(!form.isVisible(), 10000);
        QCOMPARE(boxes.texts, (QStringList{QStringLiteral("устройство 1 %1 не отвечает на запрос").arg(name),
                                           QStringLiteral("Работа закончена")}));
    }
    ::close(master);
}

// A display of its own: Xvfb on a free display number.
int main(int argc, char **argv)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) {
        std::fprintf(stderr, "SKIP: no Xvfb\n");
        return 0;
    }
    int fds[2];
    if (::pipe(fds) != 0)
        return 1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const QByteArray fd = QByteArray::number(fds[1]);
        ::execl(xvfb.toLocal8Bit().constData(), "Xvfb", "-displayfd", fd.constData(), "-nolisten", "tcp",
                "-screen", "0", "1024x768x24", static_cast<char *>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    char display[32] = {};
    ssize_t n = 0;
    for (ssize_t got; n < ssize_t(sizeof display) - 1 && (got = ::read(fds[0], display + n, 1)) > 0 && display[n] != '\n';)
        n += got;
    ::close(fds[0]);
    display[n] = 0;
    int rc = 1;
    if (n > 0) {
        ::setenv("DISPLAY", (QByteArray(":") + display).constData(), 1);
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        ::setenv("QT_XCB_GL_INTEGRATION", "none", 1); // widgets only: no GL driver loaded
        QApplication app(argc, argv);
        TestCloseDuringRead t;
        rc = QTest::qExec(&t, argc, argv);
    }
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    return rc;
}

#include "tst_closeduringread.moc"
