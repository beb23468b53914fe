// The share server with a scripted line: requests cut by function code and served in turn,
// replies unchanged, garbage and crowding refused, client writes reported.

#include "RequestFrames.h"
#include "ShareServer.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

#include <deque>

using namespace zelt::gateway;

namespace {

QByteArray withCrc(QByteArray b)
{
    const std::uint16_t crc = crc16(b.constData(), int(b.size()));
    b.append(char(crc & 0xFF));
    b.append(char(crc >> 8));
    return b;
}

// A line that serves one request at a time, 30 ms each, and answers each request with
// its own bytes reversed (so every reply is told apart); 0x45 gets nothing.
struct ScriptedLine {
    std::deque<std::pair<QByteArray, std::function<void(const QByteArray &)>>> queue;
    QList<QByteArray> served;
    bool busy = false;

    void submit(const QByteArray &req, std::function<void(const QByteArray &)> done)
    {
        queue.emplace_back(req, std::move(done));
        next();
    }
    void next()
    {
        if (busy || queue.empty())
            return;
        busy = true;
        auto job = std::move(queue.front());
        queue.pop_front();
        QTimer::singleShot(30, [this, job = std::move(job)] {
            served.append(job.first);
            QByteArray reply = job.first;
            std::reverse(reply.begin(), reply.end());
            busy = false;
            job.second(std::uint8_t(job.first[1]) == 0x45 ? QByteArray() : reply);
            next();
        });
    }
};

std::unique_ptr<QTcpSocket> connectTo(quint16 port)
{
    auto s = std::make_unique<QTcpSocket>();
    s->connectToHost(QHostAddress::LocalHost, port);
    if (!s->waitForConnected(5000))
        return nullptr;
    return s;
}

QByteArray readUntil(QTcpSocket &s, int count, int ms = 5000)
{
    QByteArray got;
    QDeadlineTimer deadline(ms);
    while (got.size() < count && !deadline.hasExpired()) {
        if (s.bytesAvailable() == 0)
            QTest::qWait(10);
        got += s.readAll();
    }
    return got;
}

} // namespace

class TestShareServer : public QObject {
    Q_OBJECT
private:
    ScriptedLine line;
    std::unique_ptr<ShareServer> server;
    QStringList log;

private slots:
    void init()
    {
        line = {};
        log.clear();
        server = std::make_unique<ShareServer>(QStringLiteral("demo"), [this](const QByteArray &r, auto done) {
            line.submit(r, std::move(done));
        });
        connect(server.get(), &ShareServer::logLine, this, [this](const QString &t) { log.append(t); });
        QString why;
        QVERIFY2(server->listen(QHostAddress::LocalHost, 0, &why), qPrintable(why));
    }
    void cleanup() { server.reset(); }

    void clientsTakeTurns()
    {
        auto a = connectTo(server->port());
        auto b = connectTo(server->port());
        QVERIFY(a && b);
        const QByteArray a1 = QByteArray::fromHex("0111c02c"), a2 = QByteArray::fromHex("01442352d9");
        const QByteArray b1 = QByteArray::fromHex("020e8114"), b2 = QByteArray::fromHex("01470018b1c7");
        a->write(a1 + a2); // two requests at once: the second waits for the first's reply
        a->flush();
        QTest::qWait(5);
        b->write(b1 + b2.left(3)); // the second arrives in two pieces
        b->flush();
        QTest::qWait(5);
        b->write(b2.mid(3));
        b->flush();
        auto rev = [](QByteArray x) { std::reverse(x.begin(), x.end()); return x; };
        QCOMPARE(readUntil(*a, 9), rev(a1) + rev(a2));
        QCOMPARE(readUntil(*b, 10), rev(b1) + rev(b2));
        QCOMPARE(line.served, (QList<QByteArray>{a1, b1, a2, b2}));
    }

    void badFramesDroppedWritesReported()
    {
        QSignalSpy writes(server.get(), &ShareServer::clientWrite);
        auto a = connectTo(server->port());
        QVERIFY(a);
        a->write(QByteArray::fromHex("0111c02d")); // bad CRC
        a->flush();
        QTRY_VERIFY(!log.filter(QStringLiteral("bad CRC")).isEmpty());
        a->write(QByteArray::fromHex("0110000000020400")); // a code the line does not speak
        a->flush();
        QTRY_VERIFY(!log.filter(QStringLiteral("unknown function code")).isEmpty());
        QByteArray block(230, '\0');
        block[0] = 3;
        a->write(withCrc(QByteArray::fromHex("0245") + block));
        a->flush();
        QTRY_COMPARE(line.served.size(), 1);
        QCOMPARE(writes.size(), 1);
        QCOMPARE(writes[0][1].toInt(), 2); // device
        QCOMPARE(writes[0][2].toInt(), 3); // module
        QVERIFY(writes[0][0].toString().startsWith(QStringLiteral("127.0.0.1:")));
        QTest::qWait(100);
        QCOMPARE(a->bytesAvailable(), 0); // nothing comes back for a block write
    }

    void garbageAndCrowdingRefused()
    {
        server = std::make_unique<ShareServer>(QStringLiteral("demo"), [this](const QByteArray &r, auto done) {
            line.submit(r, std::move(done));
        });
        ShareServer::Limits limits;
        limits.maxClients = 1;
        limits.garbageMs = 300;
        server->setLimits(limits);
        QString why;
        QVERIFY(server->listen(QHostAddress::LocalHost, 0, &why));
        auto a = connectTo(server->port());
        QVERIFY(a);
        QTRY_COMPARE(server->clientCount(), 1);
        auto b = connectTo(server->port());
        QVERIFY(b);
        // The server and the clients share this thread: wait with the event loop running.
        QTRY_COMPARE_WITH_TIMEOUT(b->state(), QAbstractSocket::UnconnectedState, 5000);
        QCOMPARE(server->clientCount(), 1);
        a->write(QByteArray::fromHex("0147")); // half a frame, and no more
        a->flush();
        QTRY_COMPARE_WITH_TIMEOUT(a->state(), QAbstractSocket::UnconnectedState, 5000);
        QCOMPARE(server->clientCount(), 0);
        QVERIFY(line.served.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestShareServer)
#include "tst_share_server.moc"
