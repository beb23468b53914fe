// The line behind a TCP serial server, against a server in this process: names, an exchange,
// a refused connection and a connection dropped in the middle of a reply.

#include "Clock.h"
#include "Comportclass.h"
#include "FakeSerialLine.h"
#include "NamedLine.h"
#include "RecordingMessenger.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <functional>

using namespace zelt;
using namespace zelt::test;

namespace {

// The far end of the connection: hands every chunk of bytes to answer().
class FarEnd : public QObject {
public:
    // Called with the socket and each chunk as it arrives; when it is unset the bytes are only
    // recorded.
    std::function<void(QTcpSocket &, const QByteArray &)> answer;
    // Bytes from every connection, joined in arrival order, so a test can count request frames by
    // total size.
    QByteArray received;
    // Counts accepted connections, so a reconnect after a drop shows up as a second one.
    int connections = 0;

    FarEnd()
    {
        // Port 0 lets the system choose a free loopback port; name() reads back the one chosen.
        server.listen(QHostAddress::LocalHost, 0);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            // The loop takes every pending connection, because a single newConnection signal can
            // stand for more than one.
            while (QTcpSocket *s = server.nextPendingConnection()) {
                ++connections;
                // The closure keeps the raw socket pointer; Qt makes each socket from
                // nextPendingConnection a child of the server, so it lives as long as the FarEnd.
                connect(s, &QTcpSocket::readyRead, this, [this, s] {
                    const QByteArray b = s->readAll();
                    received += b;
                    if (answer)
                        answer(*s, b);
                });
            }
        });
    }
    QString name() const { return QStringLiteral("tcp://127.0.0.1:%1").arg(server.serverPort()); }

    QTcpServer server;
};

QByteArray identify(int number)
{
    // Eleven bytes plus a two-byte CRC, which makes the 13 bytes the exchange test compares with
    // the reply buffer.
    return FakeSerialLine::withCrc(FakeSerialLine::bytes({number, 0x11, 8, 1, 2, 0, 0, 0, 0, 0, 0}));
}

// Members are built in declaration order, so line, clock and msg already exist when port takes
// them by reference.
struct Link {
    link::NamedLine line;
    link::RealClock clock;
    RecordingMessenger msg;
    link::TComPortClass port{line, clock, msg};
    // Set only through onPortLost, so a test can show that a failure did not report the port as
    // lost.
    bool lost = false;
    explicit Link(const QString &name)
    {
        port.PortSettings.PortName = name;
        port.onPortLost = [this] { lost = true; };
    }
};

} // namespace

class TestTcpLine : public QObject {
    Q_OBJECT
private slots:
    void names_data();
    void names();
    void exchangeAndTimeOutAsOnASerialLine();
    void refusedConnectionIsAPortErrorOfTheTransaction();
    void droppedConnectionFailsTheReadAndTheNextOneReconnects();
};

void TestTcpLine::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    // Invalid rows carry an empty host and port 0, which names() never compares.
    auto row = [](const char *tag, const char *name, bool valid, const char *host, int port) {
        QTest::newRow(tag) << QString::fromLatin1(name) << valid << QString::fromLatin1(host) << port;
    };
    row("ip", "tcp://127.0.0.1:4001", true, "127.0.0.1", 4001);
    // Spaces around the name and an upper-case scheme are accepted.
    row("name, any case", " TCP://moxa-3.local:950 ", true, "moxa-3.local", 950);
    // The brackets around an IPv6 address are not part of the returned host.
    row("ipv6", "tcp://[::1]:5000", true, "::1", 5000);
    row("no port", "tcp://127.0.0.1", false, "", 0);
    row("no host", "tcp://:4001", false, "", 0);
    // Only ports from 1 to 65535 pass, so 0 and 70000 are both refused.
    row("port 0", "tcp://host:0", false, "", 0);
    row("port too big", "tcp://host:70000", false, "", 0);
    row("a path", "tcp://host:4001/x", false, "", 0);
    row("a user", "tcp://me@host:4001", false, "", 0);
    row("serial port", "/dev/ttyUSB0", false, "", 0);
}

void TestTcpLine::names()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QFETCH(QString, host);
    QFETCH(int, port);
    QString gotHost;
    quint16 gotPort = 0;
    // parseName reports validity and writes host and port through the pointers; they are compared
    // only when the name is valid.
    QCOMPARE(link::TcpLine::parseName(name, &gotHost, &gotPort), valid);
    QCOMPARE(link::TcpLine::isTcpName(name), name.trimmed().startsWith(QStringLiteral("tcp://"), Qt::CaseInsensitive));
    if (valid) {
        QCOMPARE(gotHost, host);
        QCOMPARE(int(gotPort), port);
    }
}

void TestTcpLine::exchangeAndTimeOutAsOnASerialLine()
{
    FarEnd far;
    far.answer = [](QTcpSocket &s, const QByteArray &req) {
        // Answers only the four-byte request to number 1: address, function and two CRC bytes.
        if (req.size() == 4 && req.at(0) == 1)
            s.write(identify(1));
    };
    Link l(far.name());
    QCOMPARE(l.port.OpenPort(), 0);
    link::ReplyBuffer reply{};
    // Index 0 addresses device 1, as the 0x01 at the start of the received frame shows.
    QCOMPARE(l.port.Exchange(0, 0x11, {}, reply), 0);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(reply.data()), 13), identify(1));
    QCOMPARE(far.received, FakeSerialLine::bytes({0x01, 0x11, 0xC0, 0x2C}));

    // Number 2 is silent: the usual header attempts, each given up after the answer time-out.
    l.port.SetPovt1(2);
    l.port.SetAnswerTimeout(50);
    QCOMPARE(l.port.Exchange(1, 0x11, {}, reply), link::Status::NoAnswer);
    // The first request plus two header attempts of four bytes each for number 2, following
    // SetPovt1(2), all on the same connection.
    QCOMPARE(far.received.size(), 4 + 2 * 4);
    QCOMPARE(far.connections, 1);
    QVERIFY(l.msg.shown.isEmpty());
}

void TestTcpLine::refusedConnectionIsAPortErrorOfTheTransaction()
{
    quint16 unused = 0;
    {
        // Listening and then closing the probe gives a port that has just been free and now has no
        // listener, so a connection to it is refused.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        unused = probe.serverPort();
    }
    Link l(QStringLiteral("tcp://127.0.0.1:%1").arg(unused));
    QCOMPARE(l.port.OpenPort(), 0); // nothing is connected while a dialog is confirmed
    link::ReplyBuffer reply{};
    // The refusal comes out of Exchange, at the moment the connection is made.
    QCOMPARE(l.port.Exchange(0, 0x11, {}, reply), link::Status::PortIoError);
    // Index 0 is written as device 1, followed by the address.
    const QString text = l.port.StatusMessage(0, link::Status::PortIoError).text;
    QVERIFY2(text.startsWith(QStringLiteral("устройство 1 tcp://127.0.0.1:%1 ошибка порта: ").arg(unused)), qPrintable(text));
    QVERIFY2(text.contains(QString::number(unused)), qPrintable(text));
    QVERIFY(l.msg.shown.isEmpty());
    QVERIFY(!l.lost); // the program is not asked to close
}

void TestTcpLine::droppedConnectionFailsTheReadAndTheNextOneReconnects()
{
    FarEnd far;
    int requests = 0;
    far.answer = [&](QTcpSocket &s, const QByteArray &) {
        if (++requests == 1) {
            // The header of a module block, then the server goes.
            s.write(FakeSerialLine::bytes({1, 0x44, 230}));
            // Flush before abort, so the three header bytes go out before the connection is reset.
            s.flush();
            s.abort();
        } else {
            s.write(identify(1));
        }
    };
    Link l(far.name());
    QCOMPARE(l.port.OpenPort(), 0);
    link::ReplyBuffer reply{};
    const std::uint8_t block[] = {1};
    // A reply cut off after its header counts as a port error, not as a missing answer.
    QCOMPARE(l.port.Exchange(0, 0x44, block, reply), link::Status::PortIoError);
    QVERIFY2(!l.port.LastPortError().isEmpty(), "the reason is kept for the message");
    QVERIFY(l.msg.shown.isEmpty());
    QVERIFY(!l.lost);

    // The next exchange connects again, so the far end sees a second connection.
    QCOMPARE(l.port.Exchange(0, 0x11, {}, reply), 0);
    QCOMPARE(far.connections, 2);
}

// No widgets are needed, but the event loop still drives the sockets.
QTEST_GUILESS_MAIN(TestTcpLine)
#include "tst_tcpline.moc"
