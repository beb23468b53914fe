/*
 * Runs the line simulator as a child process so the program works without a device. SimulatorPath
 * and LinePath choose their files from an environment variable, then files beside the program,
 * then a path fixed at build time. Start stops any earlier run, checks both files, and launches
 * the simulator with the line file as its last argument. It then treats the first line of the
 * simulator's standard output as the pty to open. Every failure goes through Stop, so PortPath
 * stays empty unless Start returned true.
 */
#include "DemoLine.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include <csignal>
#include <sys/prctl.h>

namespace zelt::ui {

namespace {
// This limit applies twice: once to the process starting, and once more to the wait for its first
// line.
constexpr int kStartTimeoutMs = 15000;
}

DemoLine::~DemoLine()
{
    Stop();
}

QString DemoLine::SimulatorPath()
{
    const QString env = qEnvironmentVariable("ZELT_SIM");
    if (!env.isEmpty())
        return env;
    return SimulatorPath(QCoreApplication::applicationDirPath());
}

QString DemoLine::SimulatorPath(const QString &programDir)
{
    const QDir dir(programDir);
    for (const QString &candidate : {dir.filePath(QStringLiteral("zelt-sim")), dir.filePath(QStringLiteral("../sim/zelt-sim"))})
        if (QFileInfo(candidate).isExecutable() && !QFileInfo(candidate).isDir())
            return QDir::cleanPath(candidate);
#ifdef ZELT_SIM_BUILT
    return QStringLiteral(ZELT_SIM_BUILT);
#else
    // Without the build-time define, a path is returned even if nothing is there. Start then
    // reports the missing file.
    return dir.filePath(QStringLiteral("zelt-sim"));
#endif
}

QString DemoLine::LinePath()
{
    const QString env = qEnvironmentVariable("ZELT_DEMO_LINE");
    if (!env.isEmpty())
        return env;
    return LinePath(QCoreApplication::applicationDirPath());
}

QString DemoLine::LinePath(const QString &programDir)
{
    const QString installed = QDir(programDir).filePath(QStringLiteral("../share/zelt-service/demo-line.json"));
    if (QFileInfo(installed).isFile())
        return QDir::cleanPath(installed);
#ifdef ZELT_DEMO_LINE_FILE
    return QStringLiteral(ZELT_DEMO_LINE_FILE);
#else
    // The same applies here: a missing installed file is returned, and Start's readability check
    // rejects it.
    return QDir::cleanPath(installed);
#endif
}

bool DemoLine::Start(QString *error, const QString &simulator, const QString &line, const QStringList &extraArgs)
{
    // A failure also stops the process, so a half-started simulator is not left running.
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        Stop();
        return false;
    };
    Stop();
    if (!QFileInfo(simulator).isExecutable())
        return fail(QCoreApplication::translate("mainwindow", "нет имитатора линии %1").arg(simulator));
    if (!QFileInfo(line).isReadable())
        return fail(QCoreApplication::translate("mainwindow", "нет описания демо-линии %1").arg(line));

    proc_ = std::make_unique<QProcess>();
    // The simulator's error output goes to this program's stderr, while its standard output stays
    // readable for the pty line.
    proc_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // However this program ends (also killed or crashed), the simulator goes with it.
    proc_->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    proc_->start(simulator, extraArgs + QStringList{line});
    if (!proc_->waitForStarted(kStartTimeoutMs))
        return fail(QCoreApplication::translate("mainwindow", "имитатор линии не запускается: %1").arg(proc_->errorString()));
    QDeadlineTimer deadline(kStartTimeoutMs);
    while (!proc_->canReadLine()) {
        if (proc_->state() != QProcess::Running || deadline.hasExpired())
            return fail(QCoreApplication::translate("mainwindow", "имитатор линии не сообщил свой порт (код %1)").arg(proc_->exitCode()));
        // Each wait is clamped to 10–500 ms, so the loop notices an exited process or an expired
        // deadline at least every half second. For example, 12000 ms remaining waits 500 ms, and 4
        // ms remaining waits 10 ms.
        proc_->waitForReadyRead(int(std::clamp<qint64>(deadline.remainingTime(), 10, 500)));
    }
    // Only the first line is read. Anything the simulator writes later stays unread.
    pty_ = QString::fromLocal8Bit(proc_->readLine()).trimmed();
    if (pty_.isEmpty())
        return fail(QCoreApplication::translate("mainwindow", "имитатор линии не сообщил свой порт"));
    return true;
}

void DemoLine::Stop()
{
    pty_.clear();
    if (!proc_)
        return;
    // The process gets SIGTERM and up to 3 s to finish. If it is still running, it is killed and
    // given another 3 s.
    if (proc_->state() != QProcess::NotRunning) {
        proc_->terminate();
        if (!proc_->waitForFinished(3000)) {
            proc_->kill();
            proc_->waitForFinished(3000);
        }
    }
    proc_.reset();
}

} // namespace zelt::ui
