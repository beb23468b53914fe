#pragma once
// Runs zelt-sim for a test or benchmark: starts it on a JSON file, reads the pty path it prints,
// stops it on destruction (a ChildProcess underneath).

#include "ChildProcess.h"

#include <QByteArray>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace zelt::test {

class SimProcess {
public:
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

    // Where the simulator's stderr goes: see ChildProcess::setChannelMode.
    void setStderrMode(QProcess::ProcessChannelMode mode) { child_.setChannelMode(mode); }

    // Starts `zelt-sim [args] jsonFile` and waits up to timeoutMs for the pty path.
    // Returns false with errorString() set when the simulator does not come up.
    bool start(const QString &jsonFile, const QStringList &args = {}, const QString &sim = {},
               int timeoutMs = 30000)
    {
        pty_.clear();
        const QString bin = simPath(sim);
        if (bin.isEmpty()) {
            child_.stop();
            child_.setErrorString(QStringLiteral("zelt-sim not found: set ZELT_SIM"));
            return false;
        }
        if (!child_.start(bin, args + QStringList{jsonFile}, timeoutMs))
            return false;
        pty_ = child_.waitForLine(timeoutMs);
        return !pty_.isEmpty();
    }

    // Same, on a JSON text written to a temporary file that lives as long as this object.
    bool startJson(const QByteArray &json, const QStringList &args = {}, const QString &sim = {},
                   int timeoutMs = 30000)
    {
        child_.stop();
        child_.dropFiles();
        const QString file = child_.filePath(QStringLiteral("line.json"));
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly) || f.write(json) != json.size()) {
            child_.setErrorString(QStringLiteral("cannot write %1").arg(file));
            return false;
        }
        f.close();
        return start(file, args, sim, timeoutMs);
    }

    // SIGTERM (so the simulator removes its symlink), then kill if it lingers.
    void stop() { child_.stop(); }

    QString ptyPath() const { return pty_; }
    QString errorString() const { return child_.errorString(); }
    bool isRunning() const { return child_.isRunning(); }
    QProcess *process() const { return child_.process(); }
    // Only with setStderrMode(QProcess::SeparateChannels).
    QByteArray stderrText() const { return child_.stderrText(); }

private:
    ChildProcess child_;
    QString pty_;
};

} // namespace zelt::test
