// zelt-sim: a simulated line of ZELT-3 devices on a pseudo-terminal (see README.md).

#include "LineLoader.h"
#include "PtyPort.h"
#include "SimLine.h"
#include "TcpPort.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace {

// A self-pipe: the signal handler writes one byte to the write end, and a QSocketNotifier on the
// read end quits the event loop. This keeps Qt calls out of the handler, where only
// async-signal-safe calls such as write belong.
int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char c = 1;
    // The result is ignored. The pipe is non-blocking, so a full pipe drops the byte instead of
    // stalling the handler, and one pending byte is enough to stop.
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &c, 1);
}

const char *const kUsage =
    "usage: zelt-sim [--symlink PATH | --tcp PORT] [--baud RATE] [--stop-bits N] [--no-pace] [--verbose] [--seed N] FILE.json\n";

int usage(const QString &problem)
{
    std::fprintf(stderr, "zelt-sim: %s\n%s", problem.toLocal8Bit().constData(), kUsage);
    return 2;
}

// A whole number in [lo, hi] after option, or -1.
int number(const QStringList &args, int i, int lo, int hi)
{
    bool ok = false;
    // An index past the end or a text that is no number fails. For example "--baud 40" gives -1
    // because 40 < 50, and the caller then reports usage.
    const int v = i < args.size() ? args.at(i).toInt(&ok) : 0;
    return ok && v >= lo && v <= hi ? v : -1;
}

// Prints where the line is, runs until SIGTERM or SIGINT.
int serve(QCoreApplication &app, const QString &where, const QString &note)
{
    // O_CLOEXEC keeps the pipe out of child processes, and O_NONBLOCK keeps the handler's write
    // from blocking.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        std::perror("zelt-sim: pipe");
        return 2;
    }
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART lets system calls interrupted by the signal resume instead of failing with EINTR.
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    // Ignored so that writing to a peer that has closed returns an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    QSocketNotifier stopper(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&stopper, &QSocketNotifier::activated, &app, &QCoreApplication::quit);

    // The path or address goes first on stdout and is flushed at once, so a caller reading the
    // output learns where to connect before the loop runs.
    std::printf("%s\n", where.toLocal8Bit().constData());
    std::fflush(stdout);
    if (!note.isEmpty())
        std::fprintf(stderr, "zelt-sim: %s\n", note.toLocal8Bit().constData());
    return app.exec();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QString file, symlink;
    bool pace = true, verbose = false;
    int seed = -1;
    int tcpPort = -1, baud = 0, stopBits = 0;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == QStringLiteral("--symlink")) {
            if (i + 1 >= args.size())
                return usage(QStringLiteral("--symlink needs a path"));
            symlink = args.at(++i);
        } else if (a == QStringLiteral("--tcp")) {
            // ++i moves past the value whether or not it parses. A failed parse leaves -1, and the
            // program stops with usage.
            if ((tcpPort = number(args, ++i, 0, 65535)) < 0)
                return usage(QStringLiteral("--tcp needs a port number 0..65535 (0: any free port)"));
        } else if (a == QStringLiteral("--baud")) {
            if ((baud = number(args, ++i, 50, 4000000)) < 0)
                return usage(QStringLiteral("--baud needs a baud rate"));
        } else if (a == QStringLiteral("--stop-bits")) {
            if ((stopBits = number(args, ++i, 1, 2)) < 0)
                return usage(QStringLiteral("--stop-bits needs 1 or 2"));
        } else if (a == QStringLiteral("--seed")) {
            // The upper bound is the largest int, so any non-negative int is accepted and -1 stays
            // free to mean "not given".
            if ((seed = number(args, ++i, 0, 2147483647)) < 0)
                return usage(QStringLiteral("--seed needs a number 0..2147483647"));
        } else if (a == QStringLiteral("--no-pace")) {
            pace = false;
        } else if (a == QStringLiteral("--verbose")) {
            verbose = true;
        } else if (a == QStringLiteral("--help") || a == QStringLiteral("-h")) {
            std::printf("%s"
                        "Answers as the devices of FILE.json on a pseudo-terminal and prints its path first;\n"
                        "with --tcp, on a loopback TCP port instead and prints tcp://127.0.0.1:PORT.\n"
                        "--baud and --stop-bits (or \"baud\" and \"stopBits\" in the file) are the line's own\n"
                        "settings: a port set otherwise gets noise.\n",
                        kUsage);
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

    // Command-line values override the file's only when given: seed -1, baud 0 and stopBits 0 mean
    // not given.
    if (seed >= 0)
        config.seed = quint64(seed);
    if (baud > 0)
        config.baud = baud;
    if (stopBits > 0)
        config.stopBits = stopBits;
    // Checked after loading, so a bad file is reported before this option conflict.
    if (tcpPort >= 0 && !symlink.isEmpty())
        return usage(QStringLiteral("--symlink is for the pseudo-terminal, not for --tcp"));

    zelt::sim::SimLine line(config);
    if (tcpPort >= 0) {
        // tcp lives in this block until serve returns, so it outlives the event loop that drives
        // it.
        zelt::sim::TcpPort tcp(line, config.baud, pace, verbose);
        if (!tcp.listen(quint16(tcpPort), &error)) {
            std::fprintf(stderr, "zelt-sim: %s\n", error.toLocal8Bit().constData());
            return 2;
        }
        return serve(app, tcp.address(), verbose ? QStringLiteral("%1 device(s) from %2 on %3")
                                                       .arg(config.devices.size())
                                                       .arg(file, tcp.address())
                                                 : QString());
    }
    zelt::sim::PtyPort port(line, pace, verbose);
    // Both settings already include any command-line override.
    port.setLineSettings(config.baud, config.stopBits);
    if (!port.open(&error)) {
        std::fprintf(stderr, "zelt-sim: %s\n", error.toLocal8Bit().constData());
        return 2;
    }
    if (!symlink.isEmpty()) {
        // A symbolic link at the path is replaced. Any other existing file is refused and left in
        // place, so the simulator never deletes a regular file.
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

    const int rc = serve(app, port.slavePath(),
                         verbose ? QStringLiteral("%1 device(s) from %2 on %3%4")
                                       .arg(config.devices.size())
                                       .arg(file, port.slavePath(), pace ? QStringLiteral(", paced at the line's baud rate")
                                                                         : QString())
                                 : QString());
    // Removed on exit only while it is still a symbolic link, so a file put there in the meantime
    // stays.
    if (!symlink.isEmpty() && QFileInfo(symlink).isSymLink())
        QFile::remove(symlink);
    return rc;
}
