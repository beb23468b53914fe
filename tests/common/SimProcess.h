#pragma once
// Runs zelt-sim for a test or benchmark: starts it on a JSON file, reads the pty path, stops it on destruction.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace zelt::test {

class SimProcess {
public:
    SimProcess() = default;
    SimProcess(const SimProcess &) = delete;
    SimProcess &operator=(const SimProcess &) = delete;
    ~SimProcess() { stop(); }

    // The simulator binary: the given path, else $ZELT_SIM.
    static QString simPath(const QString &given = {})
    {
        if (!given.isEmpty())
            return given;
        return QProcessEnvironment::systemEnvironment().value(QStringLiteral("ZELT_SIM"));
    }
    // The demo line shipped in the repository ($ZELT_DEMO_LINE).
    static QString demoLine()
    {
        return QProcessEnvironment::systemEnvironment().value(QStringLiteral("ZELT_DEMO_LINE"));
    }

    // Where the simulator's stderr goes. Forwarded (the default) shows its messages in the
    // test log and can never fill a pipe; Separate keeps them for stderrText().
    void setStderrMode(QProcess::ProcessChannelMode mode) { stderrMode = mode; }

    // Starts `zelt-sim [args] jsonFile` and waits up to timeoutMs for the pty path.
    // Returns false with errorString() set when the simulator does not come up.
    bool start(const QString &jsonFile, const QStringList &args = {}, const QString &sim = {},
               int timeoutMs = 30000)
    {
        stop();
        err.clear();
        pty.clear();
        const QString bin = simPath(sim);
        if (bin.isEmpty()) {
            err = QStringLiteral("zelt-sim not found: set ZELT_SIM");
            return false;
        }
        proc = std::make_unique<QProcess>();
        proc->setProcessChannelMode(stderrMode);
        proc->setProgram(bin);
        proc->setArguments(args + QStringList{jsonFile});
        proc->start();
        if (!proc->waitForStarted(timeoutMs)) {
            err = QStringLiteral("cannot start %1: %2").arg(bin, proc->errorString());
            return false;
        }
        QDeadlineTimer deadline(timeoutMs);
        while (!proc->canReadLine()) {
            if (proc->state() != QProcess::Running || deadline.hasExpired()) {
                proc->waitForFinished(1000);
                err = QStringLiteral("zelt-sim gave no pty path (exit %1): %2")
                          .arg(proc->exitCode())
                          .arg(QString::fromUtf8(proc->readAllStandardError()));
                return false;
            }
            proc->waitForReadyRead(int(std::clamp<qint64>(deadline.remainingTime(), 10, 1000)));
        }
        pty = QString::fromUtf8(proc->readLine()).trimmed();
        return !pty.isEmpty();
    }

    // Same, on a JSON text written to a temporary file that lives as long as this object.
    bool startJson(const QByteArray &json, const QStringList &args = {}, const QString &sim = {},
                   int timeoutMs = 30000)
    {
        tmp = std::make_unique<QTemporaryDir>();
        const QString file = tmp->filePath(QStringLiteral("line.json"));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(json) != json.size()) {
            err = QStringLiteral("cannot write %1").arg(file);
            return false;
        }
        f.close();
        return start(file, args, sim, timeoutMs);
    }

    // SIGTERM (so the simulator removes its symlink), then kill if it lingers.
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

    QString ptyPath() const { return pty; }
    QString errorString() const { return err; }
    bool isRunning() const { return proc && proc->state() == QProcess::Running; }
    QProcess *process() const { return proc.get(); }
    // Only with setStderrMode(QProcess::SeparateChannels).
    QByteArray stderrText() const { return proc ? proc->readAllStandardError() : QByteArray(); }

private:
    std::unique_ptr<QProcess> proc;
    std::unique_ptr<QTemporaryDir> tmp;
    QProcess::ProcessChannelMode stderrMode = QProcess::ForwardedErrorChannel;
    QString pty;
    QString err;
};

} // namespace zelt::test
