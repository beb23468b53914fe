#pragma once
// Runs a program a test or benchmark needs (the simulator, ser2net, a broker): starts it, waits
// until it is ready (a line it prints, a loopback port it listens on), and stops it when the
// owner goes, so nothing is left running. Picks free loopback ports for programs that listen.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QHostAddress>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <functional>
#include <memory>

namespace zelt::test {

class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;
    ~ChildProcess() { stop(); }

    // A loopback TCP port nobody listens on right now (0 when there is none). Another program
    // may take it before the child does: start on it, and pick another when the child fails.
    static quint16 freeLoopbackPort()
    {
        QTcpServer probe;
        return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
    }

    // Where the child's output goes. Forwarded stderr (the default) shows its messages in the
    // test log and can never fill a pipe; SeparateChannels keeps them for stderrText().
    void setChannelMode(QProcess::ProcessChannelMode mode) { mode_ = mode; }

    // A folder for the child's configuration and pid files; lives until the next start or the end.
    QString filePath(const QString &name)
    {
        if (!dir_)
            dir_ = std::make_unique<QTemporaryDir>();
        return dir_->filePath(name);
    }

    // Starts program with args (stopping a child this object ran before). False with
    // errorString() set when it does not start.
    bool start(const QString &program, const QStringList &args, int timeoutMs = 30000)
    {
        stop();
        err_.clear();
        name_ = QFileInfo(program).fileName();
        proc_ = std::make_unique<QProcess>();
        proc_->setProcessChannelMode(mode_);
        proc_->setProgram(program);
        proc_->setArguments(args);
        proc_->start();
        if (!proc_->waitForStarted(timeoutMs)) {
            err_ = QStringLiteral("cannot start %1: %2").arg(program, proc_->errorString());
            return false;
        }
        return true;
    }

    // Ready when the child prints a line on stdout that accept takes (any line when accept is
    // empty). Returns that line trimmed, or an empty string with errorString() set when the
    // child ends or the time passes first.
    QString waitForLine(int timeoutMs, const std::function<bool(const QString &)> &accept = {})
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (proc_) {
            while (proc_->canReadLine()) {
                const QString line = QString::fromUtf8(proc_->readLine()).trimmed();
                if (!accept || accept(line))
                    return line;
            }
            if (proc_->state() != QProcess::Running || deadline.hasExpired()) {
                proc_->waitForFinished(1000);
                err_ = QStringLiteral("%1 did not say it is ready (exit %2): %3")
                           .arg(name_)
                           .arg(proc_->exitCode())
                           .arg(QString::fromUtf8(proc_->readAllStandardError()));
                return {};
            }
            proc_->waitForReadyRead(int(std::clamp<qint64>(deadline.remainingTime(), 10, 1000)));
        }
        err_ = QStringLiteral("nothing was started");
        return {};
    }

    // Ready when the child accepts a connection on 127.0.0.1:port; false with errorString()
    // set when it ends or the time passes first.
    bool waitForListening(quint16 port, int timeoutMs)
    {
        const QDeadlineTimer deadline(timeoutMs);
        while (proc_ && !deadline.hasExpired() && proc_->state() == QProcess::Running) {
            QTcpSocket probe;
            probe.connectToHost(QHostAddress::LocalHost, port);
            if (probe.waitForConnected(1000)) {
                probe.disconnectFromHost();
                return true;
            }
            QThread::msleep(100);
        }
        err_ = QStringLiteral("%1 did not listen on 127.0.0.1:%2").arg(name_).arg(port);
        return false;
    }

    // SIGTERM (so the child can clean up), then SIGKILL if it lingers.
    void stop()
    {
        if (!proc_)
            return;
        if (proc_->state() != QProcess::NotRunning) {
            proc_->terminate();
            if (!proc_->waitForFinished(5000)) {
                proc_->kill();
                proc_->waitForFinished(5000);
            }
        }
        proc_.reset();
    }

    // SIGKILL: the child is gone at once, as when it crashes or its host goes down.
    void kill()
    {
        if (proc_ && proc_->state() != QProcess::NotRunning) {
            proc_->kill();
            proc_->waitForFinished(5000);
        }
    }

    // Drops the folder of filePath() (the child should be stopped).
    void dropFiles() { dir_.reset(); }

    bool isRunning() const { return proc_ && proc_->state() == QProcess::Running; }
    QProcess *process() const { return proc_.get(); }
    QString errorString() const { return err_; }
    void setErrorString(const QString &e) { err_ = e; }
    // Only with setChannelMode(QProcess::SeparateChannels).
    QByteArray stderrText() const { return proc_ ? proc_->readAllStandardError() : QByteArray(); }

private:
    std::unique_ptr<QProcess> proc_;
    std::unique_ptr<QTemporaryDir> dir_;
    QProcess::ProcessChannelMode mode_ = QProcess::ForwardedErrorChannel;
    QString name_;
    QString err_;
};

} // namespace zelt::test
