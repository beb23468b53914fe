// zelt-cli read against zelt-sim on a pseudo-terminal: every module of the demo line with
// the units, tags, scales and states its description gives, the device without a unit
// list, refused devices and failed exchanges. Time-outs are generous; nothing is timed.

#include "../mainwindow/FakeDevice.h"
#include "CliRun.h"
#include "DisplayTexts.h"
#include "SimProcess.h"

#include <QEventLoop>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <QJsonArray>
#include <QtTest>

#include <cmath>
#include <pty.h>
#include <unistd.h>

using zelt::test::CliRun;
using zelt::test::runCli;
using zelt::test::SimProcess;

namespace {

// Expected state code of a live value by the setpoint rules of the devices, or -1 when the
// value lies so near a setpoint that its rounded text cannot tell.
int expectedState(double v, const QString &type, double sp1, double sp2, double span)
{
    // Within 1% of the span of either setpoint, the rounded value text could fall on either side,
    // so no state is expected. For example, span 100 and sp1 20 leave values strictly between 19
    // and 21 unchecked.
    const double near = span * 0.01;
    if (std::fabs(v - sp1) < near || std::fabs(v - sp2) < near)
        return -1;
    // For LH, below sp1 gives 1 and above sp2 gives 2. For LL, below sp2 gives 4, then below sp1
    // gives 3. Any other type counts upward: above sp2 gives 6, above sp1 gives 5. Everything else
    // gives 0. For example, LH with sp1 20, sp2 80 and v 85 gives 2.
    if (type == QLatin1String("LH"))
        return v < sp1 ? 1 : v > sp2 ? 2 : 0;
    if (type == QLatin1String("LL"))
        return v < sp2 ? 4 : v < sp1 ? 3 : 0;
    return v > sp2 ? 6 : v > sp1 ? 5 : 0;
}

QString shown(const QJsonValue &numberText)
{
    // Number texts in the description use a point while the CLI shows a comma, so "0.0" becomes
    // "0,0".
    return numberText.toString().replace(u'.', u',');
}

QJsonObject demoDevice(int number)
{
    // Reads the same file the demo simulator was started with, so the expectations follow any edit
    // to it. An unreadable file or an absent number gives an empty object, which the caller
    // checks.
    QFile f(SimProcess::demoLine());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QJsonArray devices = QJsonDocument::fromJson(f.readAll()).object().value("devices").toArray();
    for (const QJsonValue &d : devices)
        if (d.toObject().value("number").toInt() == number)
            return d.toObject();
    return {};
}

QJsonObject moduleOf(const QJsonObject &report, int slot)
{
    // Slots are numbered from 1 and listed in order, so slot n is index n-1. An out-of-range slot
    // yields an empty object.
    return report.value("modules").toArray().at(slot - 1).toObject();
}

// A line of several devices for the refusals and the faults.
const QByteArray kFaultLine = R"({"devices": [
  {"number": 1, "units": "default", "modules": [{"slot": 1, "type": "KORA"}, {"slot": 2, "type": "LUMA"}],
   "faults": {"badCrcEvery": 4}},
  {"number": 2, "units": "default", "modules": [
     {"slot": 1, "type": "KORA", "inputs": [{"tag": "OK-1"}, {"tag": "BAD-2", "min": ""}]},
     {"slot": 5, "type": "LUMA", "inputs": [{"tag": "L-501"}]}]},
  {"number": 3, "kind": "foreign", "code": 42},
  {"number": 5, "kind": "unknown", "byteCount": 5},
  {"number": 6, "units": "default", "modules": [{"slot": 2, "type": "PIRA"}],
   "faults": {"partialBody": true, "functions": ["0x47"]}}
]})";

} // namespace

// Each test runs the binary named by ZELT_CLI as a child process against a simulated line, and
// checks its exit code, stdout and stderr.
class TestCliRead : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void demoDevice1MatchesItsDescription();
    void demoDevice1AsText();
    void deviceWithoutUnitList();
    void upperSlotsAndConditionFlags();
    void refusedDevices_data();
    void refusedDevices();
    void blockThatDoesNotParse();
    void failedBlockExchange();
    void replyOfAnotherLength_data();
    void replyOfAnotherLength();
    void usageErrors_data();
    void usageErrors();

private:
    // Runs the read subcommand against the pseudo-terminal of the given simulator, with any extra
    // options placed after the device number.
    CliRun read(SimProcess &sim, int device, const QStringList &more = {})
    {
        return runCli(QStringList{"read", "--port", sim.ptyPath(), "--device", QString::number(device)} + more);
    }

    // Both simulators start once in initTestCase and are shared by the tests. demo_ runs the demo
    // line file and faults_ runs kFaultLine.
    SimProcess demo_;
    SimProcess faults_;
};

void TestCliRead::initTestCase()
{
    // Without ZELT_CLI no test can run the CLI, so the whole case fails here.
    QVERIFY2(!qEnvironmentVariable("ZELT_CLI").isEmpty(), "ZELT_CLI is not set");
    // --no-pace makes replies come without baud-rate delays, which keeps the runs short.
    QVERIFY2(demo_.start(SimProcess::demoLine(), {"--no-pace"}), qPrintable(demo_.errorString()));
    QVERIFY2(faults_.startJson(kFaultLine, {"--no-pace"}), qPrintable(faults_.errorString()));
}

void TestCliRead::demoDevice1MatchesItsDescription()
{
    const QJsonObject described = demoDevice(1);
    QVERIFY(!described.isEmpty());
    const QJsonArray unitNames = described.value("units").toArray();

    const CliRun r = read(demo_, 1, {"--json"});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    const QJsonObject report = r.json();
    QCOMPARE(report.value("device").toInt(), 1);
    // Device 1 of the demo line has its own unit list, so the report carries those names, not the
    // defaults.
    QCOMPARE(report.value("defaultUnits").toBool(), false);
    QCOMPARE(report.value("units").toArray(), unitNames);
    QCOMPARE(report.value("modules").toArray().size(), 8);

    // The index in this list is the module type code: KORA 1, LUMA 2, FENO 3, PIRA 4. Index 0
    // stands for no module.
    const QStringList typeNames{"", "KORA", "LUMA", "FENO", "PIRA"};
    QMap<int, QJsonObject> present;
    for (const QJsonValue &m : described.value("modules").toArray())
        present.insert(m.toObject().value("slot").toInt(), m.toObject());

    for (int slot = 1; slot <= 8; ++slot) {
        const QJsonObject mod = moduleOf(report, slot);
        QCOMPARE(mod.value("slot").toInt(), slot);
        if (!present.contains(slot)) {
            QCOMPARE(mod.value("type").toInt(), 0);
            QCOMPARE(mod.value("typeText").toString(), QStringLiteral("отсутствует"));
            QVERIFY(mod.value("inputs").toArray().isEmpty());
            continue;
        }
        const QJsonObject want = present.value(slot);
        const int type = int(typeNames.indexOf(want.value("type").toString()));
        QCOMPARE(mod.value("type").toInt(), type);
        QCOMPARE(mod.value("typeText").toString(), QStringLiteral("Тип %1 ").arg(type) + zelt::db::moduleTypeString(type));
        QVERIFY(mod.value("blockLoaded").toBool());
        const QJsonArray inputs = mod.value("inputs").toArray();
        const QJsonArray wantInputs = want.value("inputs").toArray();
        QCOMPARE(inputs.size(), 6);
        for (int j = 0; j < 6; ++j) {
            const QJsonObject in = inputs.at(j).toObject();
            const QJsonObject w = wantInputs.at(j).toObject();
            const QString where = QStringLiteral("slot %1 input %2").arg(slot).arg(j + 1);
            QVERIFY2(in.value("tag") == w.value("tag"), qPrintable(where));
            // The description gives the unit as an index into the unit list, while the report
            // gives the name.
            QVERIFY2(in.value("unit") == unitNames.at(w.value("unit").toInt()), qPrintable(where));
            QVERIFY2(in.value("scaleMin").toString() == shown(w.value("min")), qPrintable(where));
            QVERIFY2(in.value("scaleMax").toString() == shown(w.value("max")), qPrintable(where));
            QVERIFY2(in.value("setpoint1").toString() == shown(w.value("sp1")), qPrintable(where));
            QVERIFY2(in.value("setpoint2").toString() == shown(w.value("sp2")), qPrintable(where));
            QVERIFY2(in.value("setpointType") == w.value("setpointType"), qPrintable(where));
            // Type 3 inputs carry sensor and range instead of signal and dead zone. Type 2 inputs
            // have a dead zone but no signal.
            if (type == 3) {
                QVERIFY2(in.value("sensor").toInt() == w.value("sensor").toInt(), qPrintable(where));
                QVERIFY2(in.value("range").toInt() == w.value("range").toInt(), qPrintable(where));
                QVERIFY2(!in.contains("signal") && !in.contains("deadZone"), qPrintable(where));
            } else {
                QVERIFY2(in.value("deadZone").toInt() == w.value("deadZone").toInt(), qPrintable(where));
                QVERIFY2(in.value("scaleType").toInt() == (w.value("scaleType").toString() == "sqrt" ? 1 : 0),
                         qPrintable(where));
                QVERIFY2(in.contains("signal") == (type != 2), qPrintable(where));
                if (type != 2)
                    QVERIFY2(in.value("signal").toInt() == w.value("signal").toInt(), qPrintable(where));
            }

            // The live value belongs to this input: it lies within its scale, and the state
            // the device reported is the one its setpoints give and is shown by the panel rules.
            bool ok = false;
            const double v = in.value("value").toString().toDouble(&ok);
            QVERIFY2(ok, qPrintable(where + ": value " + in.value("value").toString()));
            const double lo = w.value("min").toString().toDouble();
            const double hi = w.value("max").toString().toDouble();
            const double span = hi - lo;
            // A margin of 1% of the span on each side allows for rounding of the shown value. For
            // example, a 0..100 scale accepts -1..101.
            QVERIFY2(v >= lo - span * 0.01 && v <= hi + span * 0.01, qPrintable(where));
            const int code = in.value("stateByte").toInt();
            QVERIFY2(code >= 0 && code <= 6, qPrintable(where));
            const int wantCode = expectedState(v, w.value("setpointType").toString(), w.value("sp1").toString().toDouble(),
                                           w.value("sp2").toString().toDouble(), span);
            // Near a setpoint wantCode is -1, and only the range 0..6 of the code is checked.
            if (wantCode >= 0)
                QVERIFY2(code == wantCode,
                         qPrintable(where + QStringLiteral(": state %1, expected %2").arg(code).arg(wantCode)));
            // State 0 has its own word, and the other codes use the shared state text.
            QVERIFY2(in.value("state").toString()
                         == (code == 0 ? QStringLiteral("норма") : zelt::db::stateText(code)),
                     qPrintable(where));
            QVERIFY2(in.value("indicator").toString() == QStringLiteral("и"), qPrintable(where));
        }
    }
}

void TestCliRead::demoDevice1AsText()
{
    const CliRun r = read(demo_, 1);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const QStringList lines = r.out.split(u'\n');
    QVERIFY(lines.value(0).startsWith(QStringLiteral("Устройство 1, порт ")));
    QVERIFY(lines.contains(QStringLiteral("Модуль 1  Тип 1 KORA-3  100001.001  ПО.V3  0x5E1F0A21")));
    QVERIFY(lines.contains(QStringLiteral("Модуль 5  отсутствует")));
    // One row per input: number, tag, value, unit, state, indicator, scale, setpoints, codes.
    const QRegularExpression pt101(QStringLiteral(
        "^  1 +PT-101 +-?[0-9.]+ +КПа +(норма|L\\(L-H\\)|H\\(L-H\\)) +и +0,0\\.\\.100,0 +LH +20,0 +80,0 +"
        "шкала линейная, сигнал 20-100 кПа, зона 1$"));
    // Each pattern must match exactly one line. The value varies, so any number is allowed. For
    // PT-101 the state is one of the three texts its setpoints allow; for TI-302 it is any single
    // word.
    const QRegularExpression ti302(QStringLiteral(
        "^  2 +TI-302 +-?[0-9.]+ +град\\.С +\\S+ +и +0\\.\\.600 +HH +450 +550 +датчик XA\\(K\\), диапазон 4 \\(0\\.\\.600\\)$"));
    QCOMPARE(lines.filter(pt101).size(), 1);
    QCOMPARE(lines.filter(ti302).size(), 1);
}

void TestCliRead::deviceWithoutUnitList()
{
    // Exception 3 on the unit list is no failure: the default names stand in, and no message.
    const CliRun r = read(demo_, 2, {"--json"});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
    const QJsonObject report = r.json();
    QCOMPARE(report.value("defaultUnits").toBool(), true);
    QCOMPARE(report.value("units").toArray(), QJsonArray::fromStringList(zelt::db::defaultUnitNames()));
    const QJsonObject b103 = moduleOf(report, 1).value("inputs").toArray().at(2).toObject();
    QCOMPARE(b103.value("tag").toString(), QStringLiteral("B-103"));
    // With no list from the device, unit indices resolve against the default names.
    QCOMPARE(b103.value("unit").toString(), zelt::db::defaultUnitNames().at(4));
    QCOMPARE(moduleOf(report, 6).value("inputs").toArray().at(0).toObject().value("unit").toString(),
             QStringLiteral("град.С"));

    const CliRun text = read(demo_, 2);
    QCOMPARE(text.exitCode, 0);
    QVERIFY(text.out.contains(QStringLiteral("взят список по умолчанию")));
}

void TestCliRead::upperSlotsAndConditionFlags()
{
    // Modules only in slots 5..8: the values come from the second half of the read.
    const CliRun r = read(demo_, 4, {"--json"});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const QJsonObject report = r.json();
    for (int slot = 1; slot <= 4; ++slot)
        QCOMPARE(moduleOf(report, slot).value("type").toInt(), 0);
    const QJsonObject p106 = moduleOf(report, 5).value("inputs").toArray().at(5).toObject();
    QCOMPARE(p106.value("tag").toString(), QStringLiteral("P-106"));
    QCOMPARE(p106.value("indicator").toString(), QStringLiteral("о")); // bit 6: value and state hidden
    QVERIFY(p106.value("value").toString().isEmpty());
    QVERIFY(p106.value("state").toString().isEmpty());
    const QJsonObject f206 = moduleOf(report, 6).value("inputs").toArray().at(5).toObject();
    QCOMPARE(f206.value("tag").toString(), QStringLiteral("F-206"));
    QCOMPARE(f206.value("indicator").toString(), QStringLiteral("п")); // bit 7: the value stays
    QVERIFY(!f206.value("value").toString().isEmpty());
    const QJsonObject q401 = moduleOf(report, 7).value("inputs").toArray().at(0).toObject();
    bool ok = false;
    const double v = q401.value("value").toString().toDouble(&ok);
    QVERIFY(ok && v >= -0.1 && v <= 2.6); // scale 0..2.5 of Q-401
    QCOMPARE(moduleOf(report, 8).value("inputs").toArray().at(0).toObject().value("tag").toString(),
             QStringLiteral("T-301"));
}

void TestCliRead::refusedDevices_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<QString>("message");
    QTest::newRow("foreign") << 3 << "устройство 3 - не ZELT\nДанные не считаны";
    QTest::newRow("unknown kind") << 5 << "устройство 5 - не определен тип прибора\nДанные не считаны";
    // PTY is replaced by the fault simulator's path before the comparison. Device 9 is not on the
    // line, so nothing answers.
    QTest::newRow("no such device") << 9 << "устройство 9 PTY не отвечает на запрос";
    // Device 6 has the partialBody fault for function 0x47, so its values exchange fails.
    QTest::newRow("values fail") << 6 << "устройство 6 PTY тайм-аут приема данных";
}

void TestCliRead::refusedDevices()
{
    QFETCH(int, device);
    QFETCH(QString, message);
    message.replace(QStringLiteral("PTY"), faults_.ptyPath());
    // Each case runs in text and in JSON form. The error goes to stderr in both, and stdout stays
    // empty.
    for (const QString &form : {QString(), QStringLiteral("--json")}) {
        // One attempt for each of --povt1 and --povt2, so the first failed exchange ends the read.
        QStringList more{"--povt1", "1", "--povt2", "1"};
        if (!form.isEmpty())
            more << form;
        const CliRun r = read(faults_, device, more);
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY2(r.out.isEmpty(), qPrintable(r.out));
    }
}

void TestCliRead::blockThatDoesNotParse()
{
    // Input 2 of module 1 has a blank scale minimum: that module is named, the others shown.
    const CliRun r = read(faults_, 2, {"--json"});
    // A module that does not parse makes the exit code 1, yet the JSON report still comes on
    // stdout, with the error on that module.
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("Модуль 1, вход 2")), qPrintable(r.err));
    const QJsonObject report = r.json();
    const QJsonObject first = moduleOf(report, 1);
    QVERIFY(first.value("error").toString().contains(QStringLiteral("min шкалы")));
    QCOMPARE(first.value("inputs").toArray().at(1).toObject().value("tag").toString(), QStringLiteral("BAD-2"));
    const QJsonObject fifth = moduleOf(report, 5);
    QVERIFY(!fifth.contains("error"));
    QCOMPARE(fifth.value("inputs").toArray().at(0).toObject().value("tag").toString(), QStringLiteral("L-501"));

    const CliRun text = read(faults_, 2);
    QCOMPARE(text.exitCode, 1);
    // In text form the module's header line is followed directly by its error line.
    QVERIFY(text.out.contains(QStringLiteral("Модуль 1  Тип 1 KORA-3  100001.001  ПО.V3  0x5E1F0A21\n  Ошибка: ")));
}

void TestCliRead::failedBlockExchange()
{
    // Device 1 spoils every 4th reply: identify, values and unit list go through, the first
    // module block has a bad CRC. With one attempt the read ends there, and says so.
    const CliRun r = read(faults_, 1, {"--povt1", "1", "--povt2", "1"});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("устройство 1 ") + faults_.ptyPath() + QStringLiteral(" ошибка контрольной суммы")),
             qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
}

void TestCliRead::replyOfAnotherLength_data()
{
    QTest::addColumn<QByteArray>("request"); // function and payload of the request answered
    QTest::addColumn<int>("count");           // byte count of the sound but wrong answer
    QTest::newRow("values, 54 of 216 bytes") << QByteArray("\x47\x00\x18", 3) << 54;
    QTest::newRow("block, 50 of 230 bytes") << QByteArray("\x44\x01", 2) << 50;
}

// One module; the answer to one request has a good CRC but another length than asked for.
// The test plays the device on a pseudo-terminal while zelt-cli runs.
void TestCliRead::replyOfAnotherLength()
{
    QFETCH(QByteArray, request);
    QFETCH(int, count);
    zelt::test::FakeDevice device;
    // One module of type 1 in slot 1; the other seven slots are empty.
    device.types = {1, 0, 0, 0, 0, 0, 0, 0};
    int master = -1;
    int slave = -1; // kept open, so that the device end reads no hang-up before zelt-cli opens it
    char name[256] = {};
    // openpty gives both ends; name is the slave path that zelt-cli opens.
    QVERIFY(openpty(&master, &slave, name, nullptr, nullptr) == 0);

    // Bytes read from the master end that do not yet form a whole request.
    QByteArray pending;
    QSocketNotifier notifier(master, QSocketNotifier::Read);
    connect(&notifier, &QSocketNotifier::activated, this, [&] {
        char buf[512];
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n > 0)
            pending.append(buf, int(n));
        // Cuts complete requests off the front. The length depends on the function code in byte 1:
        // 6 bytes for 0x47, 5 for 0x44 and 4 for others. With fewer than 2 bytes, func is 0 and 4
        // bytes are awaited.
        for (;;) {
            const int func = pending.size() > 1 ? quint8(pending.at(1)) : 0;
            const int length = func == 0x47 ? 6 : func == 0x44 ? 5 : 4;
            if (pending.size() < length)
                return;
            const QByteArray req = pending.left(length);
            pending.remove(0, length);
            // The fake device's normal answer is the bytes of its first chunk, which is empty when
            // it does not answer.
            QByteArray answer = device.respond(req).chunks.value(0).bytes;
            // Only the request under test is altered. The bytes between its 3-byte head and its
            // last 2 bytes are cut or padded with '0' to count, then framed anew under a header
            // giving count. For example, 216 bytes become 54.
            if (req.mid(1, request.size()) == request) {
                const QByteArray data = answer.mid(3, answer.size() - 5).leftJustified(count, '0', true);
                answer = zelt::test::FakeDevice::frame(device.header(func, count) + data);
            }
            // An empty answer means silence, so nothing is written.
            if (!answer.isEmpty())
                QVERIFY(::write(master, answer.constData(), size_t(answer.size())) == answer.size());
        }
    });

    QProcess cli;
    QEventLoop loop;
    connect(&cli, &QProcess::finished, &loop, &QEventLoop::quit);
    // A two-minute cap keeps a hung zelt-cli from stalling the test, and the state check below
    // catches that case.
    QTimer::singleShot(120000, &loop, &QEventLoop::quit);
    cli.start(qEnvironmentVariable("ZELT_CLI"), {"read", "--port", QString::fromLocal8Bit(name), "--device", "1"});
    loop.exec();
    const QString err = QString::fromUtf8(cli.readAllStandardError());
    ::close(slave);
    ::close(master);
    // A process still running here means the timer ended the loop, not the process.
    QCOMPARE(cli.state(), QProcess::NotRunning);
    QCOMPARE(cli.exitCode(), 1);
    QVERIFY(cli.readAllStandardOutput().isEmpty());
    QVERIFY2(err.contains(QStringLiteral("устройство 1 %1 ошибка приема данных").arg(name)), qPrintable(err));
    // The failure must be the receive error and not the other message checked here.
    QVERIFY2(!err.contains(QStringLiteral("не содержит номера модуля")), qPrintable(err));
}

void TestCliRead::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no device") << QStringList{"read", "--port", "PTY"};
    QTest::newRow("device 32") << QStringList{"read", "--port", "PTY", "--device", "32"};
    QTest::newRow("no port") << QStringList{"read", "--device", "1"};
    QTest::newRow("stray argument") << QStringList{"read", "--port", "PTY", "--device", "1", "extra"};
    QTest::newRow("show without file") << QStringList{"show"};
    QTest::newRow("show two files") << QStringList{"show", "a.zelt", "b.zelt"};
    QTest::newRow("show unknown option") << QStringList{"show", "--port", "x", "a.zelt"};
}

void TestCliRead::usageErrors()
{
    QFETCH(QStringList, args);
    // PTY becomes the demo simulator's real path, so only the intended usage fault remains.
    args.replaceInStrings(QStringLiteral("PTY"), demo_.ptyPath());
    const CliRun r = runCli(args);
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    // Exit code 2 marks a usage error, and stderr names the subcommand given, read or show.
    QVERIFY2(r.err.contains(args.first()), qPrintable(r.err));
}

QTEST_GUILESS_MAIN(TestCliRead)
#include "tst_cli_read.moc"
