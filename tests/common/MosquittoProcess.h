#pragma once
// Runs Debian's mosquitto broker for a test: its own config file in a temporary folder, a
// free loopback port, persistence in that folder (so a restart keeps sessions), stopped on
// destruction. Nothing of the system's broker is touched. The process itself is a
// ChildProcess like the simulator and ser2net.

#include "ChildProcess.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace zelt::test {

class MosquittoProcess {
public:
    static QString brokerPath()
    {
        return QStandardPaths::findExecutable(QStringLiteral("mosquitto"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
    }

    // Extra lines for the config (password_file ..., allow_anonymous false).
    void setExtraConfig(const QByteArray &lines) { extra_ = lines; }

    // Starts on a free port (first start) or the same port again (restart).
    bool start(int timeoutMs = 20000)
    {
        stop();
        if (port_ == 0 && (port_ = ChildProcess::freeLoopbackPort()) == 0) {
            err_ = QStringLiteral("no free port");
            return false;
        }
        const QString conf = child_.filePath(QStringLiteral("mosquitto.conf"));
        QFile f(conf);
        if (!f.open(QIODevice::WriteOnly)) {
            err_ = f.errorString();
            return false;
        }
        QByteArray text = "listener " + QByteArray::number(port_) + " 127.0.0.1\n";
        if (!extra_.contains("allow_anonymous"))
            text += "allow_anonymous true\n";
        text += "persistence true\npersistence_location " + dir().toUtf8() + "/\n";
        // Started by root (a container, CI), the broker would become user mosquitto and could
        // not read its files in our temporary folder; as anyone else this line does nothing.
        text += "user root\n";
        // Messages to subscribers leave at once (see docs/gateway.md on latency).
        text += "set_tcp_nodelay true\n";
        text += "log_dest stderr\nlog_type error\nlog_type warning\n" + extra_;
        f.write(text);
        f.close();
        const QString bin = brokerPath();
        if (bin.isEmpty()) {
            err_ = QStringLiteral("mosquitto not installed");
            return false;
        }
        if (!child_.start(bin, {QStringLiteral("-c"), conf}, timeoutMs) || !child_.waitForListening(port_, timeoutMs)) {
            err_ = child_.errorString();
            return false;
        }
        return true;
    }

    void stop() { child_.stop(); }

    quint16 port() const { return port_; }
    QString dir() { return QFileInfo(child_.filePath(QStringLiteral("mosquitto.conf"))).absolutePath(); }
    QString errorString() const { return err_; }

private:
    ChildProcess child_;
    QByteArray extra_;
    quint16 port_ = 0;
    QString err_;
};

} // namespace zelt::test
