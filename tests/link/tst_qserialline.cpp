// The QSerialPort line on a real pseudo-terminal: the test plays the device on the master
// side. Time-outs here are generous; the figures of the line are measured by bench/.

#include "Clock.h"
#include "Comportclass.h"
#include "QSerialLine.h"
#include "RecordingMessenger.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

using namespace zelt::link;

namespace {

// The device end of a pseudo-terminal.
class Pty {
public:
    Pty()
    {
        int slave = -1;
        char name[256] = {};
        if (openpty(&master_, &slave, name, nullptr, nullptr) == 0) {
            path_ = QString::fromLocal8Bit(name);
            ::close(slave); // the line under test opens it by name
        }
    }
    ~Pty() { hangUp(); }
    Pty(const Pty &) = delete;
    Pty &operator=(const Pty &) = delete;

    QString path() const { return path_; }
    void send(const QByteArray &b) { QCOMPARE(::write(master_, b.constData(), b.size()), ssize_t(b.size())); }
    // Whatever the line wrote, waiting up to ms for the first byte.
    QByteArray receive(int ms = 2000)
    {
        QByteArray out;
        pollfd p{master_, POLLIN, 0};
        while (::poll(&p, 1, out.isEmpty() ? ms : 50) > 0) {
            char buf[512];
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0)
                break;
            out.append(buf, static_cast<int>(n));
        }
        return out;
    }
    void hangUp()
    {
        if (master_ >= 0)
            ::close(master_);
        master_ = -1;
    }

private:
    int master_ = -1;
    QString path_;
};

LineSettings on(const Pty &pty)
{
    LineSettings s;
    s.portName = pty.path();
    s.baud = 115200;
    s.stopBits = 2;
    return s;
}

} // namespace

class TestQSerialLine : public QObject {
    Q_OBJECT

private slots:
    void writesAndReadsAFrame();
    void readStopsAtCountAndKeepsTheRest();
    void readWaitsForLateBytesWithoutBlocking();
    void readEndsAfterAGapOrNothing();
    void purgeDiscardsWhatArrived();
    void secondOpenOfTheSamePortFails();
    void missingPortFailsWithAReason();
    void hangUpBecomesAPortError();
    void blockWriteIsNotCutByTheNextRequest();
    void realClockSleepsAtLeastTheTime();
};

void TestQSerialLine::writesAndReadsAFrame()
{
    Pty pty;
    QSerialLine line;
    QString why;
    QVERIFY2(line.open(on(pty), &why), qPrintable(why)); // DTR/RTS refused by a pty: not an error
    QVERIFY(line.isOpen());
    const std::uint8_t frame[] = {0x01, 0x11, 0xC0, 0x2C};
    QVERIFY(line.write(frame, 4, &why));
    QCOMPARE(pty.receive().toHex(' '), QByteArray("01 11 c0 2c"));
    pty.send(QByteArray("\x01\x11\x08", 3));
    std::uint8_t buf[8] = {};
    QCOMPARE(line.read(buf, 3, &why), 3);
    QCOMPARE(buf[2], std::uint8_t(0x08));
    line.close();
    QVERIFY(!line.isOpen());
}

void TestQSerialLine::readStopsAtCountAndKeepsTheRest()
{
    Pty pty;
    QSerialLine line;
    QString why;
    QVERIFY(line.open(on(pty), &why));
    pty.send("ABCDEFG");
    std::uint8_t buf[8] = {};
    QElapsedTimer t;
    t.start();
    QCOMPARE(line.read(buf, 3, &why), 3);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(buf), 3), QByteArray("ABC"));
    QCOMPARE(line.read(buf, 4, &why), 4);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(buf), 4), QByteArray("DEFG"));
    QVERIFY2(t.elapsed() < 1000, "a complete read does not wait for a time-out");
}

void TestQSerialLine::readWaitsForLateBytesWithoutBlocking()
{
    Pty pty;
    QSerialLine line;
    QString why;
    QVERIFY(line.open(on(pty), &why));
    // The "device" answers from a timer: it can only run if the read keeps the loop turning.
    QTimer::singleShot(150, [&] { pty.send("12"); });
    QTimer::singleShot(200, [&] { pty.send("345"); });
    std::uint8_t buf[8] = {};
    QCOMPARE(line.read(buf, 5, &why), 5);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(buf), 5), QByteArray("12345"));
}

void TestQSerialLine::readEndsAfterAGapOrNothing()
{
    Pty pty;
    QSerialLine line;
    QString why;
    QVERIFY(line.open(on(pty), &why));
    std::uint8_t buf[16] = {};
    QElapsedTimer t;
    t.start();
    QCOMPARE(line.read(buf, 2, &why), 0); // silence: the total time-out, 1200 ms
    QVERIFY(t.elapsed() >= 1150);

    pty.send("xy");
    t.restart();
    QCOMPARE(line.read(buf, 10, &why), 2);
    // The gap rule ends the read long before the 2000 ms total time-out.
    QVERIFY2(t.elapsed() < 1500, qPrintable(QString::number(t.elapsed())));
}

void TestQSerialLine::purgeDiscardsWhatArrived()
{
    Pty pty;
    QSerialLine line;
    QString why;
    QVERIFY(line.open(on(pty), &why));
    pty.send("stale");
    QTest::qWait(100);
    QVERIFY(line.purge(&why));
    pty.send("ok");
    std::uint8_t buf[8] = {};
    QCOMPARE(line.read(buf, 2, &why), 2);
    QCOMPARE(QByteArray(reinterpret_cast<char *>(buf), 2), QByteArray("ok"));
}

void TestQSerialLine::secondOpenOfTheSamePortFails()
{
    Pty pty;
    QSerialLine first;
    QSerialLine second;
    QString why;
    QVERIFY(first.open(on(pty), &why));
    QVERIFY(!second.open(on(pty), &why));
    QVERIFY(!why.isEmpty());
    QVERIFY(!second.isOpen());
}

void TestQSerialLine::missingPortFailsWithAReason()
{
    QSerialLine line;
    QString why;
    LineSettings s;
    s.portName = QStringLiteral("/dev/zelt-no-such-port");
    QVERIFY(!line.open(s, &why));
    QVERIFY(!why.isEmpty());
    std::uint8_t b[1] = {0};
    QCOMPARE(line.read(b, 1, &why), -1);
    QVERIFY(!line.write(b, 1, &why));
}

void TestQSerialLine::hangUpBecomesAPortError()
{
    Pty pty;
    QSerialLine line;
    RealClock clock;
    zelt::test::RecordingMessenger messenger;
    TComPortClass port(line, clock, messenger);
    port.PortSettings.PortName = pty.path();
    port.PortSettings.Baud = QStringLiteral("115200");
    port.SetTxDelay(0);
    QCOMPARE(port.OpenPort(), 0);

    // The device end vanishes while the reply is awaited.
    QTimer::singleShot(100, [&] { pty.hangUp(); });
    ReplyBuffer reply{};
    QCOMPARE(port.Exchange(0, 0x11, {}, reply), Status::PortIoError);
    QVERIFY(!port.LastPortError().isEmpty());
    QVERIFY(port.StatusMessage(0, Status::PortIoError).text.contains(port.LastPortError()));
    QVERIFY(messenger.shown.isEmpty());

    // The next transaction finds the port gone before it writes anything.
    bool lost = false;
    port.onPortLost = [&] { lost = true; };
    QCOMPARE(port.Exchange(0, 0x11, {}, reply), Status::PortIoError);
    QVERIFY(lost);
}

// A block write (no reply awaited) followed at once by the next request: the next request's
// purge must not take back the frame that was just written.
void TestQSerialLine::blockWriteIsNotCutByTheNextRequest()
{
    Pty pty;
    QSerialLine line;
    RealClock clock;
    zelt::test::RecordingMessenger messenger;
    TComPortClass port(line, clock, messenger);
    port.PortSettings.PortName = pty.path();
    port.PortSettings.Baud = QStringLiteral("115200");
    port.SetTxDelay(0);
    port.SetPovt1(1);
    port.SetAnswerTimeout(30); // nobody answers the identify: give up soon
    QCOMPARE(port.OpenPort(), 0);

    std::array<std::uint8_t, 97> units{};
    units.fill('A');
    units[0] = 0x23;
    std::array<std::uint8_t, 260> frame45{};
    std::array<std::uint8_t, 260> frame11{};
    int length45 = 0;
    int length11 = 0;
    QVERIFY(port.BuildFrame(0, 0x45, units, frame45, length45));
    QVERIFY(port.BuildFrame(0, 0x11, {}, frame11, length11));
    const QByteArray pair = QByteArray(reinterpret_cast<const char *>(frame45.data()), length45)
                            + QByteArray(reinterpret_cast<const char *>(frame11.data()), length11);

    constexpr int kRounds = 10;
    ReplyBuffer reply{};
    for (int i = 0; i < kRounds; ++i) {
        QCOMPARE(port.Exchange(0, 0x45, units, reply), Status::Ok);
        QCOMPARE(port.Exchange(0, 0x11, {}, reply), Status::NoAnswer);
    }
    QCOMPARE(pty.receive().toHex(' '), pair.repeated(kRounds).toHex(' '));
}

void TestQSerialLine::realClockSleepsAtLeastTheTime()
{
    RealClock clock;
    QElapsedTimer t;
    t.start();
    clock.sleepMs(50);
    QVERIFY(t.elapsed() >= 49);
}

QTEST_GUILESS_MAIN(TestQSerialLine)
#include "tst_qserialline.moc"
