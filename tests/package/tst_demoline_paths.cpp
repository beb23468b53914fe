// --demo finds the simulator and the demo line of an installation from the program's own
// folder, and those of the build and source trees when run from a build.

#include "DemoLine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using zelt::ui::DemoLine;

class TestDemoLinePaths : public QObject {
    Q_OBJECT
private slots:
    void installedLayoutIsFoundFromTheProgramsFolder();
    void aBuildFallsBackToItsOwnTree();
};

// Builds an installed layout in a temporary prefix: an empty zelt-sim in bin and an empty
// demo-line.json under share/zelt-service. Only where the files are and the simulator's execute
// bit matter, not what they contain.
void TestDemoLinePaths::installedLayoutIsFoundFromTheProgramsFolder()
{
    QTemporaryDir prefix;
    QVERIFY(prefix.isValid());
    const QDir root(prefix.path());
    QVERIFY(root.mkpath(QStringLiteral("bin")));
    QVERIFY(root.mkpath(QStringLiteral("share/zelt-service")));
    QFile sim(root.filePath(QStringLiteral("bin/zelt-sim")));
    QVERIFY(sim.open(QIODevice::WriteOnly));
    sim.close();
    QVERIFY(sim.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QFile line(root.filePath(QStringLiteral("share/zelt-service/demo-line.json")));
    QVERIFY(line.open(QIODevice::WriteOnly));
    line.close();

    // Both lookups start from bin as the program's own folder; the line file must be reached in
    // the sibling share folder.
    const QString bin = root.filePath(QStringLiteral("bin"));
    QCOMPARE(DemoLine::SimulatorPath(bin), root.filePath(QStringLiteral("bin/zelt-sim")));
    QCOMPARE(DemoLine::LinePath(bin), root.filePath(QStringLiteral("share/zelt-service/demo-line.json")));
}

void TestDemoLinePaths::aBuildFallsBackToItsOwnTree()
{
    // An empty folder holds neither file, so both lookups must fall back elsewhere. The checks
    // only ask that the line path ends in sim/demo-line.json and exists, and that the simulator
    // path is executable, so they pass only when run from a build.
    QTemporaryDir empty;
    QVERIFY(empty.isValid());
    const QString line = DemoLine::LinePath(empty.path());
    QVERIFY2(line.endsWith(QStringLiteral("sim/demo-line.json")) && QFile::exists(line), qPrintable(line));
    const QString sim = DemoLine::SimulatorPath(empty.path());
    QVERIFY2(QFileInfo(sim).isExecutable(), qPrintable(sim));
}

// Runs without a GUI application, since only paths are checked.
QTEST_GUILESS_MAIN(TestDemoLinePaths)
#include "tst_demoline_paths.moc"
