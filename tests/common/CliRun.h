#pragma once
// Runs zelt-cli ($ZELT_CLI) as a process and keeps what it printed, for the CLI tests.

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace zelt::test {

struct CliRun {
    int exitCode = -1;
    QByteArray outBytes;
    QString out;
    QString err;

    // stdout as a JSON object (empty when it is none).
    QJsonObject json() const { return QJsonDocument::fromJson(outBytes).object(); }
};

inline CliRun runCli(const QStringList &args, int timeoutMs = 120000)
{
    CliRun r;
    QProcess p;
    p.start(qEnvironmentVariable("ZELT_CLI"), args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.err = QStringLiteral("zelt-cli did not finish");
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    r.outBytes = p.readAllStandardOutput();
    r.out = QString::fromUtf8(r.outBytes);
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace zelt::test
