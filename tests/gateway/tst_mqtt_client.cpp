// The MQTT client on the Qt event loop against Debian's mosquitto broker: acknowledged
// publishing, the last will, the clean stop, the reconnect with back-off and a refused login.

#include "MosquittoProcess.h"
#include "MqttClient.h"

#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

using namespace zelt::mqtt;
using zelt::test::MosquittoProcess;

namespace {

MqttSettings settingsFor(const MosquittoProcess &broker, const QString &id)
{
    MqttSettings s;
    s.host = QStringLiteral("127.0.0.1");
    s.port = broker.port();
    s.clientId = id;
    s.keepAliveSec = 10;
    return s;
}

// A subscriber that keeps every message it got.
struct Listener {
    // The client id comes from this object's address, so two listeners alive at once never share
    // one; a broker drops the older of two clients with the same id.
    explicit Listener(const MosquittoProcess &broker, const QString &topic)
        : client(settingsFor(broker, QStringLiteral("listener-%1").arg(quintptr(this))))
    {
        // It subscribes before start(), with a short back-off so a restarted broker is found again
        // quickly.
        client.setBackoff(100, 500);
        client.subscribe(topic);
        QObject::connect(&client, &MqttClient::messageReceived, [this](const QString &t, const QByteArray &p) {
            got.append({t, p});
        });
        QString why;
        if (!client.start(&why))
            qWarning("listener: %s", qPrintable(why));
    }
    // has and count match the topic and payload together, exactly.
    bool has(const QString &topic, const QByteArray &payload) const { return got.contains({topic, payload}); }
    int count(const QString &topic, const QByteArray &payload) const { return int(got.count({topic, payload})); }
    MqttClient client;
    QList<QPair<QString, QByteArray>> got;
};

} // namespace

// One broker serves every slot. reconnectsWithBackoffAndTellsOnce stops it and starts it again.
class TestMqttClient : public QObject {
    Q_OBJECT
private:
    MosquittoProcess broker;

private slots:
    void initTestCase()
    {
        QVERIFY2(broker.start(), qPrintable(broker.errorString()));
    }

    // A QoS 1 publish returns a positive id, and acknowledged() later carries that same id. The
    // Listener is created only after publishing, so it gets the message only because it was
    // retained.
    void publishIsAcknowledgedAndRetained()
    {
        MqttClient c(settingsFor(broker, QStringLiteral("pub")));
        QSignalSpy connected(&c, &MqttClient::connected);
        QSignalSpy acked(&c, &MqttClient::acknowledged);
        QString why;
        QVERIFY2(c.start(&why), qPrintable(why));
        QVERIFY(connected.wait(10000));
        const int mid = c.publish(QStringLiteral("t1/a"), "42", 1, true);
        QVERIFY(mid > 0);
        QVERIFY(acked.wait(10000));
        QCOMPARE(acked.first().first().toInt(), mid);
        QCOMPARE(c.inFlight(), 0);
        Listener l(broker, QStringLiteral("t1/#"));
        QTRY_VERIFY_WITH_TIMEOUT(l.has(QStringLiteral("t1/a"), "42"), 30000);
        c.stop();
    }

    void willOnDeathNotOnCleanStop()
    {
        Listener l(broker, QStringLiteral("t2/#"));
        QTRY_VERIFY_WITH_TIMEOUT(l.client.isConnected(), 30000);
        {
            MqttSettings s = settingsFor(broker, QStringLiteral("mortal"));
            s.willTopic = QStringLiteral("t2/dead");
            s.willPayload = "offline";
            auto c = std::make_unique<MqttClient>(s);
            QSignalSpy connected(c.get(), &MqttClient::connected);
            QString why;
            QVERIFY(c->start(&why));
            QVERIFY(connected.wait(10000));
            // Destroying the client without stop() leaves the broker to send the will on t2/dead.
            c.reset(); // the socket closes without a goodbye, as when the process is killed
        }
        QTRY_VERIFY_WITH_TIMEOUT(l.has(QStringLiteral("t2/dead"), "offline"), 30000);
        {
            MqttSettings s = settingsFor(broker, QStringLiteral("polite"));
            s.willTopic = QStringLiteral("t2/polite");
            s.willPayload = "offline";
            MqttClient c(s);
            QSignalSpy connected(&c, &MqttClient::connected);
            QString why;
            QVERIFY(c.start(&why));
            QVERIFY(connected.wait(10000));
            QVERIFY(c.publish(QStringLiteral("t2/polite"), "online", 1, true) > 0);
            // After stop() nothing is left in flight, and no will goes out since the disconnect
            // was clean.
            c.stop();
            QCOMPARE(c.inFlight(), 0);
        }
        QTRY_VERIFY_WITH_TIMEOUT(l.has(QStringLiteral("t2/polite"), "online"), 30000);
        // The half-second wait gives a wrongly sent will time to arrive before its absence is
        // checked.
        QTest::qWait(500);
        QVERIFY(!l.has(QStringLiteral("t2/polite"), "offline"));
    }

    void reconnectsWithBackoffAndTellsOnce()
    {
        // The back-off doubles from 200 ms and stops at 800 ms.
        MqttClient c(settingsFor(broker, QStringLiteral("stubborn")));
        c.setBackoff(200, 800);
        QSignalSpy connected(&c, &MqttClient::connected);
        QSignalSpy disconnected(&c, &MqttClient::disconnected);
        QStringList told;
        connect(&c, &MqttClient::logLine, this, [&](const QString &t) { told.append(t); });
        QString why;
        QVERIFY(c.start(&why));
        QVERIFY(connected.wait(10000));
        broker.stop();
        // disconnected may already have fired before wait() starts, so the count is checked first.
        QVERIFY(disconnected.count() > 0 || disconnected.wait(20000));
        // While away nothing QoS 1 is taken: the caller's outbox keeps it.
        QCOMPARE(c.publish(QStringLiteral("t3/x"), "1", 1, false), -1);
        QTest::qWait(3000); // several attempts at 200, 400, 800, 800 ms
        QCOMPARE(c.currentBackoffMs(), 800);
        // The last logged line is the refusal reason. Several attempts failed, yet it appears
        // once.
        const int refusedLines = int(told.count(told.last()));
        QCOMPARE(refusedLines, 1); // the same reason is logged once
        QVERIFY2(broker.start(), qPrintable(broker.errorString()));
        // connected() is emitted again once the broker is back, with no call from the caller.
        QVERIFY(connected.wait(20000));
        QVERIFY(c.isConnected());
        c.stop();
    }

    void refusedLoginIsToldWithTheReason()
    {
        MosquittoProcess secured;
        QTemporaryDir dir;
        const QString pwFile = dir.filePath(QStringLiteral("passwd"));
        // mosquitto_passwd -b -c creates a password file with user gw and password "right". The
        // broker below then refuses anonymous logins.
        QCOMPARE(QProcess::execute(QStringLiteral("mosquitto_passwd"),
                                   {QStringLiteral("-b"), QStringLiteral("-c"), pwFile, QStringLiteral("gw"), QStringLiteral("right")}),
                 0);
        secured.setExtraConfig("allow_anonymous false\npassword_file " + pwFile.toUtf8() + "\n");
        QVERIFY2(secured.start(), qPrintable(secured.errorString()));
        MqttSettings s = settingsFor(secured, QStringLiteral("wrong"));
        s.username = QStringLiteral("gw");
        s.password = "wrong";
        MqttClient c(s);
        // With 100–200 ms between attempts, the two-second wait covers many refusals, yet exactly
        // one line is logged and it contains "refused".
        c.setBackoff(100, 200);
        QStringList told;
        connect(&c, &MqttClient::logLine, this, [&](const QString &t) { told.append(t); });
        QString why;
        QVERIFY(c.start(&why));
        QTest::qWait(2000);
        QVERIFY(!c.isConnected());
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.first().contains(QStringLiteral("refused")), qPrintable(told.first()));

        // A fresh client id with the right password connects to the same broker.
        s.clientId = QStringLiteral("right");
        s.password = "right";
        MqttClient ok(s);
        QSignalSpy connected(&ok, &MqttClient::connected);
        QVERIFY(ok.start(&why));
        QVERIFY(connected.wait(10000));
        ok.stop();
    }
};

QTEST_GUILESS_MAIN(TestMqttClient)
#include "tst_mqtt_client.moc"
