// zelt-cli exchange against zelt-sim over a real pseudo-terminal (no parity: a pty has none).
// Time-outs are generous; nothing here measures speed.

#include "CliRun.h"
#include "FakeClock.h"
#include "FakeSerialLine.h"
#include "SimProcess.h"

#include <QRegularExpression>
#include <QtTest>

using zelt::test::FakeSerialLine;
using zelt::test::SimProcess;

namespace {

// What `exchange` printed: its status, reply and message lines.
struct ExchangeRun : zelt::test::CliRun {
    // Searches the whole output line by line for "status: N" and gives -1 when no such line
    // exists, so a missing line can never pass a check for 0 or any other real status.
    int status() const
    {
        const auto m = QRegularExpression(QStringLiteral("^status: (\\d+)$"), QRegularExpression::MultilineOption).match(out);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }
    QByteArray reply() const
    {
        // The space and the hex digits are both optional, so "reply:" with nothing after it gives
        // an empty array. A missing reply line also gives an empty array, because captured(1) is
        // then empty; the silence test relies on both cases reading as "no reply".
        const auto m = QRegularExpression(QStringLiteral("^reply: ?([0-9A-F ]*)$"), QRegularExpression::MultilineOption).match(out);
        return QByteArray::fromHex(m.captured(1).toLatin1());
    }
    QString message() const
    {
        // Gives an empty string both when the message line is absent and when it is empty; the
        // successful identify checks only for this.
        const auto m = QRegularExpression(QStringLiteral("^message: (.*)$"), QRegularExpression::MultilineOption).match(out);
        return m.captured(1);
    }
};

ExchangeRun cli(const QStringList &args)
{
    // Aggregate-initialises the CliRun base with the result of runCli, so exitCode, out and err
    // come from the real process.
    return {zelt::test::runCli(args)};
}

// One ZELT device number 1 with a KORA module and the given fault modes.
QByteArray faultyLine(const QByteArray &faults)
{
    // Splices the fault object into the device's JSON as raw text, so faults must itself be a JSON
    // object. For example, {"badCrcEvery": 1} ends the document as "faults": {"badCrcEvery":
    // 1}}]}.
    return R"({"devices": [{"number": 1, "modules": [{"slot": 1, "type": "KORA"}], "faults": )" + faults + "}]}";
}

} // namespace

class TestCliSim : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void identifyOnTheDemoLine();
    void exceptionAndSilence();
    void faultsOfTheDevice_data();
    void faultsOfTheDevice();
    void usageErrors_data();
    void usageErrors();
    void missingPort();

private:
    SimProcess demo_;
};

// Runs once before all slots: the CLI binary is found through ZELT_CLI, and demo_ stays up for
// every test except faultsOfTheDevice, which starts its own simulator.
void TestCliSim::initTestCase()
{
    QVERIFY2(!qEnvironmentVariable("ZELT_CLI").isEmpty(), "ZELT_CLI is not set");
    QVERIFY2(demo_.start(SimProcess::demoLine()), qPrintable(demo_.errorString()));
}

void TestCliSim::identifyOnTheDemoLine()
{
    const ExchangeRun r = cli({"exchange", "--port", demo_.ptyPath(), "--device", "1", "--function", "0x11"});
    QVERIFY2(r.exitCode == 0, qPrintable(r.out + r.err));
    QCOMPARE(r.status(), 0);
    const QByteArray reply = r.reply();
    QCOMPARE(reply.size(), 13); // address, 0x11, byte count 8, eight module types, CRC
    QCOMPARE(reply.left(3), FakeSerialLine::bytes({0x01, 0x11, 0x08}));
    QVERIFY(FakeSerialLine::crcOk(reply));
    QVERIFY(r.message().isEmpty());

    // A module block at 115200 baud, through the same simulator.
    const ExchangeRun b = cli({"exchange", "--port", demo_.ptyPath(), "--baud", "115200", "--device", "1", "--function",
                          "68", "--payload", "01"});
    // Function 68 is 0x44 in decimal; 235 bytes are a 3-byte header, the 230-byte module block and
    // 2 CRC bytes.
    QCOMPARE(b.exitCode, 0);
    QCOMPARE(b.reply().size(), 235);
    QVERIFY(FakeSerialLine::crcOk(b.reply()));
}

void TestCliSim::exceptionAndSilence()
{
    // Device 2 keeps no unit list: exception 3, the header alone is shown.
    const ExchangeRun x = cli({"exchange", "--port", demo_.ptyPath(), "--device", "2", "--function", "0x44", "--payload", "23"});
    // Any non-zero status makes the CLI exit with 1. An exception reply shows only its 3 header
    // bytes: address, function with the high bit set (0x44 | 0x80 = 0xC4), then the code.
    QCOMPARE(x.exitCode, 1);
    QCOMPARE(x.status(), 3);
    QCOMPARE(x.reply(), FakeSerialLine::bytes({0x02, 0xC4, 0x03}));
    QCOMPARE(x.message(), QStringLiteral("устройство 2 ") + demo_.ptyPath() + QStringLiteral(" ошибка обмена 03"));

    // Nobody answers to number 9.
    const ExchangeRun s = cli({"exchange", "--port", demo_.ptyPath(), "--device", "9", "--function", "0x11", "--povt1", "1"});
    QCOMPARE(s.exitCode, 1);
    // Status 130 means no answer at all. "--povt1 1" allows a single header attempt, so the
    // silence costs one header time-out and not five.
    QCOMPARE(s.status(), 130);
    QVERIFY(s.reply().isEmpty());
    QCOMPARE(s.message(), QStringLiteral("устройство 9 ") + demo_.ptyPath() + QStringLiteral(" не отвечает на запрос"));
}

void TestCliSim::faultsOfTheDevice_data()
{
    QTest::addColumn<QByteArray>("faults");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    QTest::newRow("bad CRC") << QByteArray(R"({"badCrcEvery": 1})") << 131 << " ошибка контрольной суммы";
    QTest::newRow("partial header") << QByteArray(R"({"partialHeader": true})") << 129 << " тайм-аут приема данных";
    QTest::newRow("partial body") << QByteArray(R"({"partialBody": true})") << 129 << " тайм-аут приема данных";
    // This text ends in a space, exactly as the exchange object's own status text for 128 does.
    QTest::newRow("foreign reply") << QByteArray(R"({"foreignReply": true})") << 128 << " ошибка приема данных ";
    // Two faulted replies, then a clean one: the retries get through.
    QTest::newRow("recovers") << QByteArray(R"({"badCrcEvery": 1, "count": 2})") << 0 << "";
}

void TestCliSim::faultsOfTheDevice()
{
    QFETCH(QByteArray, faults);
    QFETCH(int, status);
    QFETCH(QString, text);
    SimProcess sim;
    // Each row starts a fresh simulator, because the fault modes belong to the device and must not
    // leak into the shared demo line.
    QVERIFY2(sim.startJson(faultyLine(faults)), qPrintable(sim.errorString()));
    const ExchangeRun r = cli({"exchange", "--port", sim.ptyPath(), "--baud", "115200", "--device", "1", "--function",
                          "0x11", "--povt1", "2", "--povt2", "3"});
    QCOMPARE(r.status(), status);
    QCOMPARE(r.exitCode, status == 0 ? 0 : 1);
    // A successful exchange prints no message line worth comparing, so only failing rows check the
    // text.
    if (status != 0)
        QCOMPARE(r.message(), QStringLiteral("устройство 1 ") + sim.ptyPath() + text);
}

void TestCliSim::usageErrors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no command") << QStringList{};
    QTest::newRow("unknown command") << QStringList{"exchang"};
    QTest::newRow("no port") << QStringList{"exchange", "--device", "1", "--function", "0x11"};
    QTest::newRow("no device") << QStringList{"exchange", "--port", "PTY", "--function", "0x11"};
    QTest::newRow("device 0") << QStringList{"exchange", "--port", "PTY", "--device", "0", "--function", "0x11"};
    QTest::newRow("function text") << QStringList{"exchange", "--port", "PTY", "--device", "1", "--function", "read"};
    QTest::newRow("function 256") << QStringList{"exchange", "--port", "PTY", "--device", "1", "--function", "256"};
    QTest::newRow("payload not hex") << QStringList{"exchange", "--port", "PTY", "--device", "1", "--function", "0x44",
                                                    "--payload", "2G"};
    // 512 hex digits make 256 bytes, one more than the 255-byte payload the longest frame carries.
    QTest::newRow("payload too long") << QStringList{"exchange", "--port", "PTY", "--device", "1", "--function", "0x45",
                                                     "--payload", QString(512, u'0')};
    QTest::newRow("baud 128000") << QStringList{"exchange", "--port", "PTY", "--baud", "128000", "--device", "1",
                                                "--function", "0x11"};
    QTest::newRow("parity M") << QStringList{"exchange", "--port", "PTY", "--parity", "M", "--device", "1",
                                             "--function", "0x11"};
    QTest::newRow("stop 0") << QStringList{"exchange", "--port", "PTY", "--stop", "0", "--device", "1", "--function",
                                           "0x11"};
    QTest::newRow("povt1 0") << QStringList{"exchange", "--port", "PTY", "--povt1", "0", "--device", "1", "--function",
                                            "0x11"};
    QTest::newRow("unknown option") << QStringList{"exchange", "--port", "PTY", "--device", "1", "--function", "0x11",
                                                   "--speed", "9600"};
}

void TestCliSim::usageErrors()
{
    QFETCH(QStringList, args);
    // "PTY" is replaced with the live demo pty, so rows that name a port fail only because of the
    // bad argument and not because the port is missing.
    args.replaceInStrings(QStringLiteral("PTY"), demo_.ptyPath());
    const ExchangeRun r = cli(args);
    // Usage errors exit with 2, print nothing on stdout and name the command or the usage on
    // stderr; a usage error can therefore be told apart from a failed exchange, which exits with
    // 1.
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.contains(QStringLiteral("exchange")) || r.err.contains(QStringLiteral("Usage")), qPrintable(r.err));

    // The help is checked again in every row, so a failing row cannot leave the CLI in a state
    // where "--help" breaks.
    const ExchangeRun help = cli({"--help"});
    QCOMPARE(help.exitCode, 0);
    QVERIFY(help.out.contains(QStringLiteral("exchange")));
}

void TestCliSim::missingPort()
{
    const ExchangeRun r = cli({"exchange", "--port", "/dev/zelt-no-such-port", "--device", "1", "--function", "0x11"});
    // A port that cannot be opened is an exchange failure (exit 1), not a usage error, and its
    // reason goes to stderr.
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("невозможно открыть последовательный порт /dev/zelt-no-such-port")),
             qPrintable(r.err));
}

QTEST_GUILESS_MAIN(TestCliSim)
#include "tst_cli_sim.moc"
