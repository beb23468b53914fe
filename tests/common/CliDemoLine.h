#pragma once
// The fixture of the CLI tests that save and write configurations on the demo line: the
// simulator on the demo line without pacing, a folder for the files, the port and device
// arguments, and a zelt-cli run with room for written modules (each costs a 3 s wait).
// A test class derives from it beside QObject and calls startDemoLine() in initTestCase().

#include "CliRun.h"
#include "SimProcess.h"

#include <QFile>
#include <QTemporaryDir>

namespace zelt::test {

class CliDemoLine {
protected:
    bool startDemoLine() { return sim_.start(SimProcess::demoLine(), {QStringLiteral("--no-pace")}); }

    QStringList port() const { return {QStringLiteral("--port"), sim_.ptyPath()}; }
    QStringList device(int n) const { return port() + QStringList{QStringLiteral("--device"), QString::number(n)}; }

    static CliRun cli(const QStringList &args) { return runCli(args, 180000); }
    static QByteArray readAll(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    SimProcess sim_;
    QTemporaryDir dir_;
};

} // namespace zelt::test
