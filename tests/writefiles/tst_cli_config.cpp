// zelt-cli save-config and write-config against the simulated demo line over a real
// pseudo-terminal. Time-outs are generous: every written module costs a 3 s wait.

#include "CliDemoLine.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using zelt::test::CliRun;
using zelt::test::SimProcess;

// The base class supplies dir_, sim_, cli(), port(), readAll() and startDemoLine(). One demo line
// is started for the whole class, so a slot can find a device in the state an earlier slot's
// writes left it.
class TstCliConfig : public QObject, zelt::test::CliDemoLine {
    Q_OBJECT
private slots:
    void initTestCase();
    void saveConfigNamesAndReplacing();
    void writeConfigRestoresAnotherDevice();
    void writeConfigRefusesWhatDoesNotFit_data();
    void writeConfigRefusesWhatDoesNotFit();
    void writeConfigRefusesSpecialFiles();
    void writeConfigReadsTheBlocksBack();
};

void TstCliConfig::initTestCase()
{
    // If the demo line fails to start here, QtTest runs none of the test slots.
    QVERIFY2(startDemoLine(), qPrintable(sim_.errorString()));
}

void TstCliConfig::saveConfigNamesAndReplacing()
{
    // The name is given without an extension, and the file appears as "backup.zelt". It is 1946
    // bytes, starts with a zero byte and contains the tag "PT-101".
    const QString base = dir_.filePath(QStringLiteral("backup"));
    CliRun r = cli(QStringList{QStringLiteral("save-config")} + port() + QStringList{QStringLiteral("--device"), QStringLiteral("1"), base});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const QByteArray first = readAll(base + QStringLiteral(".zelt"));
    QCOMPARE(first.size(), 1946);
    QCOMPARE(int(first.at(0)), 0);
    QVERIFY(first.contains("PT-101"));

    // An existing file is replaced only with --force.
    QFile::remove(base + QStringLiteral(".zelt"));
    QFile keep(base + QStringLiteral(".zelt"));
    QVERIFY(keep.open(QIODevice::WriteOnly));
    keep.write("keep");
    keep.close();
    r = cli(QStringList{QStringLiteral("save-config")} + port() + QStringList{QStringLiteral("--device"), QStringLiteral("1"), base});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(readAll(base + QStringLiteral(".zelt")), QByteArray("keep"));
    r = cli(QStringList{QStringLiteral("save-config"), QStringLiteral("--force")} + port()
            + QStringList{QStringLiteral("--device"), QStringLiteral("1"), base + QStringLiteral(".zelt")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(readAll(base + QStringLiteral(".zelt")), first);

    // Another extension is a bad command line; nothing is read or written.
    r = cli(QStringList{QStringLiteral("save-config")} + port()
            + QStringList{QStringLiteral("--device"), QStringLiteral("1"), dir_.filePath(QStringLiteral("b.ZELT"))});
    QCOMPARE(r.exitCode, 2);
    QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("b.ZELT"))));

    // A device that is not of this family: nothing saved.
    r = cli(QStringList{QStringLiteral("save-config")} + port()
            + QStringList{QStringLiteral("--device"), QStringLiteral("3"), dir_.filePath(QStringLiteral("foreign"))});
    QCOMPARE(r.exitCode, 1);
    QVERIFY(r.err.contains(QStringLiteral(" - не ZELT")));
    QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("foreign.zelt"))));
}

void TstCliConfig::writeConfigRestoresAnotherDevice()
{
    const QString one = dir_.filePath(QStringLiteral("one.zelt"));
    const QString two = dir_.filePath(QStringLiteral("two.zelt"));
    CliRun r = cli(QStringList{QStringLiteral("save-config")} + port() + QStringList{QStringLiteral("--device"), QStringLiteral("1"), one});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    r = cli(QStringList{QStringLiteral("save-config")} + port() + QStringList{QStringLiteral("--device"), QStringLiteral("2"), two});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const QByteArray before = readAll(two);
    const QByteArray source = readAll(one);
    // The blocks start at offset 10, eight of 230 bytes each. The two devices must differ before
    // the write, or the later comparison would prove nothing.
    QVERIFY(before.mid(10, 230 * 8) != source.mid(10, 230 * 8));

    r = cli(QStringList{QStringLiteral("write-config"), one} + port() + QStringList{QStringLiteral("--device"), QStringLiteral("2")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    // One progress line for each of the eight steps; a present module is sent, then confirmed.
    for (int k = 1; k <= 8; ++k)
        QVERIFY2(r.out.contains(QStringLiteral("[%1/8]").arg(k)), qPrintable(r.out));
    // Progress runs "[1/8]" to "[8/8]". "подтвержден" appears once for each module present in
    // device 1's configuration, five in all.
    QCOMPARE(r.out.count(QStringLiteral("подтвержден")), 5);
    QVERIFY2(r.out.contains(QStringLiteral("Записано и проверено: модули ")), qPrintable(r.out));

    r = cli(QStringList{QStringLiteral("save-config"), QStringLiteral("--force")} + port()
            + QStringList{QStringLiteral("--device"), QStringLiteral("2"), two});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const QByteArray after = readAll(two);
    // After the write, each block of device 2 matches the source in byte 0 and from byte 2 on.
    // Byte 1 stays 1, so the device keeps number 2 rather than taking device 1's.
    for (int k = 0; k < 8; ++k) {
        const QByteArray a = after.mid(10 + 230 * k, 230);
        const QByteArray s = source.mid(10 + 230 * k, 230);
        QCOMPARE(a.at(0), s.at(0));
        QCOMPARE(a.mid(2).toHex(' '), s.mid(2).toHex(' '));
        QCOMPARE(int(a.at(1)), 1); // device 2 keeps its number
    }
}

void TstCliConfig::writeConfigRefusesWhatDoesNotFit_data()
{
    QTest::addColumn<int>("device");
    // The rows cover a device whose module types differ (4), a foreign device (3), 1849 zero
    // bytes, and a 13-byte file with 0x09 at offset 12. For the last one no particular message is
    // required.
    QTest::addColumn<QByteArray>("file"); // empty: the saved configuration of device 1
    QTest::addColumn<QString>("message");
    QTest::newRow("other module types") << 4 << QByteArray()
                                        << QStringLiteral("Передаваемая конфигурация\nне соответствует конфигурации прибора");
    QTest::newRow("foreign device") << 3 << QByteArray() << QStringLiteral("устройство 3 - не ZELT");
    QTest::newRow("blank configuration") << 2 << QByteArray(1849, '\0') << QStringLiteral("Kонфигурация не задана");
    QTest::newRow("block that does not parse") << 2 << QByteArray(12, '\0') + QByteArray(1, '\x09') << QString();
}

void TstCliConfig::writeConfigRefusesWhatDoesNotFit()
{
    QFETCH(int, device);
    QFETCH(QByteArray, file);
    QFETCH(QString, message);
    QString path = dir_.filePath(QStringLiteral("fit.zelt"));
    // An empty file column means device 1's configuration is saved afresh. Otherwise the given
    // bytes are written, truncating any earlier fit.zelt.
    if (file.isEmpty()) {
        const CliRun s = cli(QStringList{QStringLiteral("save-config"), QStringLiteral("--force")} + port()
                          + QStringList{QStringLiteral("--device"), QStringLiteral("1"), path});
        QVERIFY2(s.exitCode == 0, qPrintable(s.err));
    } else {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(file);
    }
    const CliRun r = cli(QStringList{QStringLiteral("write-config"), path} + port()
                      + QStringList{QStringLiteral("--device"), QString::number(device)});
    QCOMPARE(r.exitCode, 1);
    // Every case must fail with exit 1 before any block is sent, which the missing "блок передан"
    // line shows.
    QVERIFY(!r.out.contains(QStringLiteral("блок передан")));
    if (!message.isEmpty())
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
}

void TstCliConfig::writeConfigRefusesSpecialFiles()
{
    // A FIFO nobody writes to would block for good; /dev/zero would pass as a blank file.
    const QString fifo = dir_.filePath(QStringLiteral("pipe.zelt"));
    // The FIFO is created with mode 0600. runCli gets a 30000 ms limit, so a run that waits on the
    // pipe ends within it.
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString &path : {fifo, QStringLiteral("/dev/zero")}) {
        const CliRun r = zelt::test::runCli(QStringList{QStringLiteral("write-config"), path} + port()
                                                + QStringList{QStringLiteral("--device"), QStringLiteral("1")},
                                            30000);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("Файл не удается открыть")), qPrintable(r.err));
        QVERIFY(!r.out.contains(QStringLiteral("блок передан")));
    }
}

void TstCliConfig::writeConfigReadsTheBlocksBack()
{
    // Device 2 ignores every block written to it (it never answers 0x45 and keeps its own);
    // device 3 is its twin that takes them.
    const QByteArray json = R"({"devices": [
        {"number": 1, "units": "default", "modules": [{"slot": 1, "type": "KORA", "inputs": [{"sp1": "20.0"}]}]},
        {"number": 2, "units": "default", "modules": [{"slot": 1, "type": "KORA", "inputs": [{"sp1": "30.0"}]}],
         "faults": {"silent": true, "functions": [69]}},
        {"number": 3, "units": "default", "modules": [{"slot": 1, "type": "KORA", "inputs": [{"sp1": "30.0"}]}]}
    ]})";
    // This test uses its own simulator with --no-pace instead of the shared line. Device 2 is
    // silent to function 69 (0x45), so its setpoint stays 30.0, while device 3 is the same but
    // answers.
    SimProcess sim;
    QVERIFY2(sim.startJson(json, {QStringLiteral("--no-pace")}), qPrintable(sim.errorString()));
    const QStringList line{QStringLiteral("--port"), sim.ptyPath()};
    const QString file = dir_.filePath(QStringLiteral("one-module.zelt"));
    CliRun r = cli(QStringList{QStringLiteral("save-config"), QStringLiteral("--force")} + line
                   + QStringList{QStringLiteral("--device"), QStringLiteral("1"), file});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    // Every write here passes --no-backup; extra flags go at the end.
    const auto write = [&](int device, const QStringList &more = {}) {
        return cli(QStringList{QStringLiteral("write-config"), file, QStringLiteral("--no-backup")} + line
                   + QStringList{QStringLiteral("--device"), QString::number(device)} + more);
    };

    // The read-back finds the mismatch and names it with decimal commas: written 20,0, device
    // holds 30,0. The run fails without the success line.
    r = write(2);
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("модуль 1, вход 1, уставка 1: записано 20,0, в устройстве 30,0")), qPrintable(r.err));
    QVERIFY(!r.out.contains(QStringLiteral("Записано и проверено")));
    // Knowingly unverified.
    r = write(2, {QStringLiteral("--no-verify")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY2(r.out.contains(QStringLiteral("--no-verify")), qPrintable(r.out));

    // Device 3 takes the block, so the read-back matches and the success line lists module 1.
    r = write(3);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY2(r.out.contains(QStringLiteral("Записано и проверено: модуль 1")), qPrintable(r.out));
}

QTEST_MAIN(TstCliConfig)
#include "tst_cli_config.moc"
