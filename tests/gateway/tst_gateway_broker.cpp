// zelt-gateway as a whole against Debian's mosquitto and zelt-sim's demo line: retained
// states and info after one cycle, zelt-cli through the share while polling, events kept
// through a broker outage and sent once, "offline" by the last will after kill -9, the clean
// stop, and a bad configuration named with its line.

#include "CliRun.h"
#include "MosquittoProcess.h"
#include "MqttClient.h"
#include "SimProcess.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

using namespace zelt;
using test::MosquittoProcess;
using test::SimProcess;

namespace {

struct Received {
    QString topic;
    QByteArray payload;
    QDateTime at;
};

// A real subscriber on zelt/#, with a session the broker keeps while it is away.
class Subscriber {
public:
    Subscriber(quint16 port, const QString &id, bool persistent)
    {
        mqtt::MqttSettings s;
        s.port = port;
        s.clientId = id;
        s.cleanSession = !persistent;
        client = std::make_unique<mqtt::MqttClient>(s);
        client->setBackoff(200, 1000);
        client->subscribe(QStringLiteral("zelt/#"));
        client->subscribe(QStringLiteral("homeassistant/#"));
        QObject::connect(client.get(), &mqtt::MqttClient::messageReceived, [this](const QString &t, const QByteArray &p) {
            got.append({t, p, QDateTime::currentDateTime()});
        });
        QString why;
        client->start(&why);
    }
    QByteArray last(const QString &topic) const
    {
        for (auto it = got.crbegin(); it != got.crend(); ++it)
            if (it->topic == topic)
                return it->payload;
        return {};
    }
    int count(const QString &topic) const
    {
        return int(std::count_if(got.cbegin(), got.cend(), [&](const Received &r) { return r.topic == topic; }));
    }
    int countPrefix(const QString &prefix) const
    {
        return int(std::count_if(got.cbegin(), got.cend(), [&](const Received &r) { return r.topic.startsWith(prefix); }));
    }
    std::unique_ptr<mqtt::MqttClient> client;
    QList<Received> got;
};

quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

} // namespace

class TestGatewayBroker : public QObject {
    Q_OBJECT
private:
    MosquittoProcess broker;
    SimProcess sim;
    QTemporaryDir dir;
    quint16 sharePort = 0;
    std::unique_ptr<QProcess> gateway;
    std::unique_ptr<Subscriber> sub;

    QString writeConfig(const QByteArray &text, const QString &name = QStringLiteral("gateway.ini"))
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return path;
    }
    QString demoConfig()
    {
        return writeConfig("[mqtt]\nhost = 127.0.0.1\nport = " + QByteArray::number(broker.port())
                           + "\nprefix = zelt\ndiscovery = true\n\n[gateway]\nstate_dir = " + dir.filePath(QStringLiteral("state")).toUtf8()
                           + "\n\n[line.demo]\nport = " + sim.ptyPath().toUtf8()
                           + "\nbaud = 9600\nparity = none\nstop = 2\ndevices = 1-4\nshare = 127.0.0.1:"
                           + QByteArray::number(sharePort) + "\n");
    }
    bool startGateway()
    {
        gateway = std::make_unique<QProcess>();
        gateway->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        gateway->start(qEnvironmentVariable("ZELT_GATEWAY"), {QStringLiteral("--config"), demoConfig()});
        return gateway->waitForStarted(10000);
    }
    static QJsonObject json(const QByteArray &b) { return QJsonDocument::fromJson(b).object(); }

private slots:
    void initTestCase()
    {
        QVERIFY2(broker.start(), qPrintable(broker.errorString()));
        QVERIFY2(sim.start(SimProcess::demoLine()), qPrintable(sim.errorString()));
        sharePort = freePort();
        sub = std::make_unique<Subscriber>(broker.port(), QStringLiteral("test-sub"), true);
        QTRY_VERIFY_WITH_TIMEOUT(sub->client->isConnected(), 30000);
        QVERIFY(startGateway());
    }
    void cleanupTestCase()
    {
        if (gateway && gateway->state() != QProcess::NotRunning) {
            gateway->terminate();
            gateway->waitForFinished(15000);
        }
        sub.reset();
    }

    void retainedStatesAndInfoAfterOneCycle()
    {
        // The first cycle reads every block of four devices at 9600 Bd: long on a loaded machine.
        QTRY_VERIFY_WITH_TIMEOUT(sub->count(QStringLiteral("zelt/demo/4/8/6/state")) > 0, 240000);
        // A subscriber that comes later gets them from the broker: retained. They come in the
        // broker's order (and the discovery after them, on a subscription of its own): each
        // one is awaited, not just the last one sent.
        Subscriber late(broker.port(), QStringLiteral("test-late"), false);
        for (const char *topic : {"zelt/demo/4/8/6/state", "zelt/demo/status", "zelt/demo/1/status", "zelt/demo/1/1/1/state",
                                  "zelt/demo/1/info", "homeassistant/sensor/zelt_demo_1_1_1/config",
                                  "homeassistant/binary_sensor/zelt_demo_1_1_1_alarm/config"})
            QTRY_VERIFY2_WITH_TIMEOUT(late.count(QString::fromLatin1(topic)) > 0, topic, 60000);
        QCOMPARE(late.last(QStringLiteral("zelt/demo/status")), QByteArray("online"));
        QCOMPARE(late.last(QStringLiteral("zelt/demo/1/status")), QByteArray("online"));
        const QJsonObject state = json(late.last(QStringLiteral("zelt/demo/1/1/1/state")));
        QCOMPARE(state.value(QStringLiteral("tag")).toString(), QStringLiteral("PT-101"));
        QCOMPARE(state.value(QStringLiteral("unit")).toString(), QStringLiteral("КПа"));
        QVERIFY(state.value(QStringLiteral("value")).isDouble());
        QVERIFY(!state.value(QStringLiteral("state")).toString().isEmpty());
        QVERIFY(QDateTime::fromString(state.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs).isValid());
        const QJsonObject info = json(late.last(QStringLiteral("zelt/demo/1/info")));
        QCOMPARE(info.value(QStringLiteral("kind")).toString(), QStringLiteral("ZELT-3"));
        QCOMPARE(info.value(QStringLiteral("units")).toArray().size(), 16);
        QCOMPARE(info.value(QStringLiteral("modules")).toArray().size(), 5);
        // Discovery: a sensor and an alarm per input.
        const QJsonObject sensor = json(late.last(QStringLiteral("homeassistant/sensor/zelt_demo_1_1_1/config")));
        QCOMPARE(sensor.value(QStringLiteral("state_topic")).toString(), QStringLiteral("zelt/demo/1/1/1/state"));
        QVERIFY(!late.last(QStringLiteral("homeassistant/binary_sensor/zelt_demo_1_1_1_alarm/config")).isEmpty());
        // Home Assistant restarted: its "online" brings the discovery again.
        const QString config = QStringLiteral("homeassistant/sensor/zelt_demo_1_1_1/config");
        const int before = late.count(config);
        QVERIFY(late.client->publish(QStringLiteral("homeassistant/status"), "online", 1, false) > 0);
        QTRY_VERIFY_WITH_TIMEOUT(late.count(config) > before, 60000);
    }

    void cliReadsThroughTheShareWhilePolling()
    {
        const int before = sub->countPrefix(QStringLiteral("zelt/demo/"));
        QProcess cli;
        cli.start(qEnvironmentVariable("ZELT_CLI"),
                  {QStringLiteral("read"), QStringLiteral("--port"), QStringLiteral("tcp://127.0.0.1:%1").arg(sharePort),
                   QStringLiteral("--device"), QStringLiteral("1"), QStringLiteral("--parity"), QStringLiteral("N")});
        QVERIFY(cli.waitForStarted(10000));
        // The event loop runs meanwhile: the gateway's messages keep coming in.
        QTRY_COMPARE_WITH_TIMEOUT(cli.state(), QProcess::NotRunning, 120000);
        const QString out = QString::fromUtf8(cli.readAllStandardOutput());
        QVERIFY2(cli.exitCode() == 0, qPrintable(QString::fromUtf8(cli.readAllStandardError())));
        QVERIFY2(out.contains(QStringLiteral("PT-101")) && out.contains(QStringLiteral("KORA")), qPrintable(out.left(400)));
        // Polling went on during the read and goes on after it.
        const int during = sub->countPrefix(QStringLiteral("zelt/demo/"));
        QVERIFY(during > before);
        QTRY_VERIFY_WITH_TIMEOUT(sub->countPrefix(QStringLiteral("zelt/demo/")) > during, 60000);
    }

    void eventsKeptThroughAnOutageArriveOnce()
    {
        QTRY_VERIFY_WITH_TIMEOUT(sub->count(QStringLiteral("zelt/demo/events")) > 0, 180000);
        broker.stop();
        const QDateTime down = QDateTime::currentDateTime();
        QTest::qWait(30000); // inputs cross their setpoints meanwhile (sines of 20..60 s)
        const QDateTime up = QDateTime::currentDateTime();
        QVERIFY2(broker.start(), qPrintable(broker.errorString()));
        // The gateway's back-off is 30 s at most; back, it says "online" again and its outbox
        // sends what it kept (20 a second).
        QTRY_VERIFY_WITH_TIMEOUT(std::any_of(sub->got.cbegin(), sub->got.cend(), [&](const Received &r) {
                                     return r.topic == u"zelt/demo/status" && r.payload == "online" && r.at > up;
                                 }),
                                 90000);
        QTest::qWait(10000);
        QList<qint64> duringOutage;
        for (const Received &r : std::as_const(sub->got)) {
            if (r.topic != u"zelt/demo/events")
                continue;
            const QJsonObject e = json(r.payload);
            const QDateTime t = QDateTime::fromString(e.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
            if (t > down && t < up)
                duringOutage.append(e.value(QStringLiteral("id")).toInteger());
        }
        QVERIFY2(!duringOutage.isEmpty(), "no event from the time the broker was away");
        // The events of the outage came exactly once, in journal order.
        QList<qint64> sortedOutage = duringOutage;
        std::sort(sortedOutage.begin(), sortedOutage.end());
        QVERIFY2(std::adjacent_find(sortedOutage.cbegin(), sortedOutage.cend()) == sortedOutage.cend(),
                 "an event of the outage came twice");
        QCOMPARE(duringOutage, sortedOutage);
        // None is missing: from the first event seen to the last, every id came. (Events that
        // were in flight when the broker went away may come twice: QoS 1 is at least once.)
        QList<qint64> ids;
        for (const Received &r : std::as_const(sub->got))
            if (r.topic == u"zelt/demo/events")
                ids.append(json(r.payload).value(QStringLiteral("id")).toInteger());
        std::sort(ids.begin(), ids.end());
        ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
        QCOMPARE(ids.last() - ids.first() + 1, qint64(ids.size()));
    }

    void lastWillSaysOfflineAfterKill()
    {
        const int offlineBefore = int(std::count_if(sub->got.cbegin(), sub->got.cend(), [](const Received &r) {
            return r.topic == u"zelt/demo/status" && r.payload == "offline";
        }));
        gateway->kill(); // SIGKILL: no goodbye, the broker's will speaks
        gateway->waitForFinished(10000);
        QTRY_VERIFY_WITH_TIMEOUT(std::count_if(sub->got.cbegin(), sub->got.cend(), [](const Received &r) {
                                     return r.topic == u"zelt/demo/status" && r.payload == "offline";
                                 }) > offlineBefore,
                                 60000);
    }

    void cleanStopSaysOffline()
    {
        QVERIFY(startGateway());
        QTRY_COMPARE_WITH_TIMEOUT(sub->last(QStringLiteral("zelt/demo/status")), QByteArray("online"), 90000);
        gateway->terminate();
        QVERIFY(gateway->waitForFinished(30000));
        QCOMPARE(gateway->exitStatus(), QProcess::NormalExit);
        QCOMPARE(gateway->exitCode(), 0);
        QTRY_COMPARE_WITH_TIMEOUT(sub->last(QStringLiteral("zelt/demo/status")), QByteArray("offline"), 30000);
    }

    void badConfigurationNamedWithItsLine()
    {
        const QString path = writeConfig("[mqtt]\nhost = 127.0.0.1\n\n[line.demo]\nport = /dev/null\nbaud = 9600\n"
                                         "parity = none\nstop = 3\ndevices = 1-4\n",
                                         QStringLiteral("bad.ini"));
        for (const QStringList &extra : {QStringList{}, QStringList{QStringLiteral("--check")}}) {
            QProcess p;
            p.start(qEnvironmentVariable("ZELT_GATEWAY"), QStringList{QStringLiteral("--config"), path} + extra);
            QVERIFY(p.waitForFinished(10000));
            QCOMPARE(p.exitCode(), 2);
            const QString err = QString::fromUtf8(p.readAllStandardError());
            QVERIFY2(err.contains(path + QStringLiteral(":8: stop: ")), qPrintable(err));
        }
    }

};

QTEST_GUILESS_MAIN(TestGatewayBroker)
#include "tst_gateway_broker.moc"
