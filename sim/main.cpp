// zelt-sim: a simulated line of ZELT-3 devices on a pseudo-terminal (see README.md).

#include "LineLoader.h"
#include "PtyPort.h"
#include "SimLine.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char c = 1;
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &c, 1);
}

int usage(const QString &problem)
{
    std::fprintf(stderr, "zelt-sim: %s\nusage: zelt-sim [--symlink PATH] [--no-pace] [--verbose] FILE.json\n",
                 problem.toLocal8Bit().constData());
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString file, symlink;
    bool pace = true, verbose = false;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QStringLiteral("--symlink")) {
            if (i + 1 >= args.size())
                return usage(QStringLiteral("--symlink needs a path"));
            symlink = args.at(++i);
        } else if (a == QStringLiteral("--no-pace")) {
            pace = false;
        } else if (a == QStringLiteral("--verbose")) {
            verbose = true;
        } else if (a == QStringLiteral("--help") || a == QStringLiteral("-h")) {
            std::printf("usage: zelt-sim [--symlink PATH] [--no-pace] [--verbose] FILE.json\n"
                        "Answers as the devices of FILE.json on a pseudo-terminal; prints its path first.\n");
            return 0;
        } else if (a.startsWith(QLatin1Char('-'))) {
            return usage(QStringLiteral("unknown option %1").arg(a));
        } else if (file.isEmpty()) {
            file = a;
        } else {
            return usage(QStringLiteral("only one line file, got %1 and %2").arg(file, a));
        }
    }
    if (file.isEmpty())
        return usage(QStringLiteral("no line file given"));

    zelt::sim::LineConfig config;
    QString error;
    if (!zelt::sim::LineLoader::loadFile(file, &config, &error)) {
        std::fprintf(stderr, "zelt-sim: %s\n", error.toLocal8Bit().constData());
        return 2;
    }

    zelt::sim::SimLine line(config);
    zelt::sim::PtyPort port(line, pace, verbose);
    if (!port.open(&error)) {
        std::fprintf(stderr, "zelt-sim: %s\n", error.toLocal8Bit().constData());
        return 2;
    }
    if (!symlink.isEmpty()) {
        const QFileInfo existing(symlink);
        if (existing.isSymLink())
            QFile::remove(symlink);
        else if (existing.exists())
            return usage(QStringLiteral("%1 exists and is not a symbolic link; not replaced").arg(symlink));
        if (!QFile::link(port.slavePath(), symlink)) {
            std::fprintf(stderr, "zelt-sim: cannot make the symbolic link %s\n", symlink.toLocal8Bit().constData());
            return 2;
        }
    }

    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("zelt-sim: pipe");
        return 2;
    }
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);
    QSocketNotifier stopper(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&stopper, &QSocketNotifier::activated, &app, &QCoreApplication::quit);

    std::printf("%s\n", port.slavePath().toLocal8Bit().constData());
    std::fflush(stdout);
    if (verbose)
        std::fprintf(stderr, "zelt-sim: %d device(s) from %s on %s%s\n", int(config.devices.size()),
                     file.toLocal8Bit().constData(), port.slavePath().toLocal8Bit().constData(),
                     pace ? ", paced at the line's baud rate" : "");

    const int rc = app.exec();
    if (!symlink.isEmpty() && QFileInfo(symlink).isSymLink())
        QFile::remove(symlink);
    return rc;
}
