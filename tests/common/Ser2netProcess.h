#pragma once
// Runs Debian's ser2net for a test: a raw TCP port on loopback bridged to a serial device (the
// simulator's pty), from a generated configuration. The port is a free one picked by the
// system; if another program takes it first, the start is tried again on another.

#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

namespace zelt::test {

class Ser2netProcess {
public:
    Ser2netProcess() = default;
    Ser2netProcess(const Ser2netProcess &) = delete;
    Ser2netProcess &operator=(const Ser2netProcess &) = delete;
    ~Ser2netProcess() { stop(); }

    static QString binary()
    {
        return QStandardPaths::findExecutable(QStringLiteral("ser2net"),
                                              {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                               QStringLiteral("/sbin"), QStringLiteral("/bin")});
    }

    // Bridges a free loopback port to device at the given serial settings ("9600n82").
    bool start(const QString &device, const QString &format = QStringLiteral("9600n82"))
    {
        if (binary().isEmpty()) {
            err = QStringLiteral("ser2net is not installed (tools/setup.sh installs it)");
            return false;
        }
        for (int attempt = 0; attempt < 3; ++attempt)
            if (tryStart(device, format))
                return true;
        return false;
    }

    // SIGKILL: the server is gone at once, as when it crashes or its host goes down.
    void kill()
    {
        if (proc && proc->state() != QProcess::NotRunning) {
            proc->kill();
            proc->waitForFinished(5000);
        }
    }
    void stop()
    {
        if (!proc)
            return;
        if (proc->state() != QProcess::NotRunning) {
            proc->terminate();
            if (!proc->waitForFinished(5000)) {
                proc->kill();
                proc->waitForFinished(5000);
            }
        }
        proc.reset();
    }

    quint16 port() const { return tcpPort; }
    QString address() const { return QStringLiteral("tcp://127.0.0.1:%1").arg(tcpPort); }
    QString errorString() const { return err; }

private:
    static quint16 freePort()
    {
        QTcpServer probe;
        return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
    }

    bool tryStart(const QString &device, const QString &format)
    {
        stop();
        dir = std::make_unique<QTemporaryDir>();
        tcpPort = freePort();
        const QString config = dir->filePath(QStringLiteral("ser2net.yaml"));
        QFile f(config);
        if (tcpPort == 0 || !f.open(QIODevice::WriteOnly)) {
            err = QStringLiteral("no free port or no configuration file");
            return false;
        }
        f.write(QStringLiteral("connection: &zelt\n"
                               "    accepter: tcp,127.0.0.1,%1\n"
                               "    connector: serialdev,%2,%3,local\n"
                               "    options:\n"
                               "      kickolduser: true\n"
                               // Pass bytes on as they come rather than gathering them for up to
                               // 20 ms, as a serial server set for Modbus RTU would.
                               "      chardelay: false\n")
                    .arg(tcpPort)
                    .arg(device, format)
                    .toUtf8());
        f.close();
        proc = std::make_unique<QProcess>();
        proc->setProcessChannelMode(QProcess::ForwardedChannels);
        // -n: stay in the foreground; -u: no UUCP lock files; own pid file.
        proc->start(binary(), {QStringLiteral("-n"), QStringLiteral("-u"), QStringLiteral("-c"), config,
                               QStringLiteral("-P"), dir->filePath(QStringLiteral("ser2net.pid"))});
        if (!proc->waitForStarted(10000)) {
            err = QStringLiteral("cannot start ser2net: %1").arg(proc->errorString());
            return false;
        }
        // Up when it accepts a connection (the probe opens and closes the device once).
        QDeadlineTimer deadline(15000);
        while (!deadline.hasExpired() && proc->state() == QProcess::Running) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, tcpPort);
            if (probe.waitForConnected(1000)) {
                probe.disconnectFromHost();
                return true;
            }
            QThread::msleep(100);
        }
        err = QStringLiteral("ser2net did not listen on 127.0.0.1:%1").arg(tcpPort);
        return false;
    }

    std::unique_ptr<QProcess> proc;
    std::unique_ptr<QTemporaryDir> dir;
    quint16 tcpPort = 0;
    QString err;
};

} // namespace zelt::test
