// zelt-cli diff, export, import and the backup of write-config against the simulated demo
// line over a real pseudo-terminal. Every written module costs a 3 s wait: time-outs are generous.

#include "CliDemoLine.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using zelt::test::CliRun;

// From CliDemoLine come startDemoLine, sim_, dir_, cli, device and readAll, which every test below
// uses; the slots run in their declared order, and each one after initTestCase relies on the files
// that initTestCase saved.
class TstCliConfigTools : public QObject, zelt::test::CliDemoLine {
    Q_OBJECT
private slots:
    void initTestCase();
    void diffExitCodes();
    void writeConfigBacksUpAndDiffSeesTheWrite();
    void exportImportRoundTrip();

private:
    // The data folder handed to every zelt-cli run, so backups land under this temporary folder
    // and never in the user's own.
    QTemporaryDir home_;
    QString one_;
    QString two_;
    QString backups() const { return home_.filePath(QStringLiteral("zelt-service/backups")); }
    // Only *.zelt files, sorted by name; an empty list means write-config has made no backup yet.
    QStringList backupFiles() const { return QDir(backups()).entryList({QStringLiteral("*.zelt")}, QDir::Files, QDir::Name); }
};

void TstCliConfigTools::initTestCase()
{
    // Set before the first cli run, so that every run below finds its backup folder under home_.
    qputenv("XDG_DATA_HOME", home_.path().toLocal8Bit());
    QVERIFY2(startDemoLine(), qPrintable(sim_.errorString()));
    one_ = dir_.filePath(QStringLiteral("one.zelt"));
    two_ = dir_.filePath(QStringLiteral("two.zelt"));
    // Saves devices 1 and 2 of the demo line to one_ and two_; the diffs, writes and exports below
    // all compare against these two files.
    for (const auto &[n, path] : {std::pair{1, one_}, std::pair{2, two_}}) {
        const CliRun r = cli(QStringList{QStringLiteral("save-config")} + device(n) + QStringList{path});
        QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    }
}

void TstCliConfigTools::diffExitCodes()
{
    // Exit codes as the test holds them: 0 when equal, 1 when they differ, 2 on any error.
    CliRun r = cli({QStringLiteral("diff"), one_, one_});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.contains(QStringLiteral("Конфигурации совпадают")));

    r = cli({QStringLiteral("diff"), one_, two_});
    QCOMPARE(r.exitCode, 1);
    // Multiline mode anchors the pattern to one line of the output; device 2's tag may be any text
    // without spaces.
    QVERIFY2(r.out.contains(QRegularExpression(QStringLiteral("^модуль 1, вход 1, технолог. позиция: PT-101 → \\S+$"),
                                               QRegularExpression::MultilineOption)),
             qPrintable(r.out));

    r = cli({QStringLiteral("diff"), one_, two_, QStringLiteral("--json")});
    QCOMPARE(r.exitCode, 1);
    const QJsonObject o = r.json();
    // The default true makes a missing "equal" key fail the test too.
    QCOMPARE(o.value(QStringLiteral("equal")).toBool(true), false);
    const QJsonArray diffs = o.value(QStringLiteral("differences")).toArray();
    QVERIFY(!diffs.isEmpty());
    QCOMPARE(diffs.first().toObject().value(QStringLiteral("a")).toString(), QStringLiteral("PT-101"));

    // The file against the device it came from: the same.
    r = cli(QStringList{QStringLiteral("diff"), one_} + device(1) + QStringList{QStringLiteral("--json")});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.json().value(QStringLiteral("equal")).toBool(), true);

    // Errors: a missing file, a device of another kind, a bad command line.
    r = cli({QStringLiteral("diff"), one_, dir_.filePath(QStringLiteral("missing.zelt"))});
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.err.contains(QStringLiteral("не удается открыть")));
    // Device 3 of the demo line is of another kind, so this diff is refused rather than compared.
    r = cli(QStringList{QStringLiteral("diff"), one_} + device(3));
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.contains(QStringLiteral("не ZELT")), qPrintable(r.err));
    // One operand alone is a bad command line.
    r = cli({QStringLiteral("diff"), one_});
    QCOMPARE(r.exitCode, 2);
}

void TstCliConfigTools::writeConfigBacksUpAndDiffSeesTheWrite()
{
    // Configuration one with one tag changed.
    QByteArray changed = readAll(one_);
    // Index 5 of "PT-101" is its last '1': writing '9' there gives "PT-109", the only change
    // against device 1.
    const qsizetype tag = changed.indexOf("PT-101");
    QVERIFY(tag > 0);
    changed[tag + 5] = '9';
    const QString edited = dir_.filePath(QStringLiteral("edited.zelt"));
    QFile f(edited);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(changed);
    f.close();
    CliRun r = cli(QStringList{QStringLiteral("diff"), edited} + device(1));
    QCOMPARE(r.exitCode, 1);
    // The arrow reads from the first operand to the second: the file's PT-109, then the device's
    // PT-101.
    QCOMPARE(r.out.trimmed(), QStringLiteral("модуль 1, вход 1, технолог. позиция: PT-109 → PT-101"));

    // The save-config runs and the diffs so far have made no backup.
    QVERIFY(backupFiles().isEmpty());
    r = cli(QStringList{QStringLiteral("write-config"), edited} + device(1));
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    // The backup holds what device 1 had: the same bytes as its saved configuration.
    QStringList files = backupFiles();
    QCOMPARE(files.size(), 1);
    QVERIFY(files.first().startsWith(QStringLiteral("dev01-")));
    const QString backup = QDir(backups()).filePath(files.first());
    QVERIFY2(r.out.contains(QStringLiteral("Резервная копия: ") + backup), qPrintable(r.out));
    // Compared as hex so that a failure shows which bytes differ.
    QCOMPARE(readAll(backup).toHex(' '), readAll(one_).toHex(' '));

    // The device now carries the edited configuration.
    r = cli(QStringList{QStringLiteral("diff"), edited} + device(1));
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));

    // Writing the backup back restores it; --no-backup makes none.
    r = cli(QStringList{QStringLiteral("write-config"), backup, QStringLiteral("--no-backup")} + device(1));
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(backupFiles().size(), 1);
    r = cli(QStringList{QStringLiteral("diff"), one_} + device(1));
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
}

void TstCliConfigTools::exportImportRoundTrip()
{
    const QString j1 = dir_.filePath(QStringLiteral("one.json"));
    const QString back = dir_.filePath(QStringLiteral("back"));
    const QString j2 = dir_.filePath(QStringLiteral("back.json"));
    CliRun r = cli({QStringLiteral("export"), one_, QStringLiteral("--json"), j1});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    r = cli({QStringLiteral("import"), j1, back});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    // import adds ".zelt" to the name it is given; the file is read back at its full expected
    // size.
    QCOMPARE(readAll(back + QStringLiteral(".zelt")).size(), 1946);
    r = cli({QStringLiteral("export"), back + QStringLiteral(".zelt"), QStringLiteral("--json"), j2});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    // Export, import and export again give the same JSON text: nothing the export shows is lost on
    // the way.
    QCOMPARE(QString::fromUtf8(readAll(j2)), QString::fromUtf8(readAll(j1)));
    r = cli({QStringLiteral("diff"), one_, back + QStringLiteral(".zelt")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.out));

    // A refused field is named and nothing is written.
    QByteArray bad = readAll(j1);
    // The match depends on the export's exact spacing and decimal comma; if it fails, nothing is
    // replaced and the import succeeds, failing the exit-code check below.
    bad.replace("\"setpoint1\": \"20,0\"", "\"setpoint1\": \"120,0\"");
    QFile f(dir_.filePath(QStringLiteral("bad.json")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bad);
    f.close();
    r = cli({QStringLiteral("import"), f.fileName(), dir_.filePath(QStringLiteral("bad.zelt"))});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("модуль 1, вход 1, уставка 1: 120,0 вне шкалы")), qPrintable(r.err));
    // A refused import leaves no output file behind.
    QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("bad.zelt"))));

    // CSV to stdout, the PDF sheet with a page per two modules.
    r = cli({QStringLiteral("export"), one_, QStringLiteral("--csv"), QStringLiteral("-")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.outBytes.startsWith("\xec\xee\xe4\xf3\xeb\xfc;")); // "модуль;" in Windows-1251
    const QString pdf = dir_.filePath(QStringLiteral("one.pdf"));
    r = cli({QStringLiteral("export"), one_, QStringLiteral("--pdf"), pdf});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QProcess text;
    // Needs pdftotext on the path; the sheet's text is checked for the tag and the device title.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(60000));
    const QString sheet = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(sheet.contains(QStringLiteral("PT-101")) && sheet.contains(QStringLiteral("Конфигурация устройства № 1")),
             qPrintable(sheet));
    QVERIFY(r.err.isEmpty() || !r.err.contains(QStringLiteral("QFont")));

    // Exactly one form.
    r = cli({QStringLiteral("export"), one_});
    QCOMPARE(r.exitCode, 2);
}

QTEST_MAIN(TstCliConfigTools)
#include "tst_cli_configtools.moc"
