// zelt-gateway: lines of ZELT-3 devices on the plant's MQTT broker (see docs/gateway.md).
// Reads its INI file, runs until SIGTERM or SIGINT, logs to stderr (the journal under
// systemd). Exit status: 0 after a clean stop, 1 when it cannot run, 2 for a bad command
// line or configuration.

#include "Gateway.h"
#include "GatewayConfig.h"
#include "ZeltVersion.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

using namespace zelt::gateway;

namespace {

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// Self-pipe for signals: the handler writes to end 1, and a socket notifier on end 0 turns that
// into a quit on the event loop.
int signalPipe[2] = {-1, -1};

// Only writes one byte, because it runs inside a signal handler; the real work happens in the
// notifier's slot.
void onSignal(int)
{
    const char b = 1;
    [[maybe_unused]] const auto n = ::write(signalPipe[1], &b, 1);
}

void logLine(const QString &text)
{
    // Under systemd the journal stamps each line itself.
    static const bool stamped = qEnvironmentVariableIsEmpty("JOURNAL_STREAM");
    const QByteArray line = (stamped ? QDateTime::currentDateTime().toString(Qt::ISODateWithMs) + u' ' : QString())
                                .toUtf8()
                            + text.toUtf8() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

void usage(FILE *to)
{
    std::fputs("Usage: zelt-gateway [--config FILE] [--check]\n"
               "       zelt-gateway --version\n\n"
               "  --config FILE  the configuration (default /etc/zelt-gateway/zelt-gateway.ini)\n"
               "  --check        check the configuration and exit (0 when good, 2 when not)\n"
               "  --version      print the version\n",
               to);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("zelt-gateway"));
    QString configPath = QStringLiteral("/etc/zelt-gateway/zelt-gateway.ini");
    bool check = false;
    const QStringList args = QCoreApplication::arguments();
    // Arguments are read in order, and --version or --help return at once wherever they appear. A
    // --config given last, with no value, fails the i + 1 test and is reported as an unknown
    // argument.
    for (int i = 1; i < args.size(); ++i) {
        const QString &a = args.at(i);
        if (a == u"--version") {
            std::printf("zelt-gateway %s\n", zelt::versionText());
            return kExitOk;
        }
        if (a == u"--help" || a == u"-h") {
            usage(stdout);
            return kExitOk;
        }
        if (a == u"--check") {
            check = true;
        } else if (a == u"--config" && i + 1 < args.size()) {
            configPath = args.at(++i);
        } else if (a.startsWith(QStringLiteral("--config="))) {
            // mid(9) skips the nine characters of "--config=".
            configPath = a.mid(9);
        } else {
            logLine(QStringLiteral("zelt-gateway: unknown argument %1").arg(a));
            usage(stderr);
            return kExitUsage;
        }
    }

    ConfigError error;
    const auto cfg = loadGatewayConfig(configPath, &error);
    // An unloadable configuration exits with 2, with or without --check.
    if (!cfg) {
        logLine(error.text());
        return kExitUsage;
    }
    if (check) {
        std::printf("%s: good (%lld line%s)\n", qPrintable(configPath), qlonglong(cfg->lines.size()),
                    cfg->lines.size() == 1 ? "" : "s");
        return kExitOk;
    }

    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0) {
        logLine(QStringLiteral("zelt-gateway: no signal pipe"));
        return kExitFailure;
    }
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    // SA_RESTART makes system calls interrupted by the signal resume instead of failing.
    sa.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    // With SIGPIPE ignored, writing to a closed socket returns an error instead of ending the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    QSocketNotifier signalNotifier(signalPipe[0], QSocketNotifier::Read);
    // Reads the byte so the notifier does not fire again, then quits the event loop; main goes on
    // to gateway.stop.
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, [&] {
        char b = 0;
        [[maybe_unused]] const auto n = ::read(signalPipe[0], &b, 1);
        logLine(QStringLiteral("zelt-gateway: stopping"));
        QCoreApplication::quit();
    });

    Gateway gateway(*cfg);
    QObject::connect(&gateway, &Gateway::logLine, &app, &logLine);
    QString why;
    if (!gateway.start(&why)) {
        logLine(QStringLiteral("zelt-gateway: %1").arg(why));
        return kExitFailure;
    }
    logLine(QStringLiteral("zelt-gateway %1: %2 line%3 from %4")
            .arg(QString::fromUtf8(zelt::versionText()))
            .arg(cfg->lines.size())
            .arg(cfg->lines.size() == 1 ? QString() : QStringLiteral("s"), configPath));
    const int rc = QCoreApplication::exec();
    // The gateway is stopped only after the event loop has returned.
    gateway.stop();
    logLine(QStringLiteral("zelt-gateway: stopped"));
    // Any nonzero status from exec becomes 1.
    return rc == 0 ? kExitOk : kExitFailure;
}
