#pragma once
// The demo line: zelt-sim running in the background on the line description that ships
// with the program, so the program can be tried without a device.

#include <QProcess>
#include <QString>

#include <memory>

namespace zelt::ui {

class DemoLine {
public:
    DemoLine() = default;
    ~DemoLine();
    DemoLine(const DemoLine &) = delete;
    DemoLine &operator=(const DemoLine &) = delete;

    // The simulator: $ZELT_SIM, else SimulatorPath(the folder of this program).
    static QString SimulatorPath();
    // zelt-sim installed beside the program, else the one of the build tree (../sim/), else
    // the one this program was built with.
    static QString SimulatorPath(const QString &programDir);
    // The line description: $ZELT_DEMO_LINE, else LinePath(the folder of this program).
    static QString LinePath();
    // The installed line (../share/zelt-service/demo-line.json from the program's folder),
    // else the source tree's sim/demo-line.json.
    static QString LinePath(const QString &programDir);

    // Starts the simulator and waits for its pty path. False with the reason in *error.
    bool Start(QString *error, const QString &simulator = SimulatorPath(), const QString &line = LinePath(),
               const QStringList &extraArgs = {});
    // The pseudo-terminal to open as the port; empty until started.
    QString PortPath() const { return pty_; }
    // Stops the simulator (it removes what it made); also done by the destructor.
    void Stop();

private:
    std::unique_ptr<QProcess> proc_;
    QString pty_;
};

} // namespace zelt::ui
