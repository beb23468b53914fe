// zelt-service: the service program of the ZELT-3. `--demo` runs it on a simulated line.

#include "DemoLine.h"
#include "Language.h"
#include "Obr_zelt.h"
#include "NamedLine.h"
#include "QtSeams.h"
#include "SystemPortList.h"
#include "ZeltVersion.h"
#include <QCoreApplication>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QStandardPaths>

#include <cstdio>
#include <cstring>

namespace {

// Qt aborts with a backtrace when it cannot reach a display; say it in one line instead.
bool displayReachable(int argc, char **argv)
{
    // The platform comes from QT_QPA_PLATFORM; a later "-platform X" pair overrides it, the last
    // pair wins, and a trailing "-platform" with no value is ignored.
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0)
            platform = argv[i + 1];
    if (!platform.isEmpty() && !platform.startsWith("xcb"))
        return true; // offscreen, wayland, vnc ...: Qt's own checks apply
    // A Wayland session with no platform forced is left to Qt.
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && platform.isEmpty())
        return true;
    const QByteArray display = qgetenv("DISPLAY");
    if (display.isEmpty())
        return false;
    // A local display ":N" has its socket in /tmp/.X11-unix; remote ones are left to Qt.
    if (display.startsWith(':')) {
        // The display number comes before any screen part: ":1.0" gives "1", so the socket looked
        // for is /tmp/.X11-unix/X1.
        const QByteArray number = display.mid(1).split('.').value(0);
        return QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X") + QString::fromLatin1(number));
    }
    // A DISPLAY such as "host:0" names a remote server, which cannot be checked locally.
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    // Options are handled before QApplication exists, so --help, --version and a bad --lang work
    // without a display.
    bool demo = false;
    QStringList rest;
    for (int i = 1; i < argc; ++i)
        rest << QString::fromLocal8Bit(argv[i]);
    QString badLang;
    const auto lang = zelt::lang::takeOption(rest, &badLang);
    if (!badLang.isEmpty()) {
        std::fprintf(stderr, "zelt-service: --lang takes ru or en, not %s\n", qPrintable(badLang));
        // Exit code 2 marks a usage error, as opposed to 1 for a missing display.
        return 2;
    }
    // Unknown arguments are ignored; whichever of --version or --help comes first ends the program
    // with 0.
    for (const QString &a : rest) {
        if (a == QStringLiteral("--demo"))
            demo = true;
        else if (a == QStringLiteral("--version")) {
            std::printf("zelt-service %s\n", zelt::versionText());
            return 0;
        } else if (a == QStringLiteral("--help") || a == QStringLiteral("-h")) {
            std::printf("usage: zelt-service [--demo] [--lang ru|en]\n"
                        "  --demo        run on the simulated demo line (zelt-sim), offered first in the port list\n"
                        "  --lang ru|en  language of the program (default: the one chosen last, else the system's)\n"
                        "  --version     print the version\n");
            return 0;
        }
    }
    // Checked before the QApplication constructor, which is where Qt would abort.
    if (!displayReachable(argc, argv)) {
        std::fprintf(stderr, "zelt-service: no display to open a window on (DISPLAY is %s); "
                             "run it on a desktop, or under xvfb-run -a\n",
                     qEnvironmentVariableIsEmpty("DISPLAY") ? "not set" : qgetenv("DISPLAY").constData());
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zelt-service"));
    QApplication::setApplicationVersion(QString::fromUtf8(zelt::versionText()));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("zelt-service")));
    zelt::lang::Translations translations;
    zelt::lang::setUp(lang, true, translations);
    // With no organization name, the AppConfigLocation folder used below is built from the
    // application name alone.
    QApplication::setOrganizationName(QString());

    zelt::link::NamedLine line; // a serial port, or a serial server by tcp://HOST:PORT
    zelt::link::RealClock clock;
    zelt::dialogs::QtMessenger messenger;
    zelt::dialogs::QtFileDialogs files;
    zelt::dialogs::QtDialogRunner runner;

    zelt::ui::DemoLine demoLine;
    if (demo) {
        QString why;
        // A failed demo line is reported both on stderr and in a window, but the program still
        // runs on the real ports.
        if (!demoLine.Start(&why)) {
            std::fprintf(stderr, "zelt-service: %s\n", why.toLocal8Bit().constData());
            messenger.warning(QCoreApplication::translate("app", "Демо-линия не запущена: ") + why);
        }
    }
    const QString demoPort = demoLine.PortPath();
    // Each call reads the system ports afresh and puts the demo port first when there is one.
    auto ports = [demoPort] {
        QStringList list = zelt::link::SystemPortList();
        if (!demoPort.isEmpty())
            list.prepend(demoPort);
        return list;
    };

    const QString configDir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    int rc = 0;
    {
        zelt::ui::TForm1 form(line, clock, messenger, files, runner, configDir, ports);
        form.show();
        rc = QApplication::exec();
    }
    line.close();
    demoLine.Stop();
    return rc;
}
