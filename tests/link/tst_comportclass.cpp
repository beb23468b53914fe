// The exchange object against the scripted line on a fake clock: frames on the wire, retries
// and their statuses, reply lengths, the drain before a purge or close.

#include "ComPortRig.h"
#include "FrameMeaning.h"

#include <QtTest>

using namespace zelt::link;
using namespace zelt::test::comport;
using zelt::test::Chunk;
using zelt::test::FakeClock;
using zelt::test::FakeReply;
using zelt::test::FakeSerialLine;
using zelt::test::RecordingMessenger;

Q_DECLARE_METATYPE(zelt::test::Chunk)

class TestComPortClass : public QObject {
    Q_OBJECT

private slots:
    void frameOnTheWire_data();
    void frameOnTheWire();
    void crcOfAbc();
    void timeBroadcast();
    void blockWriteDoesNotWaitForAReply();
    void refusedRequestsPutNothingOnTheLine();
    void retriesAndStatuses_data();
    void retriesAndStatuses();
    void lateReplyIsTakenOffBeforeTheRepeat();
    void retriesRecover_data();
    void retriesRecover();
    void secondAnswerIsTakenOffBeforeTheNextRequest();
    void exceptionCrcDoesNotSpoilTheNextReply();
    void replyLengths_data();
    void replyLengths();
    void replyOfAnotherLengthThanAskedFails_data();
    void replyOfAnotherLengthThanAskedFails();
    void frameLeavesBeforePurgeOrClose();
};

void TestComPortClass::frameOnTheWire_data()
{
    QTest::addColumn<int>("devIndex");
    QTest::addColumn<int>("func");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("identify") << 0 << 0x11 << QByteArray() << B({0x01, 0x11, 0xC0, 0x2C});
    QTest::newRow("unit list") << 0 << 0x44 << B({0x23}) << B({0x01, 0x44, 0x23, 0x52, 0xD9});
    QTest::newRow("values") << 0 << 0x47 << B({0x00, 0x18}) << B({0x01, 0x47, 0x00, 0x18, 0xB1, 0xC7});
    QTest::newRow("confirm") << 1 << 0x0E << QByteArray() << B({0x02, 0x0E, 0x81, 0x14});
    QTest::newRow("time, no payload") << 2 << 0x46 << QByteArray() << C({0x03, 0x46});
    const QByteArray block(255, '\x5A');
    QTest::newRow("longest") << 30 << 0x45 << block << FakeSerialLine::withCrc(B({0x1F, 0x45}) + block);
}

void TestComPortClass::frameOnTheWire()
{
    QFETCH(int, devIndex);
    QFETCH(int, func);
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, frame);
    Rig r;
    r.exchange(devIndex, func, payload);
    QCOMPARE(r.line.written.value(0).toHex(' '), frame.toHex(' '));
}

void TestComPortClass::crcOfAbc()
{
    const std::uint8_t abc[] = {'a', 'b', 'c'};
    QCOMPARE(TComPortClass::Crc16(3, abc), std::uint16_t(0x5749));
}

void TestComPortClass::timeBroadcast()
{
    Rig r;
    r.clock.date = QDateTime(QDate(2026, 3, 7), QTime(21, 45, 59));
    QCOMPARE(r.exchange(4, 0x46, B({0xEE, 0xEE, 0xEE, 0xEE, 0xEE})), Status::Ok);
    // Broadcast address, second, minute, hour, day, month; the caller's bytes are not sent.
    QCOMPARE(r.line.written.value(0).toHex(' '), C({0x00, 0x46, 59, 45, 21, 7, 3}).toHex(' '));
    QCOMPARE(r.line.reads, 0);
}

void TestComPortClass::blockWriteDoesNotWaitForAReply()
{
    Rig r;
    r.line.script.push_back(C({0x01, 0x45, 0x00})); // a device that answers anyway
    QCOMPARE(r.exchange(0, 0x45, QByteArray(230, '\0')), Status::Ok);
    QCOMPARE(r.line.reads, 0);
    QCOMPARE(r.clock.slept, qint64(25)); // the transmit delay, nothing more
    QCOMPARE(r.line.pending(), 5);       // left for the next transaction's purge

    r.line.script.push_back(ident());
    QCOMPARE(r.exchange(0, 0x11), Status::Ok);
    QCOMPARE(r.received(), ident());
}

void TestComPortClass::refusedRequestsPutNothingOnTheLine()
{
    Rig r;
    QCOMPARE(r.exchange(0, 0x10), Status::NotAllowed);
    QCOMPARE(r.exchange(0, 0x44, QByteArray(256, '\1')), Status::NotAllowed);
    r.port.ClosePort();
    QCOMPARE(r.exchange(0, 0x10), Status::NotAllowed);
    QCOMPARE(r.exchange(0, 0x11), Status::PortNotOpen);
    QVERIFY(r.line.written.isEmpty());
    QCOMPARE(r.line.purges, 0);
    QVERIFY(r.messenger.shown.isEmpty());
}

void TestComPortClass::retriesAndStatuses_data()
{
    QTest::addColumn<int>("func");
    QTest::addColumn<QList<QByteArray>>("script"); // one reply per attempt; empty = silent
    QTest::addColumn<int>("povt1");
    QTest::addColumn<int>("povt2");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("writes");
    QTest::addColumn<qint64>("fakeMs"); // -1: not checked

    const QByteArray none;
    const QByteArray g = ident();
    auto times = [](const QByteArray &b, int n) { return QList<QByteArray>(n, b); };

    // 5 x (25 delay + 1300 header time-out + 300 pause)
    QTest::newRow("silent device") << 0x11 << QList<QByteArray>() << 5 << 10 << 130 << 5 << qint64(8125);
    QTest::newRow("silent, one attempt") << 0x11 << QList<QByteArray>() << 1 << 10 << 130 << 1 << qint64(1625);
    // 2 bytes then 100 ms of silence
    QTest::newRow("short header") << 0x0E << times(B({0x01, 0x0E}), 5) << 5 << 10 << 129 << 5 << qint64(5 * 425);
    QTest::newRow("foreign function") << 0x11 << times(C({0x01, 0x44, 0x08, 1, 2, 3, 4, 5, 6, 7, 8}), 5) << 5 << 10
                                      << 128 << 5 << qint64(-1);
    QTest::newRow("exception code 0 is foreign") << 0x11 << times(C({0x01, 0x91, 0x00}), 5) << 5 << 10 << 128 << 5
                                                 << qint64(-1);
    QTest::newRow("bad CRC low") << 0x11 << times(flipped(g, 2), 10) << 5 << 10 << 131 << 10 << qint64(10 * 325);
    QTest::newRow("bad CRC high") << 0x11 << times(flipped(g, 1), 10) << 5 << 10 << 131 << 10 << qint64(-1);
    QTest::newRow("body missing") << 0x11 << times(g.left(3), 10) << 5 << 10 << 130 << 10 << qint64(-1);
    QTest::newRow("body partial") << 0x11 << times(g.left(7), 10) << 5 << 10 << 129 << 10 << qint64(-1);
    QTest::newRow("good after failures") << 0x11 << QList<QByteArray>{none, flipped(g, 1), B({1}), g} << 5 << 10 << 0
                                         << 4 << qint64(-1);

    // A good header gives back all header attempts: 4 silent, bad CRC, 4 silent, good.
    QList<QByteArray> reset = times(none, 4) << flipped(g, 1);
    reset << times(none, 4) << g;
    QTest::newRow("header counter reset by a good header") << 0x11 << reset << 5 << 10 << 0 << 10 << qint64(-1);

    // Body failures add up over the whole transaction, header failures in between or not.
    QList<QByteArray> mixed;
    for (int i = 0; i < 10; ++i)
        mixed << flipped(g, 1) << none;
    QTest::newRow("body counter never reset") << 0x11 << mixed << 5 << 10 << 131 << 19 << qint64(-1);
    QTest::newRow("body attempts from the setter") << 0x11 << times(flipped(g, 1), 3) << 5 << 3 << 131 << 3 << qint64(-1);

    // An exception reply ends the transaction at once: one write, no pause. Its CRC is taken
    // off the line unchecked; a device that leaves it out costs one inter-byte time-out.
    QTest::newRow("device busy") << 0x11 << QList<QByteArray>{B({0x01, 0x91, 0x06})} << 5 << 10 << 6 << 1 << qint64(125);
    QTest::newRow("illegal value") << 0x44 << QList<QByteArray>{C({0x01, 0xC4, 0x03})} << 5 << 10 << 3 << 1
                                   << qint64(25);
    QTest::newRow("exception FF") << 0x47 << QList<QByteArray>{C({0x01, 0xC7, 0xFF})} << 5 << 10 << 255 << 1
                                  << qint64(25);
}

void TestComPortClass::retriesAndStatuses()
{
    QFETCH(int, func);
    QFETCH(QList<QByteArray>, script);
    QFETCH(int, povt1);
    QFETCH(int, povt2);
    QFETCH(int, status);
    QFETCH(int, writes);
    QFETCH(qint64, fakeMs);

    Rig r;
    r.port.SetPovt1(povt1);
    r.port.SetPovt2(povt2);
    for (const QByteArray &b : script)
        r.line.script.push_back(b);
    const QByteArray payload = func == 0x44 ? B({1}) : func == 0x47 ? B({0, 24}) : QByteArray();

    QCOMPARE(r.exchange(0, func, payload), status);
    QCOMPARE(r.line.written.size(), writes);
    for (const QByteArray &w : r.line.written)
        QCOMPARE(w, r.line.written.first()); // every attempt repeats the same frame
    QCOMPARE(r.line.purges, 1);
    if (fakeMs >= 0)
        QCOMPARE(r.clock.slept, fakeMs);
    if (status > 0 && status < 128)
        QCOMPARE(r.line.reads, 2); // header, then the exception's CRC off the line
    QVERIFY(r.messenger.shown.isEmpty());
}

namespace {
// Keeps the status texts of the records offered, in order.
struct Texts : IFrameObserver {
    QStringList texts;
    void onFrame(const FrameRecord &r) override { texts << r.statusText; }
};
} // namespace

void TestComPortClass::lateReplyIsTakenOffBeforeTheRepeat()
{
    // The first answer comes after the header time-out, during the pause before the repeat:
    // it is taken off and shown as thrown away; the repeat reads its own answer.
    Rig r;
    Texts seen;
    r.port.SetObserver(&seen);
    const QByteArray second = C({0x01, 0x11, 0x08, 9, 9, 9, 9, 9, 9, 9, 9});
    r.line.script.push_back(FakeReply::after(1400, ident()));
    r.line.script.push_back(FakeReply::after(50, second));
    QCOMPARE(r.exchange(0, 0x11), Status::Ok);
    QCOMPARE(r.received(), second);
    QCOMPARE(r.line.written.size(), 2);
    QCOMPARE(seen.texts, QStringList({"отправлен", "нет ответа", "отброшено 13 байт", "отправлен", "ответ"}));
}

void TestComPortClass::retriesRecover_data()
{
    QTest::addColumn<QList<Chunk>>("first");  // the reply to the first attempt
    QTest::addColumn<int>("firstStatus");     // of the first attempt, as offered
    QTest::addColumn<int>("discarded");       // bytes thrown away before the repeat

    const QByteArray g = ident();
    // Header and 4 bytes, the rest 250 ms later: the body read gives up after 100 ms.
    QTest::newRow("reply in two parts") << QList<Chunk>{{g.left(7), 0}, {g.mid(7), 250}} << 129 << 6;
    // Another device's reply (or the tail of an old one) with a body of its own.
    QTest::newRow("foreign address") << QList<Chunk>{{C({0x02, 0x11, 0x08, 1, 1, 1, 1, 1, 1, 1, 1}), 0}} << 128 << 10;
    QTest::newRow("foreign function, slow tail")
        << QList<Chunk>{{B({0x01, 0x47, 0x12}), 0}, {QByteArray(20, '\x33'), 60}, {QByteArray(3, '\x33'), 90}} << 128
        << 23;
}

void TestComPortClass::retriesRecover()
{
    QFETCH(QList<Chunk>, first);
    QFETCH(int, firstStatus);
    QFETCH(int, discarded);
    Rig r;
    r.line.msPerByte = 1;
    Texts seen;
    r.port.SetObserver(&seen);
    r.line.script.push_back(FakeReply::pieces(first));
    r.line.script.push_back(ident());
    QCOMPARE(r.exchange(0, 0x11), Status::Ok);
    QCOMPARE(r.received(), ident());
    QCOMPARE(r.line.written.size(), 2);
    QCOMPARE(seen.texts.value(1), OutcomeText(firstStatus, FrameDirection::Received));
    QCOMPARE(seen.texts.value(2), QStringLiteral("отброшено %1 байт").arg(discarded));
    QCOMPARE(r.line.pending(), 0);
}

void TestComPortClass::secondAnswerIsTakenOffBeforeTheNextRequest()
{
    // The device answers the first request after the repeat went out, and then answers the
    // repeat too: the first answer serves the transaction, the second must not serve the next.
    Rig r;
    const QByteArray other = C({0x01, 0x11, 0x08, 7, 7, 7, 7, 7, 7, 7, 7});
    r.line.script.push_back(FakeReply::after(1700, ident()));
    r.line.script.push_back(FakeReply::after(200, ident()));
    QCOMPARE(r.exchange(0, 0x11), Status::Ok);
    QCOMPARE(r.received(), ident());
    r.line.script.push_back(other);
    QCOMPARE(r.exchange(0, 0x11), Status::Ok);
    QCOMPARE(r.received(), other);
    QCOMPARE(r.line.written.size(), 3);
    // A transaction that went through at once costs the next one nothing.
    const qint64 before = r.clock.slept;
    r.line.script.push_back(other);
    QCOMPARE(r.exchange(0, 0x11), Status::Ok);
    QCOMPARE(r.clock.slept - before, qint64(25));
}

void TestComPortClass::exceptionCrcDoesNotSpoilTheNextReply()
{
    // On a paced line the exception's CRC bytes come a few ms after its header. They must be
    // gone before the next request, or its reply starts with them and every attempt fails.
    Rig r;
    const QByteArray exception = C({0x01, 0xC4, 0x03});
    r.line.script.push_back(FakeReply::pieces({{exception.left(3), 0}, {exception.mid(3), 3}}));
    r.line.script.push_back(ident());
    QCOMPARE(r.exchange(0, 0x44, B({0x23})), 3);
    QCOMPARE(r.exchange(0, 0x11), Status::Ok);
    QCOMPARE(r.received(), ident());
    QCOMPARE(r.line.written.size(), 2);
}

void TestComPortClass::replyLengths_data()
{
    QTest::addColumn<int>("devIndex");
    QTest::addColumn<int>("func");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("length");

    const QByteArray coil = B({0x10, 0x23, 0xFF, 0x00});
    // Byte 2 of the echo (0x10, 0x81) says nothing about its length.
    QTest::newRow("0x05 echo") << 0 << 0x05 << coil << C({0x01, 0x05, 0x10, 0x23, 0xFF, 0x00}) << 0 << 8;
    QTest::newRow("0x0E echo") << 1 << 0x0E << QByteArray() << B({0x02, 0x0E, 0x81, 0x14}) << 0 << 4;
    QTest::newRow("0x0F eight") << 0 << 0x0F << B({0, 1, 0, 8, 1, 0xFF}) << C({0x01, 0x0F, 0x00, 0x01, 0x00, 0x08})
                                << 0 << 8;
    QByteArray full = B({0x01, 0x44, 0xFF});
    for (int i = 0; i < 255; ++i)
        full.append(static_cast<char>(i));
    QByteArray registers = full;
    registers[1] = 0x03;
    QTest::newRow("255 bytes counted") << 0 << 0x03 << B({0, 0, 0, 127}) << FakeSerialLine::withCrc(registers) << 0
                                       << 260;
    // Read in full, but a module block is 230 bytes: not the block asked for.
    QTest::newRow("255 bytes for a block") << 0 << 0x44 << B({1}) << FakeSerialLine::withCrc(full) << 128 << 260;
    QByteArray block = B({0x01, 0x44, 230});
    block.append(QByteArray(230, 'x'));
    QTest::newRow("module block") << 0 << 0x44 << B({3}) << FakeSerialLine::withCrc(block) << 0 << 235;
}

void TestComPortClass::replyLengths()
{
    QFETCH(int, devIndex);
    QFETCH(int, func);
    QFETCH(QByteArray, payload);
    QFETCH(QByteArray, answer);
    QFETCH(int, status);
    QFETCH(int, length);

    Rig r;
    r.line.msPerByte = 1; // a real line's pace: bytes trickle in, well inside the 100 ms gap
    r.line.script.push_back(answer);
    QCOMPARE(r.exchange(devIndex, func, payload), status);
    QCOMPARE(r.port.ExpectedReplyLength(), length);
    QCOMPARE(r.port.ReceivedLength(), length);
    QCOMPARE(r.received().toHex(' '), answer.toHex(' '));
    QCOMPARE(r.line.written.size(), 1);
}

void TestComPortClass::replyOfAnotherLengthThanAskedFails_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("status");

    QTest::newRow("values of 24 inputs") << B({0x47, 0, 24}) << 216 << 0;
    QTest::newRow("values of 24 inputs, 54 bytes") << B({0x47, 0, 24}) << 54 << 128;
    QTest::newRow("values of 24 inputs, 225 bytes") << B({0x47, 24, 24}) << 225 << 128;
    QTest::newRow("values of one module") << B({0x47, 6, 6}) << 54 << 0;
    QTest::newRow("values of one module, 53 bytes") << B({0x47, 6, 6}) << 53 << 128;
    QTest::newRow("extra channel") << B({0x47, 0x83, 1}) << 9 << 0;
    QTest::newRow("extra channel, 8 bytes") << B({0x47, 0x83, 1}) << 8 << 128;
    QTest::newRow("module block") << B({0x44, 3}) << 230 << 0;
    QTest::newRow("module block, 229 bytes") << B({0x44, 3}) << 229 << 128;
    QTest::newRow("module block, 50 bytes") << B({0x44, 1}) << 50 << 128;
    QTest::newRow("module block, 231 bytes") << B({0x44, 8}) << 231 << 128;
    QTest::newRow("unit list") << B({0x44, 0x23}) << 97 << 0;
    QTest::newRow("unit list, 96 bytes") << B({0x44, 0x23}) << 96 << 128;
    // The identify reply has two sound forms (8: this family, 3: another kind); which one
    // came is for its decoder to say.
    QTest::newRow("identify, 9 bytes") << B({0x11}) << 9 << 0;
}

// A whole reply with a good CRC whose byte count is not what the request asked for fails at
// once as a reception error; it is not asked again.
void TestComPortClass::replyOfAnotherLengthThanAskedFails()
{
    QFETCH(QByteArray, request);
    QFETCH(int, count);
    QFETCH(int, status);

    Rig r;
    QByteArray answer = B({0x01, quint8(request.at(0)), count});
    answer.append(QByteArray(count, '7'));
    r.line.script.push_back(FakeSerialLine::withCrc(answer));
    QCOMPARE(r.exchange(0, quint8(request.at(0)), request.mid(1)), status);
    QCOMPARE(r.line.written.size(), 1);
    QCOMPARE(r.port.ReceivedLength(), count + 5);
    if (status != 0) {
        r.port.PortSettings.PortName = QStringLiteral("ttyUSB0");
        QCOMPARE(r.port.StatusMessage(0, status).text, QStringLiteral("устройство 1 ttyUSB0 ошибка приема данных "));
    }
}

// A written frame has left the port before the next transaction purges the line and before
// the port is closed: neither may cut it.
void TestComPortClass::frameLeavesBeforePurgeOrClose()
{
    Rig r;
    r.port.PortSettings.PortName = QStringLiteral("ttyUSB0");
    QCOMPARE(r.port.OpenPort(), 0);
    r.line.events.clear();
    QCOMPARE(r.exchange(0, 0x45, QByteArray(97, '\x23')), Status::Ok);
    r.line.script.push_back(ident());
    QCOMPARE(r.exchange(0, 0x11), Status::Ok);
    QCOMPARE(r.exchange(0, 0x46, QByteArray(5, '\0')), Status::Ok);
    r.port.ClosePort();
    const QStringList expected{QStringLiteral("purge"), QStringLiteral("write"), QStringLiteral("drain"),
                               QStringLiteral("purge"), QStringLiteral("write"), QStringLiteral("drain"),
                               QStringLiteral("read"),  QStringLiteral("read"),  QStringLiteral("purge"),
                               QStringLiteral("write"), QStringLiteral("drain"), QStringLiteral("close")};
    QCOMPARE(r.line.events, expected);
}

QTEST_GUILESS_MAIN(TestComPortClass)
#include "tst_comportclass.moc"
