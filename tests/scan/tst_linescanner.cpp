// The scan and the line-settings search on the scripted line and fake clock: what is found,
// what a silent number costs, and that the exchange settings come back.

#include "FakeClock.h"
#include "FakeSerialLine.h"
#include "LineDetector.h"
#include "RecordingMessenger.h"

#include <QTest>

using namespace zelt;
using namespace zelt::test;
using scan::ScanEntry;

namespace {

// An identify answer: kind byte count 8 with module types, or another count for an unknown kind.
QByteArray identifyReply(int number, QList<int> modules)
{
    QByteArray b = FakeSerialLine::bytes({number, 0x11, 8});
    // modules.value(m) yields 0 past the list's end, so {1, 0, 3} fills the last five slots with
    // 0.
    for (int m = 0; m < 8; ++m)
        b.append(char(modules.value(m)));
    return FakeSerialLine::withCrc(b);
}

// The first byte of a request is the device number; an empty request maps to 0, which no responder
// case matches.
int addressOf(const QByteArray &req)
{
    return req.isEmpty() ? 0 : static_cast<quint8>(req.at(0));
}

// The members are built in declaration order, so line gets a constructed clock and port gets line,
// clock and msg; reordering them would pass port members that are not yet built.
struct Rig {
    FakeClock clock;
    FakeSerialLine line{clock};
    RecordingMessenger msg;
    link::TComPortClass port{line, clock, msg};
    Rig()
    {
        port.PortSettings.PortName = QStringLiteral("ttyUSB0");
        port.OpenPort();
    }
    // Steps the scanner until it reports done and keeps every entry except Silent ones.
    QList<ScanEntry> scanAll(const scan::ScanOptions &o, int baud = 9600)
    {
        QList<ScanEntry> found;
        scan::LineScanner s(port, o, baud);
        while (!s.done()) {
            const ScanEntry e = s.step();
            if (e.kind != ScanEntry::Kind::Silent)
                found << e;
        }
        return found;
    }
};

} // namespace

class TestLineScanner : public QObject {
    Q_OBJECT
private slots:
    void answerTimeoutFollowsTheWire_data();
    void answerTimeoutFollowsTheWire();
    void findsEachKindAndSilentNumbersCostOnlyTheirWait();
    void attemptsRepeatOnlySilentNumbers();
    void slowDeviceIsFoundOnlyByTheThoroughPass();
    void settingsComeBackAfterScanAndStop();
    void portFailureEndsTheScan();
    void detectionStopsAtTheFirstValidAnswer();
    void detectionOfASilentLineStaysWithinItsBound();
};

void TestLineScanner::answerTimeoutFollowsTheWire_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("ms");
    // 4 request + 13 reply bytes of 11 bits, rounded up, + 30 ms turn-around.
    QTest::newRow("9600") << 9600 << 20 + 30;
    QTest::newRow("19200") << 19200 << 10 + 30;
    QTest::newRow("115200") << 115200 << 2 + 30;
    QTest::newRow("1200") << 1200 << 156 + 30;
}

void TestLineScanner::answerTimeoutFollowsTheWire()
{
    QFETCH(int, baud);
    QFETCH(int, ms);
    QCOMPARE(scan::answerTimeoutMs(baud), ms);
}

void TestLineScanner::findsEachKindAndSilentNumbersCostOnlyTheirWait()
{
    Rig r;
    // 7 answers with a byte count of 3 and code 42, and 9 with a count of 5; 12 answers with 0x91,
    // which is 0x11 with the high bit set, and its next byte comes back as status 6.
    r.line.responder = [](const QByteArray &req) -> FakeReply {
        switch (addressOf(req)) {
        case 2: return identifyReply(2, {1, 0, 3});
        case 7: return FakeSerialLine::withCrc(FakeSerialLine::bytes({7, 0x11, 3, 0, 0, 42}));
        case 9: return FakeSerialLine::withCrc(FakeSerialLine::bytes({9, 0x11, 5, 1, 2, 3, 4, 5}));
        case 12: return FakeSerialLine::withCrc(FakeSerialLine::bytes({12, 0x91, 0x06}));
        default: return FakeReply::silent();
        }
    };
    const QList<ScanEntry> found = r.scanAll({});
    QCOMPARE(found.size(), 4);
    QCOMPARE(found[0].number, 2);
    QCOMPARE(found[0].kindText(), QStringLiteral("ZELT-3"));
    // Each module is listed by its slot number from 1 and its type name; the empty slot 2 is left
    // out.
    QCOMPARE(found[0].modulesText(), QStringLiteral("1 KORA-3  3 FENO-3"));
    QCOMPARE(found[1].kindText(), QStringLiteral("не ZELT (код 42)"));
    QVERIFY(found[1].kind == ScanEntry::Kind::Foreign);
    QCOMPARE(found[2].kindText(), QStringLiteral("не определен тип прибора"));
    QVERIFY(found[3].kind == ScanEntry::Kind::Trouble);
    QCOMPARE(found[3].status, 6);

    // One identify per number, and no pause of any kind besides the transmit delay and the
    // answer time-out of each silent number.
    QCOMPARE(r.line.framesOf(0x11).size(), 31);
    // 31 transmit delays of 25 ms plus 27 silent numbers (31 minus the 4 that answered) × 50 ms at
    // 9600 gives 775 + 1350 = 2125 ms.
    QCOMPARE(r.clock.slept, qint64(31 * 25 + 27 * 50));
}

void TestLineScanner::attemptsRepeatOnlySilentNumbers()
{
    Rig r;
    r.line.responder = [](const QByteArray &req) -> FakeReply {
        return addressOf(req) == 4 ? FakeReply(identifyReply(4, {})) : FakeReply::silent();
    };
    scan::ScanOptions o;
    o.first = 3;
    o.last = 6;
    o.attempts = 3;
    const QList<ScanEntry> found = r.scanAll(o);
    QCOMPARE(found.size(), 1);
    QCOMPARE(found[0].modulesText(), QStringLiteral("модулей нет"));
    // Numbers 3, 5 and 6 stay silent and are asked 3 times each; 4 answers the first time.
    QCOMPARE(r.line.framesOf(0x11).size(), 3 + 1 + 3 + 3);
}

void TestLineScanner::slowDeviceIsFoundOnlyByTheThoroughPass()
{
    // Number 5 answers 400 ms late: within the usual time-outs, far beyond the scan's. Its
    // answer lands in the wait of a later number, which must not take it for its own.
    auto slowFive = [](const QByteArray &req) -> FakeReply {
        return addressOf(req) == 5 ? FakeReply::after(400, identifyReply(5, {2})) : FakeReply::silent();
    };
    {
        Rig r;
        r.line.responder = slowFive;
        const QList<ScanEntry> fast = r.scanAll({});
        QCOMPARE(fast.size(), 1);
        // In the fast pass the late answer arrives while a later number is being asked; it is
        // reported as Late, with code 5 and that later number.
        QVERIFY(fast[0].kind == ScanEntry::Kind::Late);
        QCOMPARE(fast[0].code, 5);
        QVERIFY(fast[0].number > 5);
    }
    Rig r;
    r.line.responder = slowFive;
    scan::ScanOptions o;
    o.thorough = true;
    QList<ScanEntry> found = r.scanAll(o);
    // The thorough pass may report other entries; only answered ones are kept, and 5 must be the
    // only one, as a proper ZELT device.
    found.removeIf([](const ScanEntry &e) { return !e.answered(); });
    QCOMPARE(found.size(), 1);
    QCOMPARE(found[0].number, 5);
    QVERIFY(found[0].kind == ScanEntry::Kind::Zelt);
}

void TestLineScanner::settingsComeBackAfterScanAndStop()
{
    Rig r;
    r.port.SetPovt1(4);
    r.port.SetPovt2(7);
    {
        // Building the scanner sets Povt1 to 1 and the answer time-out to 50 ms, the value for
        // 9600; stop puts back Povt1 4, the answer time-out 0 and the retry pause 300.
        scan::LineScanner s(r.port, {}, 9600);
        QCOMPARE(r.port.GetPovt1(), 1);
        QCOMPARE(r.port.GetAnswerTimeout(), 50);
        s.step();
        s.stop();
        QVERIFY(s.done());
        QCOMPARE(r.port.GetPovt1(), 4);
        QCOMPARE(r.port.GetAnswerTimeout(), 0);
        QCOMPARE(r.port.GetRetryPause(), 300);
    }
    // The restored values outlive the scanner, and Povt2 was never changed; one step sent one
    // identify.
    QCOMPARE(r.port.GetPovt1(), 4);
    QCOMPARE(r.port.GetPovt2(), 7);
    QCOMPARE(r.line.framesOf(0x11).size(), 1);
}

void TestLineScanner::portFailureEndsTheScan()
{
    Rig r;
    int asked = 0;
    r.line.responder = [&](const QByteArray &) -> FakeReply {
        // The third request unplugs the line; the scan must end on a PortFailed entry with
        // PortIoError, by number 4 at the latest.
        if (++asked == 3)
            r.line.unplug();
        return FakeReply::silent();
    };
    scan::LineScanner s(r.port, {}, 9600);
    ScanEntry e;
    while (!s.done())
        e = s.step();
    QVERIFY(e.kind == ScanEntry::Kind::PortFailed);
    QCOMPARE(e.status, link::Status::PortIoError);
    QVERIFY(e.number <= 4);
}

void TestLineScanner::detectionStopsAtTheFirstValidAnswer()
{
    // A line at 19200 with one stop bit, on a port that takes no parity; at other settings
    // device 3 answers noise.
    Rig r;
    // Returning non-empty text refuses a setting; here every parity other than None is refused.
    r.line.refuse = [](const link::LineSettings &s) {
        return s.parity == link::LineParity::None ? QString() : QStringLiteral("Invalid argument");
    };
    r.line.responder = [&](const QByteArray &req) -> FakeReply {
        if (addressOf(req) != 3)
            return FakeReply::silent();
        if (r.line.settings.baud == 19200 && r.line.settings.stopBits == 1)
            return identifyReply(3, {4});
        return FakeSerialLine::bytes({0xF8, 0x00, 0x80});
    };
    scan::LineDetector d(r.port, QStringLiteral("ttyUSB0"));
    QStringList refused;
    QList<scan::LineFormat> tried;
    while (!d.done()) {
        const auto s = d.step();
        if (s.kind == scan::LineDetector::Step::Kind::Refused)
            refused << QStringLiteral("%1%2%3").arg(s.format.baud).arg(s.format.parityLetter()).arg(s.format.stopBits);
        if (s.kind == scan::LineDetector::Step::Kind::FormatDone)
            tried << s.format;
    }
    QVERIFY(d.found());
    QCOMPARE(d.result().baud, 19200);
    QCOMPARE(d.result().parityLetter(), QStringLiteral("N"));
    QCOMPARE(d.result().stopBits, 1);
    // Refusals neither end the search nor show a message box; none come from 19200, where the
    // search stops once N1 is found.
    QCOMPARE(refused, (QStringList{QStringLiteral("115200O1"), QStringLiteral("115200O2"), QStringLiteral("115200E1"),
                                   QStringLiteral("57600O1"), QStringLiteral("57600O2"), QStringLiteral("57600E1")}));
    QCOMPARE(tried.size(), 5); // 115200 N2 N1, 57600 N2 N1, 19200 N2
    // The port stays open at the settings that were found.
    QVERIFY(r.port.IsOpen());
    QCOMPARE(r.line.settings.baud, 19200);
    QCOMPARE(r.msg.shown.size(), 0); // a refused format is no message box
}

void TestLineScanner::detectionOfASilentLineStaysWithinItsBound()
{
    Rig r;
    {
        scan::LineDetector d(r.port, QStringLiteral("ttyUSB0"));
        while (!d.done())
            d.step();
        QVERIFY(!d.found());
    }
    // A silent line asks all 31 numbers under each of 20 formats, within 40 s of fake sleep, and
    // the port ends up closed with Povt1 at 5.
    QCOMPARE(r.line.framesOf(0x11).size(), 20 * 31);
    QVERIFY2(r.clock.slept <= 40000, qPrintable(QString::number(r.clock.slept)));
    QVERIFY(!r.port.IsOpen());
    QCOMPARE(r.port.GetPovt1(), 5);
}

QTEST_GUILESS_MAIN(TestLineScanner)
#include "tst_linescanner.moc"
