// zelt-cli scan, units and renumber against zelt-sim.

#include "CliRun.h"
#include "SimProcess.h"

#include <QTest>

using namespace zelt::test;

namespace {

// Drops empty pieces, so the output's trailing newline adds no entry to the list.
QStringList lines(const QString &text)
{
    return text.split(u'\n', Qt::SkipEmptyParts);
}

// A line of two ZELT devices and a foreign one, unpaced (the scan's silent numbers cost the
// same either way).
const QByteArray kSmallLine = R"({"devices": [
    {"number": 3, "units": "default", "modules": [{"slot": 2, "type": "LUMA"}, {"slot": 5, "type": "FENO"}]},
    {"number": 5, "units": null, "modules": [{"slot": 1, "type": "KORA"}]},
    {"number": 8, "kind": "foreign", "code": 42},
    {"number": 9, "units": "default"}
]})";

} // namespace

// Runs the zelt-cli subcommands as a separate process against a simulator started for each test,
// judging them by exit code, stdout and stderr.
class TestCliUnitsNumber : public QObject {
    Q_OBJECT
private slots:
    void scanListsTheDemoLine();
    void scanReportsWhatItCannotUnderstand();
    void scanFailsOnAnIdentifyOfUnknownForm();
    void unitsPrintsSetsAndResets();
    void unitsRefusals_data();
    void unitsRefusals();
    void renumberAndItsRefusals();
    void renumberSeesASlowDeviceAtTheNewNumber();
};

// One line per device: its number, its family, then slot number and module for each filled slot;
// empty slots are left out. The foreign device shows only its code, 42.
void TestCliUnitsNumber::scanListsTheDemoLine()
{
    SimProcess sim;
    QVERIFY2(sim.start(SimProcess::demoLine()), qPrintable(sim.errorString()));
    const CliRun r = runCli({QStringLiteral("scan"), QStringLiteral("--port"), sim.ptyPath()});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(lines(r.out), (QStringList{
                               QStringLiteral(" 1  ZELT-3   1 KORA-3  2 LUMA-3  3 FENO-3  4 PIRA-3  6 FENO-3"),
                               QStringLiteral(" 2  ZELT-3   1 KORA-3  2 LUMA-3  3 FENO-3  4 PIRA-3  6 FENO-3"),
                               QStringLiteral(" 3  не ZELT (код 42)"),
                               QStringLiteral(" 4  ZELT-3   5 KORA-3  6 LUMA-3  7 PIRA-3  8 FENO-3"),
                           }));
}

// Exit code 1 marks a scan that met devices it could not read. Only devices 1 and 6 are listed,
// and device 6 with no modules still gets a line. Device 2's CRC failure is reported on stderr
// together with the port path.
void TestCliUnitsNumber::scanReportsWhatItCannotUnderstand()
{
    // 2 answers with a broken CRC, 30 answers a second late: both are there, neither is listed.
    // (The simulated line serves one request at a time, so the slow one comes last.)
    const QByteArray json = R"({"devices": [
        {"number": 1, "modules": [{"slot": 3, "type": "PIRA"}]},
        {"number": 2, "faults": {"badCrcEvery": 1}},
        {"number": 6},
        {"number": 30, "faults": {"slowMs": 1000}}
    ]})";
    SimProcess sim;
    QVERIFY2(sim.startJson(json, {QStringLiteral("--no-pace")}), qPrintable(sim.errorString()));
    const CliRun r = runCli({QStringLiteral("scan"), QStringLiteral("--port"), sim.ptyPath()});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(lines(r.out), (QStringList{QStringLiteral(" 1  ZELT-3   3 PIRA-3"), QStringLiteral(" 6  ZELT-3   модулей нет")}));
    QVERIFY2(r.err.contains(QStringLiteral("устройство 2 %1 ошибка контрольной суммы").arg(sim.ptyPath())),
             qPrintable(r.err));
}

// The device at 4 is listed with an "unknown type" line instead of being left out, and the same
// text goes to stderr. The scan still exits 1.
void TestCliUnitsNumber::scanFailsOnAnIdentifyOfUnknownForm()
{
    // 4 answers the identify soundly, but with 9 data bytes: neither this family nor a
    // device of another kind.
    const QByteArray json = R"({"devices": [
        {"number": 1, "modules": [{"slot": 3, "type": "PIRA"}]},
        {"number": 4, "kind": "unknown", "byteCount": 9}
    ]})";
    SimProcess sim;
    QVERIFY2(sim.startJson(json, {QStringLiteral("--no-pace")}), qPrintable(sim.errorString()));
    const CliRun r = runCli({QStringLiteral("scan"), QStringLiteral("--port"), sim.ptyPath()});
    QCOMPARE(r.exitCode, 1);
    QCOMPARE(lines(r.out),
             (QStringList{QStringLiteral(" 1  ZELT-3   3 PIRA-3"), QStringLiteral(" 4  не определен тип прибора")}));
    QVERIFY2(r.err.contains(QStringLiteral("устройство 4 - не определен тип прибора")), qPrintable(r.err));
}

// Runs against the small line: device 3 holds a unit list, device 5 has none.
void TestCliUnitsNumber::unitsPrintsSetsAndResets()
{
    SimProcess sim;
    QVERIFY2(sim.startJson(kSmallLine, {QStringLiteral("--no-pace")}), qPrintable(sim.errorString()));
    const QStringList port{QStringLiteral("--port"), sim.ptyPath()};
    auto units = [&](const QStringList &more) { return runCli(QStringList{QStringLiteral("units")} + port + more); };

    CliRun r = units({QStringLiteral("--device"), QStringLiteral("3")});
    QCOMPARE(r.exitCode, 0);
    QStringList list = lines(r.out);
    // One line for each of the 16 entries, numbered 0..15 with the number right-aligned to two
    // places.
    QCOMPARE(list.size(), 16);
    QCOMPARE(list[0], QStringLiteral(" 0  град.С"));
    QCOMPARE(list[4], QStringLiteral(" 4  кг/cм2"));
    QCOMPARE(list[14], QStringLiteral("14  резерв"));

    r = units({QStringLiteral("--device"), QStringLiteral("3"), QStringLiteral("--set"), QStringLiteral("14"),
               QStringLiteral("кгс/м2")});
    QCOMPARE(r.exitCode, 0);
    // --set prints the list after the write, already showing the new entry 14.
    QCOMPARE(lines(r.out).value(14), QStringLiteral("14  кгс/м2"));
    r = units({QStringLiteral("--device"), QStringLiteral("3")});
    // A fresh read shows the name stayed in the device, and entry 13 next to it is unchanged.
    QCOMPARE(lines(r.out).value(14), QStringLiteral("14  кгс/м2"));
    QCOMPARE(lines(r.out).value(13), QStringLiteral("13  м"));

    r = units({QStringLiteral("--device"), QStringLiteral("3"), QStringLiteral("--default")});
    QCOMPARE(r.exitCode, 0);
    // --default puts entry 14 back to its stock name.
    QCOMPARE(lines(r.out).value(14), QStringLiteral("14  резерв"));

    // A device without a list of its own shows the default one and is not written.
    r = units({QStringLiteral("--device"), QStringLiteral("5")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY(r.out.startsWith(QStringLiteral("# ")));
    // The output is 17 lines: one heading line starting with "# " plus the 16 default entries.
    QCOMPARE(lines(r.out).size(), 17);
    r = units({QStringLiteral("--device"), QStringLiteral("5"), QStringLiteral("--default")});
    // Resetting a device with no list fails with exit 1 rather than creating one.
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("устройство 5 не хранит список размерностей")), qPrintable(r.err));
    r = units({QStringLiteral("--device"), QStringLiteral("5")});
    QVERIFY(r.out.startsWith(QStringLiteral("# "))); // still none
}

// Exit code 1 marks a name the device cannot take; exit 2 marks a misused command line.
void TestCliUnitsNumber::unitsRefusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message");
    const QString set = QStringLiteral("--set");
    QTest::newRow("empty name") << QStringList{set, QStringLiteral("3"), QString()} << 1
                                << QStringLiteral("Ошибочно введена размерность");
    QTest::newRow("seven characters") << QStringList{set, QStringLiteral("3"), QStringLiteral("abcdefg")} << 1
                                      << QStringLiteral("не более 6 символов");
    // Ω lies outside Windows-1251, and the message names its code point.
    QTest::newRow("outside Windows-1251") << QStringList{set, QStringLiteral("3"), QStringLiteral("Ωm")} << 1
                                          << QStringLiteral("U+03A9");
    QTest::newRow("entry 16") << QStringList{set, QStringLiteral("16"), QStringLiteral("x")} << 2
                              << QStringLiteral("out of range 0..15");
    QTest::newRow("both") << QStringList{set, QStringLiteral("1"), QStringLiteral("x"), QStringLiteral("--default")}
                          << 2 << QStringLiteral("exclude each other");
    // --set given only an entry number and no name.
    QTest::newRow("no name") << QStringList{set, QStringLiteral("1")} << 2 << QStringLiteral("needs an entry number");
}

void TestCliUnitsNumber::unitsRefusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    // Checked before the port is opened: the port need not exist.
    const CliRun r = runCli(QStringList{QStringLiteral("units"), QStringLiteral("--port"),
                                       QStringLiteral("/nonexistent/tty"), QStringLiteral("--device"),
                                       QStringLiteral("3")}
                            + args);
    // The expected exit code proves each refusal happens before any port access.
    QCOMPARE(r.exitCode, exitCode);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
}

void TestCliUnitsNumber::renumberAndItsRefusals()
{
    SimProcess sim;
    QVERIFY2(sim.startJson(kSmallLine, {QStringLiteral("--no-pace")}), qPrintable(sim.errorString()));
    const QStringList port{QStringLiteral("--port"), sim.ptyPath()};
    // Runs "renumber" from one device number to another on the simulated port.
    auto renumber = [&](int from, int to) {
        return runCli(QStringList{QStringLiteral("renumber")} + port
                      + QStringList{QStringLiteral("--device"), QString::number(from), QStringLiteral("--to"),
                                    QString::number(to)});
    };
    // Counts a device as present when an "exchange" with function 0x11 at that number exits 0.
    auto answersAt = [&](int n) {
        return runCli(QStringList{QStringLiteral("exchange")} + port
                      + QStringList{QStringLiteral("--device"), QString::number(n), QStringLiteral("--function"),
                                    QStringLiteral("0x11"), QStringLiteral("--povt1"), QStringLiteral("1")})
                   .exitCode
               == 0;
    };

    // Moves device 3 to the free number 7.
    CliRun r = renumber(3, 7);
    QCOMPARE(r.exitCode, 0);
    // Confirmed and read back at the new number.
    QVERIFY2(r.out.contains(QStringLiteral("Номер устройства изменен: 3 → 7")), qPrintable(r.out + r.err));
    // The device now answers at 7 and no longer at 3.
    QVERIFY(answersAt(7));
    QVERIFY(!answersAt(3));

    // Number 5 belongs to another device, so the move is refused and the device stays at 7.
    r = renumber(7, 5); // taken
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("Номер 5 уже занят устройством на линии. Номер не изменен.")), qPrintable(r.err));
    QVERIFY(answersAt(7));

    // Device 9 has no modules, so it is refused and keeps its number, and nothing claims a change.
    r = renumber(9, 10); // no module
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("устройство 9 - нет ни одного модуля")), qPrintable(r.err));
    QVERIFY(!r.out.contains(QStringLiteral("изменен")));
    QVERIFY(answersAt(9));

    // The foreign device at 8 cannot be renumbered.
    r = renumber(8, 11); // foreign
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("устройство 8 - не ZELT")), qPrintable(r.err));

    // Renumbering to the number a device already has succeeds with exit 0.
    r = renumber(7, 7);
    QCOMPARE(r.exitCode, 0);
}

// Function 17 is 0x11, so only those requests to device 5 are slowed, by 150 ms.
void TestCliUnitsNumber::renumberSeesASlowDeviceAtTheNewNumber()
{
    // Device 5 takes 150 ms to answer an identify: well within the line's answer time, so
    // the number is taken and nothing is written.
    const QByteArray json = R"({"devices": [
        {"number": 1, "units": "default", "modules": [{"slot": 1, "type": "KORA"}]},
        {"number": 5, "units": "default", "modules": [{"slot": 1, "type": "KORA"}],
         "faults": {"slowMs": 150, "functions": [17]}}
    ]})";
    SimProcess sim;
    QVERIFY2(sim.startJson(json, {QStringLiteral("--no-pace")}), qPrintable(sim.errorString()));
    const CliRun r = runCli({QStringLiteral("renumber"), QStringLiteral("--port"), sim.ptyPath(), QStringLiteral("--device"),
                             QStringLiteral("1"), QStringLiteral("--to"), QStringLiteral("5"), QStringLiteral("--no-backup")});
    // Exit 1 with the "taken" message and no "changed" line shows the delayed answer counted as an
    // occupied number.
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("Номер 5 уже занят устройством на линии")), qPrintable(r.err));
    QVERIFY(!r.out.contains(QStringLiteral("изменен")));
}

QTEST_GUILESS_MAIN(TestCliUnitsNumber)
#include "tst_cli_unitsnumber.moc"
