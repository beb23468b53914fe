// The exchange object's port: errors while talking, status texts, opening (and the hint for a
// port without rights) and the waits, against the scripted line on a fake clock.

#include "ComPortRig.h"

#include <QtTest>

using namespace zelt::link;
using namespace zelt::test::comport;
using zelt::test::FakeClock;
using zelt::test::FakeReply;
using zelt::test::FakeSerialLine;
using zelt::test::RecordingMessenger;

class TestComPortPort : public QObject {
    Q_OBJECT
private slots:
    void portErrors_data();
    void portErrors();
    void unpluggedPortIsReported();
    void statusTexts_data();
    void statusTexts();
    void status256ClosesThePort();
    void openPort_data();
    void openPort();
    void openFailureAsksToClose();
    void portWithoutRightsSaysHowToGetThem();
    void waitMsAcrossMidnight();
    void waitMsSleepsAgainWhenWokenEarly();
};

void TestComPortPort::portErrors_data()
{
    QTest::addColumn<QString>("where");
    QTest::newRow("write") << "write";
    QTest::newRow("header read") << "header";
    QTest::newRow("body read") << "body";
}

// The same port error is injected at each of three points of a transaction: the write, the header
// read, and the body read after a good header.
void TestComPortPort::portErrors()
{
    QFETCH(QString, where);
    const QString reason = QStringLiteral("Input/output error");
    Rig r;
    r.port.PortSettings.PortName = QStringLiteral("ttyUSB0");
    bool lost = false;
    r.port.onPortLost = [&] { lost = true; };
    if (where == "write")
        r.line.writeError = reason;
    else if (where == "header")
        r.line.script.push_back(FakeReply::failure(reason));
    else // the header arrives, then the device is gone while the body is read
        r.line.script.push_back(FakeReply(ident()).failingOnRead(reason, 2));

    QCOMPARE(r.exchange(0, 0x11), Status::PortIoError);
    // A failing port is not retried. A write error leaves nothing recorded on the line, and a read
    // error leaves exactly the one frame that went out.
    QCOMPARE(r.line.written.size(), where == "write" ? 0 : 1); // no retry on a failing port
    QCOMPARE(r.port.LastPortError(), reason);
    const Message m = r.port.StatusMessage(0, Status::PortIoError);
    QCOMPARE(m.text, QStringLiteral("устройство 1 ttyUSB0 ошибка порта: ") + reason);
    QCOMPARE(m.caption, QStringLiteral("Ошибка"));
    QCOMPARE(m.icon, MsgIcon::Error);
    // An ordinary I/O error is returned to the caller without a message box and without
    // onPortLost; only an unplugged port, below, takes that path.
    QVERIFY(r.messenger.shown.isEmpty()); // the caller reports it
    QVERIFY(!lost);
}

void TestComPortPort::unpluggedPortIsReported()
{
    Rig r;
    int lost = 0;
    r.port.onPortLost = [&] { ++lost; };
    // An unplugged line makes the exchange object show kPortLost itself and call onPortLost
    // exactly once, while LastPortError keeps the system's reason.
    r.line.unplug(QStringLiteral("No such device"));
    QCOMPARE(r.exchange(0, 0x11), Status::PortIoError);
    QCOMPARE(r.messenger.texts(), QStringList{kPortLost});
    QCOMPARE(r.messenger.shown.first().caption, QStringLiteral("Ошибка"));
    QCOMPARE(r.messenger.shown.first().icon, MsgIcon::Error);
    QCOMPARE(lost, 1);
    QCOMPARE(r.port.LastPortError(), QStringLiteral("No such device"));
}

void TestComPortPort::statusTexts_data()
{
    QTest::addColumn<int>("devIndex");
    QTest::addColumn<QString>("portName");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");

    const QString w = QStringLiteral("Предупреждение");
    const QString e = QStringLiteral("Ошибка");
    QTest::newRow("not allowed") << 4 << "COM2" << 1 << "устройство 5 COM2 ошибка обмена 01" << w;
    QTest::newRow("exception 2") << 0 << "COM1" << 2 << "устройство 1 COM1 ошибка обмена 02" << w;
    // Exception codes are printed as two upper-case hex digits: 31 becomes "1F" and 200 becomes
    // "C8". The device number is devIndex + 1, so index 30 is device 31.
    QTest::newRow("exception 1F") << 0 << "COM1" << 31 << "устройство 1 COM1 ошибка обмена 1F" << w;
    QTest::newRow("exception C8") << 30 << "ttyUSB0" << 200 << "устройство 31 ttyUSB0 ошибка обмена C8" << w;
    // Exception 6 has its own text instead of the generic "ошибка обмена 06".
    QTest::newRow("busy") << 0 << "COM1" << 6 << "устройство 1 COM1 Идет запись базы данных. Ждите." << w;
    QTest::newRow("foreign") << 0 << "COM1" << 128 << "устройство 1 COM1 ошибка приема данных " << w;
    QTest::newRow("partial") << 2 << "/dev/pts/7" << 129 << "устройство 3 /dev/pts/7 тайм-аут приема данных" << w;
    QTest::newRow("no answer") << 0 << "COM1" << 130 << "устройство 1 COM1 не отвечает на запрос" << w;
    QTest::newRow("crc") << 0 << "COM1" << 131 << "устройство 1 COM1 ошибка контрольной суммы" << w;
    // Statuses from 132 up carry no device prefix. The text for 132 starts with a space, and 133
    // to 135 and 256 are errors rather than warnings.
    QTest::newRow("cannot open") << 3 << "COM4" << 132 << " невозможно открыть последовательный порт " << w;
    QTest::newRow("133") << 0 << "COM1" << 133 << "вероятно, порт не настроен" << e;
    QTest::newRow("134") << 0 << "COM1" << 134 << "сбой настройки порта при выключении прибора" << e;
    QTest::newRow("135") << 0 << "COM1" << 135 << "ошибка настройки порта" << e;
    QTest::newRow("not open") << 0 << "COM1" << 256 << "Не выбран COM-порт." << e;
}

void TestComPortPort::statusTexts()
{
    QFETCH(int, devIndex);
    QFETCH(QString, portName);
    QFETCH(int, status);
    QFETCH(QString, text);
    QFETCH(QString, caption);

    Rig r;
    r.port.PortSettings.PortName = portName;
    // ReportStatus shows exactly one OK-only box, with the same text StatusMessage builds;
    // ReportStatus with Ok shows nothing.
    r.port.ReportStatus(devIndex, status);
    QCOMPARE(r.messenger.shown.size(), 1);
    const Message &m = r.messenger.shown.first();
    QCOMPARE(m.text, text);
    QCOMPARE(m.caption, caption);
    QCOMPARE(m.icon, caption == QStringLiteral("Ошибка") ? MsgIcon::Error : MsgIcon::Warning);
    QCOMPARE(m.buttons, MsgButtons::Ok);
    QCOMPARE(r.port.StatusMessage(devIndex, status).text, text);

    r.messenger.clear();
    r.port.ReportStatus(devIndex, Status::Ok);
    QVERIFY(r.messenger.shown.isEmpty());
}

void TestComPortPort::status256ClosesThePort()
{
    Rig r;
    QVERIFY(r.port.IsOpen());
    // Reporting 256 (PortNotOpen) also closes the port, so the next exchange gives 256 again.
    r.port.ReportStatus(0, Status::PortNotOpen);
    QVERIFY(!r.port.IsOpen());
}

void TestComPortPort::openPort_data()
{
    QTest::addColumn<QString>("baud");
    QTest::addColumn<QString>("parity");
    QTest::addColumn<QString>("stop");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("result");

    QTest::newRow("defaults on a USB adapter") << "9600" << "N" << "2" << "ttyUSB0" << 0;
    QTest::newRow("pty path, 4800 odd 1") << "4800" << "O" << "1" << "/dev/pts/3" << 0;
    QTest::newRow("115200 even") << "115200" << "E" << "2" << "ttyS0" << 0;
    QTest::newRow("com3 lower case") << "19200" << "N" << "2" << "com3" << 0;
    // Speeds outside the accepted list, an empty or non-numeric speed, parity other than N/O/E,
    // and stop bits other than 1 or 2 all give -1 before the line is opened.
    QTest::newRow("baud 128000") << "128000" << "N" << "2" << "ttyUSB0" << -1;
    QTest::newRow("baud empty") << "" << "N" << "2" << "ttyUSB0" << -1;
    QTest::newRow("baud text") << "96OO" << "N" << "2" << "ttyUSB0" << -1;
    QTest::newRow("parity M") << "9600" << "M" << "2" << "ttyUSB0" << -1;
    QTest::newRow("parity empty") << "9600" << "" << "2" << "ttyUSB0" << -1;
    QTest::newRow("stop bits 0") << "9600" << "N" << "0" << "ttyUSB0" << -1;
    QTest::newRow("stop bits 3") << "9600" << "N" << "3" << "ttyUSB0" << -1;
}

void TestComPortPort::openPort()
{
    QFETCH(QString, baud);
    QFETCH(QString, parity);
    QFETCH(QString, stop);
    QFETCH(QString, name);
    QFETCH(int, result);

    Rig r;
    r.port.PortSettings = {baud, parity, stop, name};
    QCOMPARE(r.port.OpenPort(), result);
    QCOMPARE(r.port.IsOpen(), result == 0);
    QCOMPARE(r.line.opens, result == 0 ? 1 : 0); // a bad setting never reaches the port
    QVERIFY(r.messenger.shown.isEmpty());
    if (result == 0) {
        QCOMPARE(r.line.settings.portName, name);
        QCOMPARE(r.line.settings.baud, baud.toInt());
        QCOMPARE(r.line.settings.stopBits, stop.toInt());
        // Parity maps to the line's values: "O" to Odd, "E" to Even and "N" to None.
        const LineParity p = parity == "O" ? LineParity::Odd : parity == "E" ? LineParity::Even : LineParity::None;
        QCOMPARE(r.line.settings.parity, p);
    }

    // Without a name nothing is touched: an open port stays open, no open is tried.
    Rig keep;
    // An empty port name is rejected first, even with valid settings: -1, the open port stays
    // open, and neither open nor close reaches the line.
    keep.port.PortSettings = {baud, parity, stop, QString()};
    QCOMPARE(keep.port.OpenPort(), -1);
    QVERIFY(keep.port.IsOpen());
    QCOMPARE(keep.line.opens + keep.line.closes, 0);
}

void TestComPortPort::openFailureAsksToClose()
{
    Rig r;
    int lost = 0;
    r.port.onPortLost = [&] { ++lost; };
    r.port.PortSettings.PortName = QStringLiteral("ttyUSB9");
    // A failed open with an ordinary error shows kPortLost, calls onPortLost once and leaves the
    // port closed, so the exchange returns PortNotOpen.
    r.line.openError = QStringLiteral("No such file or directory");
    QCOMPARE(r.port.OpenPort(), -1);
    QVERIFY(!r.port.IsOpen());
    QCOMPARE(r.messenger.texts(), QStringList{kPortLost});
    QCOMPARE(r.messenger.shown.first().icon, MsgIcon::Error);
    QCOMPARE(lost, 1);
    QCOMPARE(r.port.LastPortError(), QStringLiteral("No such file or directory"));
    QCOMPARE(r.exchange(0, 0x11), Status::PortNotOpen);
}

// A port the user may not open is no broken hardware: the message tells the remedy and the
// program stays, so another port can be chosen.
void TestComPortPort::portWithoutRightsSaysHowToGetThem()
{
    const QString hint = QStringLiteral("нет доступа к порту: добавьте пользователя в группу dialout и войдите заново");
    Rig r;
    int lost = 0;
    r.port.onPortLost = [&] { ++lost; };
    r.port.PortSettings.PortName = QStringLiteral("ttyS0");
    r.line.openError = QStringLiteral("Permission denied");
    // denied marks the failure as missing rights. The hint replaces the system's reason in both
    // the message and LastPortError, and onPortLost is not called.
    r.line.denied = true;
    QCOMPARE(r.port.OpenPort(), -1);
    QCOMPARE(r.messenger.texts(), QStringList{hint});
    QCOMPARE(r.messenger.shown.first().caption, QStringLiteral("Ошибка"));
    QCOMPARE(lost, 0);
    QCOMPARE(r.port.LastPortError(), hint); // what zelt-cli prints after the port's name
    QCOMPARE(r.exchange(0, 0x11), Status::PortNotOpen);
}

void TestComPortPort::waitMsAcrossMidnight()
{
    Rig r;
    // The clock starts 100 ms before midnight, where msecsSinceMidnight wraps to 0. A 300 ms wait
    // must end at about 200 after the wrap and must not read the wrap as time running backwards or
    // as an endless wait.
    r.clock.now = 24LL * 3600 * 1000 - 100; // 23:59:59.900
    r.port.WaitMs(300);
    QVERIFY2(r.clock.now >= 200 && r.clock.now < 1000, qPrintable(QString::number(r.clock.now)));
    QVERIFY(r.clock.slept >= 300 && r.clock.slept < 1000);
}

// A clock whose sleeps end early (as a timer may under load): the wait must still last.
class EarlyClock final : public IClock {
public:
    // This clock sleeps only half of what was asked, at least 1 ms, so each early wake-up leaves
    // part of the wait still to go.
    qint64 now = 1000;
    int sleeps = 0;
    qint64 msecsSinceMidnight() override { return now; }
    QDateTime localNow() override { return {}; }
    void sleepMs(int ms) override
    {
        ++sleeps;
        now += ms > 1 ? ms / 2 : 1;
    }
};

void TestComPortPort::waitMsSleepsAgainWhenWokenEarly()
{
    EarlyClock clock;
    FakeClock unused;
    FakeSerialLine line(unused);
    RecordingMessenger messenger;
    TComPortClass port(line, clock, messenger);
    // If each sleep asks for the rest of the wait, the halving runs 1500, 750, 375, 187, 94, 47,
    // 23, 12, 6, 3, 1, 1, 1 ms: 13 sleeps that take the clock from 1000 to 4000.
    port.WaitMs(3000);
    QVERIFY(clock.now >= 4000);
    QVERIFY2(clock.sleeps <= 13, "each sleep asks for the rest of the wait");
}

QTEST_GUILESS_MAIN(TestComPortPort)
#include "tst_comportport.moc"
