#pragma once
// Runs Debian's ser2net for a test: a raw TCP port on loopback bridged to a serial device (the
// simulator's pty), from a generated configuration. The port is a free one picked by the
// system; if another program takes it first, the start is tried again on another.

#include "ChildProcess.h"

#include <QFile>
#include <QStandardPaths>

namespace zelt::test {

class Ser2netProcess {
public:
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
            child_.setErrorString(QStringLiteral("ser2net is not installed (tools/setup.sh installs it)"));
            return false;
        }
        for (int attempt = 0; attempt < 3; ++attempt)
            if (tryStart(device, format))
                return true;
        return false;
    }

    // SIGKILL: the server is gone at once, as when it crashes or its host goes down.
    void kill() { child_.kill(); }
    void stop() { child_.stop(); }

    quint16 port() const { return tcpPort_; }
    QString address() const { return QStringLiteral("tcp://127.0.0.1:%1").arg(tcpPort_); }
    QString errorString() const { return child_.errorString(); }

private:
    bool tryStart(const QString &device, const QString &format)
    {
        child_.stop();
        child_.dropFiles();
        tcpPort_ = ChildProcess::freeLoopbackPort();
        const QString config = child_.filePath(QStringLiteral("ser2net.yaml"));
        QFile f(config);
        if (tcpPort_ == 0 || !f.open(QIODevice::WriteOnly)) {
            child_.setErrorString(QStringLiteral("no free port or no configuration file"));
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
                    .arg(tcpPort_)
                    .arg(device, format)
                    .toUtf8());
        f.close();
        child_.setChannelMode(QProcess::ForwardedChannels);
        // -n: stay in the foreground; -u: no UUCP lock files; own pid file.
        if (!child_.start(binary(), {QStringLiteral("-n"), QStringLiteral("-u"), QStringLiteral("-c"), config,
                                     QStringLiteral("-P"), child_.filePath(QStringLiteral("ser2net.pid"))},
                          10000))
            return false;
        // Up when it accepts a connection (the probe opens and closes the device once).
        return child_.waitForListening(tcpPort_, 15000);
    }

    ChildProcess child_;
    quint16 tcpPort_ = 0;
};

} // namespace zelt::test
