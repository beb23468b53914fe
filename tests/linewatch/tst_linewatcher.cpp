// Watching a line on the fake line: state changes and link events become journal rows (a
// table of cases), a silent device gets one attempt per cycle and after three silent cycles
// one every 30 s, the main window's reads are journalled too.

#include "FakeDevice.h"
#include "LineWatcher.h"
#include "RecordingMessenger.h"

#include <QSignalSpy>
#include <QTest>

using namespace zelt;
using zelt::history::EventKind;
using zelt::history::JournalEvent;
using zelt::history::Severity;
using zelt::test::FakeClock;
using zelt::test::FakeDevice;
using zelt::test::FakeReply;
using zelt::test::FakeSerialLine;

namespace {

// Builds the whole stack on a fake clock: fake line, port, queue, then the watcher. The members
// are declared in that order so each one is built after the member it takes. Every cycle's journal
// rows collect in events.
struct Rig {
    FakeClock clock;
    FakeSerialLine line{clock};
    test::RecordingMessenger msg;
    link::TComPortClass port{line, clock, msg};
    linequeue::LineQueue queue{port};
    linewatch::LineWatcher watcher{queue};
    std::vector<FakeDevice> devices;
    // The only time the watcher sees, through SetNow. Tests move it by hand, so row times and the
    // 30 s rest follow the test, not the wall clock; overviewTexts expects "с 10:42:13" from this
    // value.
    QDateTime now = QDateTime(QDate(2026, 12, 13), QTime(10, 42, 13));
    std::vector<JournalEvent> events;
    // When set, every request goes unanswered, which drives the silent and back cases.
    bool silentAll = false;

    Rig()
    {
        line.forceOpen();
        // Routes each request by its first byte to the device with that number; an empty request
        // or an unknown number gets silence.
        line.responder = [this](const QByteArray &req) -> FakeReply {
            if (silentAll)
                return FakeReply::silent();
            for (const FakeDevice &d : devices)
                if (req.size() > 0 && quint8(req.at(0)) == d.number)
                    return d.respond(req);
            return FakeReply::silent();
        };
        watcher.SetNow([this] { return now; });
        watcher.SetLineName(QStringLiteral("ttyUSB0"));
        // Appends the rows of each harvested cycle; tests clear the list after the first cycle so
        // only rows from the change remain.
        QObject::connect(&watcher, &linewatch::LineWatcher::Harvest, [this](const linewatch::CycleData &c) {
            events.insert(events.end(), c.events.begin(), c.events.end());
        });
    }
    // Adds a device with a module in slot 1 only; the returned reference lets the caller set its
    // state or value.
    FakeDevice &add(int number)
    {
        FakeDevice d;
        d.number = number;
        d.types = {1, 0, 0, 0, 0, 0, 0, 0};
        devices.push_back(d);
        return devices.back();
    }
    // Waits for n cycles beyond the count at the call, up to 20 s, and returns false on timeout so
    // callers can wrap it in QVERIFY.
    bool cycles(int n)
    {
        const int target = watcher.Cycles() + n;
        return QTest::qWaitFor([&] { return watcher.Cycles() >= target; }, 20000);
    }
    // Counts written frames whose first byte is the given number, i.e. the attempts made to that
    // device.
    int framesTo(int number) const
    {
        int n = 0;
        for (const QByteArray &f : line.written)
            n += quint8(f.at(0)) == number ? 1 : 0;
        return n;
    }
};

} // namespace

class TstLineWatcher : public QObject {
    Q_OBJECT

private slots:
    void changesBecomeJournalRows();
    void silentDeviceBacksOff();
    void overviewTexts();
    void mainWindowReadsAreJournalled();
};

void TstLineWatcher::changesBecomeJournalRows()
{
    struct Case {
        const char *name;
        quint8 before, after;  // state byte of every input
        // The change made after the first cycle; kind names the row that must then appear.
        int change;            // 0: states; 1: device silent then back; 2: port lost
        EventKind kind;
        Severity severity;
        QString oldState, newState;
    };
    const Case cases[] = {
        {"norm -> alarm", 0x00, 0x02, 0, EventKind::State, Severity::Alarm, "норма", "H(L-H)"},
        {"alarm -> norm", 0x02, 0x00, 0, EventKind::State, Severity::Information, "H(L-H)", "норма"},
        {"norm -> warning", 0x00, 0x03, 0, EventKind::State, Severity::Warning, "норма", "L(L-LL)"},
        {"norm -> break", 0x00, 0x40, 0, EventKind::State, Severity::Alarm, "норма", "о"},
        {"device silent", 0x00, 0x00, 1, EventKind::DeviceSilent, Severity::Link, "отвечает", "нет ответа"},
        {"device back", 0x00, 0x00, 1, EventKind::DeviceBack, Severity::Link, "нет ответа", "отвечает"},
        {"port lost", 0x00, 0x00, 2, EventKind::PortLost, Severity::Link, "", "порт потерян"},
    };
    for (const Case &c : cases) {
        // A fresh rig for each case, so no state carries over from the previous one.
        Rig r;
        r.add(1).state = c.before;
        r.watcher.SetDevices({1});
        r.watcher.Start();
        QVERIFY2(r.cycles(1), c.name);
        // The first cycle sets the baseline; its rows are dropped.
        r.events.clear();
        r.now = r.now.addSecs(1);
        if (c.change == 0)
            r.devices[0].state = c.after;
        else if (c.change == 1)
            r.silentAll = true;
        else
            r.line.unplug();
        // With the port unplugged, the test waits up to 10 s for any row rather than counting
        // cycles.
        if (c.change == 2) {
            QVERIFY2(QTest::qWaitFor([&] { return !r.events.empty(); }, 10000), c.name);
        } else {
            QVERIFY2(r.cycles(2), c.name);
        }
        // The device first falls silent as in the previous case, then answers again for two more
        // cycles, and the DeviceBack row is searched for after that.
        if (c.kind == EventKind::DeviceBack) {
            r.silentAll = false;
            r.now = r.now.addSecs(1);
            QVERIFY2(r.cycles(2), c.name);
        }
        const auto it = std::find_if(r.events.begin(), r.events.end(), [&](const JournalEvent &e) { return e.kind == c.kind; });
        QVERIFY2(it != r.events.end(), c.name);
        QCOMPARE(it->severity, c.severity);
        QCOMPARE(it->oldState, c.oldState);
        QCOMPARE(it->newState, c.newState);
        QCOMPARE(it->line, QStringLiteral("ttyUSB0"));
        if (c.kind == EventKind::State) {
            // One row per input of the module, with tag, unit and value.
            QCOMPARE(std::count_if(r.events.begin(), r.events.end(), [](const JournalEvent &e) { return e.kind == EventKind::State; }), 6);
            QCOMPARE(it->device, 1);
            QCOMPARE(it->module, 1);
            QCOMPARE(it->tag, QStringLiteral("TAG11"));
            QCOMPARE(it->unit, QStringLiteral("КПа"));
            // A break (0x40) carries no value text; other states show the fake's reading.
            QCOMPARE(it->valueText, c.after == 0x40 ? QString() : QStringLiteral("12.34"));
            QCOMPARE(it->timeRead, r.now);
        }
        if (c.kind == EventKind::State && c.after == 0x02) {
            QCOMPARE(it->condition, QStringLiteral("уставка 2, выше"));
            QVERIFY(!std::isnan(it->setpoint));
        }
        r.watcher.Stop();
    }
}

// Five cycles 1 s apart: device 2 gets one frame in each of the first three only. After now jumps
// 30 s, two cycles add exactly one more frame.
void TstLineWatcher::silentDeviceBacksOff()
{
    Rig r;
    r.add(1);
    r.watcher.SetDevices({1, 2}); // 2 never answers
    r.watcher.Start();
    for (int i = 0; i < 5; ++i) {
        QVERIFY(r.cycles(1));
        r.now = r.now.addSecs(1);
    }
    // One attempt in each of the first three cycles, then rest for 30 s.
    QCOMPARE(r.framesTo(2), 3);
    QCOMPARE(r.watcher.Device(2)->link, linewatch::LinkState::Silent);
    r.now = r.now.addSecs(30);
    QVERIFY(r.cycles(2));
    QCOMPARE(r.framesTo(2), 4);
    // Its silence was journalled once.
    QCOMPARE(std::count_if(r.events.begin(), r.events.end(), [](const JournalEvent &e) { return e.kind == EventKind::DeviceSilent; }), 1);
}

// Modules in slots 1 and 6 map to cells 0 and 5, and both show Alarm from state 0x02. The padded
// value "   89,3 " appears trimmed in the out-of-norm text.
void TstLineWatcher::overviewTexts()
{
    Rig r;
    FakeDevice &d = r.add(1);
    d.types = {1, 0, 0, 0, 0, 1, 0, 0};
    d.state = 0x02;
    d.value = "   89,3 ";
    r.watcher.SetDevices({1, 2});
    r.watcher.Start();
    QVERIFY(r.cycles(1));
    const linewatch::DeviceWatch *w = r.watcher.Device(1);
    QCOMPARE(w->kindText(), QStringLiteral("ZELT-3"));
    QCOMPARE(w->linkText(), QStringLiteral("отвечает"));
    QCOMPARE(w->moduleCell(0), linewatch::Cell::Alarm);
    QCOMPARE(w->moduleCell(1), linewatch::Cell::Empty);
    QCOMPARE(w->moduleCell(5), linewatch::Cell::Alarm);
    QCOMPARE(w->outOfNorm().front(), QStringLiteral("TAG11: H(L-H), 89,3 КПа"));
    // Device 2 has been silent since the rig's start time, which the link text shows.
    QCOMPARE(r.watcher.Device(2)->linkText(), QStringLiteral("нет ответа с 10:42:13"));
    // Both halves were read: slots 1 and 6 hold modules.
    QCOMPARE(r.line.framesOf(0x47).size(), 2);
}

// Reads made by the main window go through TakeRead. The first image, all in norm, gives no row.
// Setting Sost[2] gives one row for input 3, since the index is zero-based. A reported failure
// then appends a DeviceSilent row.
void TstLineWatcher::mainWindowReadsAreJournalled()
{
    Rig r;
    db::TProgZELTClass image;
    image.TipPribor = db::IdentifiedZelt;
    image.TipModul = {1, 0, 0, 0, 0, 0, 0, 0};
    r.watcher.TakeRead(4, image, r.now);
    QVERIFY(r.events.empty()); // all in norm
    image.Sost[2] = 0x06;
    r.watcher.TakeRead(4, image, r.now.addSecs(3));
    QCOMPARE(r.events.size(), size_t(1));
    QCOMPARE(r.events.front().device, 4);
    QCOMPARE(r.events.front().input, 3);
    QCOMPARE(r.events.front().newState, QStringLiteral("HH(H-HH)"));
    r.watcher.TakeFailure(4, link::Status::NoAnswer, r.now.addSecs(6));
    QCOMPARE(r.events.back().kind, EventKind::DeviceSilent);
}

QTEST_GUILESS_MAIN(TstLineWatcher)
#include "tst_linewatcher.moc"
