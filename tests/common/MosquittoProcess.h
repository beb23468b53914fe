#pragma once
// Runs Debian's mosquitto broker for a test: its own config file in a temporary folder, a
// free loopback port, persistence in that folder (so a restart keeps sessions), stopped on
// destruction. Nothing of the system's broker is touched.

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

namespace zelt::test {

class MosquittoProcess {
public:
    MosquittoProcess() = default;
    MosquittoProcess(const MosquittoProcess &) = delete;
    MosquittoProcess &operator=(const MosquittoProcess &) = delete;
    ~MosquittoProcess() { stop(); }

    static QString brokerPath()
    {
        const QString p = QStandardPaths::findExecutable(QStringLiteral("mosquitto"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
        return p;
    }

    // Extra lines for the config (password_file ..., allow_anonymous false).
    void setExtraConfig(const QByteArray &lines) { extra_ = lines; }

    // Starts on a free port (first start) or the same port again (restart).
    bool start(int timeoutMs = 20000)
    {
        stop();
        if (!dir_)
            dir_ = std::make_unique<QTemporaryDir>();
        if (port_ == 0) {
            QTcpServer probe;
            if (!probe.listen(QHostAddress::LocalHost, 0)) {
                err_ = QStringLiteral("no free port");
                return false;
            }
            port_ = probe.serverPort();
        }
        const QString conf = dir_->filePath(QStringLiteral("mosquitto.conf"));
        QFile f(conf);
        if (!f.open(QIODevice::WriteOnly)) {
            err_ = f.errorString();
            return false;
        }
        QByteArray text = "listener " + QByteArray::number(port_) + " 127.0.0.1\n";
        if (!extra_.contains("allow_anonymous"))
            text += "allow_anonymous true\n";
        text += "persistence true\npersistence_location " + dir_->path().toUtf8() + "/\n";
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
        proc_ = std::make_unique<QProcess>();
        proc_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        proc_->start(bin, {QStringLiteral("-c"), conf});
        if (!proc_->waitForStarted(timeoutMs)) {
            err_ = proc_->errorString();
            return false;
        }
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            if (proc_->state() != QProcess::Running) {
                err_ = QStringLiteral("mosquitto exited (%1)").arg(proc_->exitCode());
                return false;
            }
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, port_);
            if (s.waitForConnected(200))
                return true;
            QThread::msleep(50);
        }
        err_ = QStringLiteral("mosquitto does not listen on %1").arg(port_);
        return false;
    }

    void stop()
    {
        if (!proc_)
            return;
        if (proc_->state() != QProcess::NotRunning) {
            proc_->terminate();
            if (!proc_->waitForFinished(10000)) {
                proc_->kill();
                proc_->waitForFinished(5000);
            }
        }
        proc_.reset();
    }

    quint16 port() const { return port_; }
    QString dir() const { return dir_ ? dir_->path() : QString(); }
    QString errorString() const { return err_; }

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QProcess> proc_;
    QByteArray extra_;
    quint16 port_ = 0;
    QString err_;
};

} // namespace zelt::test
