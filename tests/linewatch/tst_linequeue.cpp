// The line's queue on the fake line: commands before polling, a command waits for at most
// the transaction in flight, nothing interleaves inside a transaction or a job, a command's
// hold pauses polling, work of an owner that has gone is dropped, options are given back.

#include "FakeSerialLine.h"
#include "LineQueue.h"
#include "RecordingMessenger.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

using namespace zelt;
using zelt::test::FakeClock;
using zelt::test::FakeReply;
using zelt::test::FakeSerialLine;

namespace {

// Device n answers identify with its number in every slot byte; a 0x0E is echoed.
FakeReply answer(const QByteArray &req)
{
    const int n = quint8(req.at(0));
    if (quint8(req.at(1)) == 0x0E)
        return req;
    QByteArray d = FakeSerialLine::bytes({n, 0x11, 8});
    d.append(QByteArray(8, char(n)));
    return FakeSerialLine::withCrc(d);
}

// The address and function of every frame written, "3:11".
QStringList frames(const FakeSerialLine &line)
{
    QStringList out;
    for (const QByteArray &f : line.written)
        out << QStringLiteral("%1:%2").arg(quint8(f.at(0))).arg(quint8(f.at(1)), 2, 16, QLatin1Char('0'));
    return out;
}

bool waitDrained(linequeue::LineQueue &q)
{
    return QTest::qWaitFor([&] { return !q.InTurn() && q.Pending(linequeue::Priority::Poll) == 0
                                        && q.Pending(linequeue::Priority::Command) == 0; },
                           10000);
}

} // namespace

class TstLineQueue : public QObject {
    Q_OBJECT

private slots:
    void commandWaitsForOnePollOnly();
    void nothingInterleavesInsideATransactionOrJob();
    void holdPausesPolling();
    void ownerGoneDropsItsWork();
    void optionsAreGivenBack();
};

void TstLineQueue::commandWaitsForOnePollOnly()
{
    FakeClock clock;
    FakeSerialLine line(clock);
    test::RecordingMessenger msg;
    link::TComPortClass port(line, clock, msg);
    line.forceOpen();
    linequeue::LineQueue q(port);

    bool posted = false;
    line.responder = [&](const QByteArray &req) {
        // While the first poll is on the wire, the engineer's command comes in.
        if (!posted) {
            posted = true;
            q.Post(linequeue::Priority::Command, 9, 0x0E, {}, nullptr, {});
        }
        return answer(req);
    };
    QList<int> statuses;
    for (int n = 1; n <= 4; ++n)
        q.Post(linequeue::Priority::Poll, n - 1, 0x11, {}, this, [&](const linequeue::Outcome &o) { statuses << o.status; });
    QVERIFY(waitDrained(q));
    QCOMPARE(frames(line), QStringList({"1:11", "10:0e", "2:11", "3:11", "4:11"}));
    QCOMPARE(statuses, QList<int>({0, 0, 0, 0}));
}

void TstLineQueue::nothingInterleavesInsideATransactionOrJob()
{
    FakeClock clock;
    FakeSerialLine line(clock);
    test::RecordingMessenger msg;
    link::TComPortClass port(line, clock, msg);
    line.forceOpen();
    linequeue::LineQueue q(port);

    // Each answer runs the event loop as a real line's wait does: a queued turn must not
    // start inside it.
    int deepest = 0;
    int inExchange = 0;
    line.responder = [&](const QByteArray &req) {
        ++inExchange;
        deepest = std::max(deepest, inExchange);
        QCoreApplication::processEvents();
        QTest::qWait(5);
        --inExchange;
        return answer(req);
    };
    q.PostJob(linequeue::Priority::Poll, this, [&] {
        link::ReplyBuffer r{};
        port.Exchange(0, 0x11, {}, r);
        q.Post(linequeue::Priority::Command, 4, 0x11, {}, nullptr, {}); // comes after the job
        QCoreApplication::processEvents();
        port.Exchange(1, 0x11, {}, r);
    });
    q.Post(linequeue::Priority::Poll, 2, 0x11, {}, nullptr, {});
    QVERIFY(waitDrained(q));
    QCOMPARE(frames(line), QStringList({"1:11", "2:11", "5:11", "3:11"}));
    QCOMPARE(deepest, 1);
}

void TstLineQueue::holdPausesPolling()
{
    FakeClock clock;
    FakeSerialLine line(clock);
    test::RecordingMessenger msg;
    link::TComPortClass port(line, clock, msg);
    line.forceOpen();
    line.responder = answer;
    linequeue::LineQueue q(port);
    {
        const linequeue::LineQueue::Hold hold(&q);
        q.Post(linequeue::Priority::Poll, 0, 0x11, {}, nullptr, {});
        QTest::qWait(50);
        QVERIFY(line.written.isEmpty());
        QVERIFY(q.LineBusy());
    }
    QVERIFY(waitDrained(q));
    QCOMPARE(frames(line), QStringList({"1:11"}));
}

void TstLineQueue::ownerGoneDropsItsWork()
{
    FakeClock clock;
    FakeSerialLine line(clock);
    test::RecordingMessenger msg;
    link::TComPortClass port(line, clock, msg);
    line.forceOpen();
    line.responder = answer;
    linequeue::LineQueue q(port);
    bool called = false;
    {
        QObject owner;
        q.Post(linequeue::Priority::Poll, 0, 0x11, {}, &owner, [&](const linequeue::Outcome &) { called = true; });
        q.PostJob(linequeue::Priority::Poll, &owner, [&] { called = true; });
    }
    q.Post(linequeue::Priority::Poll, 1, 0x11, {}, nullptr, {});
    QVERIFY(waitDrained(q));
    QVERIFY(!called);
    QCOMPARE(frames(line), QStringList({"2:11"}));
}

void TstLineQueue::optionsAreGivenBack()
{
    FakeClock clock;
    FakeSerialLine line(clock);
    test::RecordingMessenger msg;
    link::TComPortClass port(line, clock, msg);
    line.forceOpen(); // silent line
    linequeue::LineQueue q(port);
    int status = -1;
    linequeue::TxOptions o;
    o.attempts = 1;
    o.retryPauseMs = 0;
    o.answerMs = 40;
    q.Post(linequeue::Priority::Poll, 0, 0x11, {}, nullptr, [&](const linequeue::Outcome &out) { status = out.status; }, o);
    QVERIFY(waitDrained(q));
    QCOMPARE(status, link::Status::NoAnswer);
    QCOMPARE(line.written.size(), 1); // one attempt only
    QCOMPARE(port.GetPovt1(), 5);
    QCOMPARE(port.GetRetryPause(), 300);
    QCOMPARE(port.GetAnswerTimeout(), 0);
}

QTEST_GUILESS_MAIN(TstLineQueue)
#include "tst_linequeue.moc"
