// zelt-gateway against Debian's mosquitto behind TLS (a throwaway CA and server certificate
// made with openssl at run time): the gateway with the right CA file publishes; one with a CA
// that did not sign the broker's certificate is refused, says so once with the reason, tries
// again with back-off and keeps polling. And after a crash: events left unacknowledged in the
// state database go out at the next start with their journal ids, acknowledged ones do not.

#include "HistoryStore.h"
#include "MosquittoProcess.h"
#include "MqttClient.h"
#include "SimProcess.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

using namespace zelt;
using test::MosquittoProcess;
using test::SimProcess;

namespace {

// A real subscriber on zelt/#.
struct Subscriber {
    // It subscribes before start(), so the subscription goes out with the connection. The reason
    // from start() is ignored; callers poll isConnected() instead.
    Subscriber(quint16 port, const QString &id, const QString &caFile = {})
    {
        mqtt::MqttSettings s;
        s.port = port;
        s.clientId = id;
        s.caFile = caFile;
        client = std::make_unique<mqtt::MqttClient>(s);
        // A back-off of 200 ms up to 1 s lets the subscriber reconnect quickly.
        client->setBackoff(200, 1000);
        client->subscribe(QStringLiteral("zelt/#"));
        QObject::connect(client.get(), &mqtt::MqttClient::messageReceived,
                         [this](const QString &t, const QByteArray &p) { got.append({t, p}); });
        QString why;
        client->start(&why);
    }
    // Counts messages whose topic starts with prefix, whatever the payload.
    int countPrefix(const QString &prefix) const
    {
        return int(std::count_if(got.cbegin(), got.cend(), [&](const auto &m) { return m.first.startsWith(prefix); }));
    }
    // Reads "id" from each JSON payload on exactly this topic, in arrival order with duplicates
    // kept, so callers can detect a second delivery.
    QList<qint64> eventIds(const QString &topic) const
    {
        QList<qint64> ids;
        for (const auto &m : got)
            if (m.first == topic)
                ids.append(QJsonDocument::fromJson(m.second).object().value(QStringLiteral("id")).toInteger());
        return ids;
    }
    std::unique_ptr<mqtt::MqttClient> client;
    QList<QPair<QString, QByteArray>> got;
};

} // namespace

// Both slots share one simulator, started once in initTestCase, and one temporary directory. Each
// slot runs its own broker.
class TestGatewayTlsRestart : public QObject {
    Q_OBJECT
private:
    SimProcess sim;
    QTemporaryDir dir;

    // openssl runs inside the temporary directory, so relative file names land there. Merged
    // output goes to the warning on failure. Success needs a normal exit with code 0 within 2
    // minutes.
    bool openssl(const QStringList &args)
    {
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(QStringLiteral("openssl"), args);
        const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (!ok)
            qWarning("openssl %s: %s", qPrintable(args.join(u' ')), p.readAll().constData());
        return ok;
    }
    // A self-signed CA: NAME.crt, NAME.key.
    bool makeCa(const QString &name)
    {
        // An unencrypted P-256 key (-nodes) and a self-signed certificate, valid for 2 days.
        return openssl({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                        QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                        QStringLiteral("-keyout"), name + QStringLiteral(".key"), QStringLiteral("-out"),
                        name + QStringLiteral(".crt"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                        QStringLiteral("/CN=zelt test ") + name});
    }
    // server.crt for 127.0.0.1, signed by ca.
    bool makeServerCert()
    {
        QFile ext(dir.filePath(QStringLiteral("server.ext")));
        if (!ext.open(QIODevice::WriteOnly) || ext.write("subjectAltName = IP:127.0.0.1\n") < 0)
            return false;
        ext.close();
        // It makes a key and a CSR, then signs them with ca.crt. The && skips signing if the first
        // step failed, and -CAcreateserial writes the serial file next to the CA.
        return openssl({QStringLiteral("req"), QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"), QStringLiteral("-keyout"),
                        QStringLiteral("server.key"), QStringLiteral("-out"), QStringLiteral("server.csr"),
                        QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")})
               && openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("server.csr"),
                           QStringLiteral("-CA"), QStringLiteral("ca.crt"), QStringLiteral("-CAkey"), QStringLiteral("ca.key"),
                           QStringLiteral("-CAcreateserial"), QStringLiteral("-out"), QStringLiteral("server.crt"),
                           QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("server.ext")});
    }
    // Writes <name>.ini with the broker port, extra [mqtt] lines, state_dir = <dir>/<name> and one
    // line on the simulator's pty. That state_dir is how the crash test's prepared journal in
    // <dir>/crash is found.
    QString config(const QString &name, quint16 brokerPort, const QByteArray &mqttExtra)
    {
        const QString path = dir.filePath(name + QStringLiteral(".ini"));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write("[mqtt]\nhost = 127.0.0.1\nport = " + QByteArray::number(brokerPort) + "\nprefix = zelt\n" + mqttExtra
                + "\n[gateway]\nstate_dir = " + dir.filePath(name).toUtf8() + "\n\n[line.demo]\nport = "
                + sim.ptyPath().toUtf8() + "\nbaud = 9600\nparity = none\nstop = 2\ndevices = 1-4\n");
        return path;
    }
    // The gateway binary comes from the ZELT_GATEWAY environment variable. Nothing waits here, so
    // callers use waitForStarted.
    static std::unique_ptr<QProcess> startGateway(const QString &ini)
    {
        auto p = std::make_unique<QProcess>();
        p->start(qEnvironmentVariable("ZELT_GATEWAY"), {QStringLiteral("--config"), ini});
        return p;
    }
    // terminate() first lets the gateway shut down on its own. kill() follows only after 20 s.
    static void stopGateway(QProcess &p)
    {
        p.terminate();
        if (!p.waitForFinished(20000)) {
            p.kill();
            p.waitForFinished(5000);
        }
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir.isValid());
        // The simulator's stderr is kept apart, so stderrText() reads its verbose log, where the
        // check for " tx " looks later.
        sim.setStderrMode(QProcess::SeparateChannels);
        QVERIFY2(sim.start(SimProcess::demoLine(), {QStringLiteral("--verbose")}), qPrintable(sim.errorString()));
    }

    void tlsBrokerTakesOnlyItsOwnCa()
    {
        QVERIFY(makeCa(QStringLiteral("ca")));
        QVERIFY(makeCa(QStringLiteral("other")));
        QVERIFY(makeServerCert());
        const QString log = dir.filePath(QStringLiteral("broker.log"));
        MosquittoProcess broker;
        // The broker serves TLS with the server certificate and logs notices to a file. Each
        // attempt there adds a "New connection from" line, which is how attempts are counted.
        broker.setExtraConfig("cafile " + dir.filePath(QStringLiteral("ca.crt")).toUtf8() + "\ncertfile "
                              + dir.filePath(QStringLiteral("server.crt")).toUtf8() + "\nkeyfile "
                              + dir.filePath(QStringLiteral("server.key")).toUtf8() + "\nlog_dest file " + log.toUtf8()
                              + "\nlog_type notice\n");
        QVERIFY2(broker.start(), qPrintable(broker.errorString()));
        Subscriber sub(broker.port(), QStringLiteral("tls-sub"), dir.filePath(QStringLiteral("ca.crt")));
        QTRY_VERIFY_WITH_TIMEOUT(sub.client->isConnected(), 30000);

        // The right CA: the handshake passes and the line's states arrive.
        {
            // With ca.crt the handshake passes, and a state from device 1, module 1 must reach the
            // subscriber.
            auto gw = startGateway(config(QStringLiteral("good"), broker.port(),
                                          "ca_file = " + dir.filePath(QStringLiteral("ca.crt")).toUtf8() + "\n"));
            QVERIFY(gw->waitForStarted(10000));
            QTRY_VERIFY_WITH_TIMEOUT(sub.countPrefix(QStringLiteral("zelt/demo/1/1/")) > 0, 120000);
            stopGateway(*gw);
        }

        // A CA that did not sign the broker's certificate: refused, said once, tried again.
        const auto connectionsSoFar = [&] {
            QFile f(log);
            return f.open(QIODevice::ReadOnly) ? int(f.readAll().count("New connection from")) : 0;
        };
        const int before = connectionsSoFar();
        auto gw = startGateway(config(QStringLiteral("bad"), broker.port(),
                                      "ca_file = " + dir.filePath(QStringLiteral("other.crt")).toUtf8() + "\n"));
        QVERIFY(gw->waitForStarted(10000));
        QByteArray err;
        // It adds stderr to err on each poll, so err ends up with everything the bad gateway
        // wrote.
        QTRY_VERIFY_WITH_TIMEOUT((err += gw->readAllStandardError()).contains("broker 127.0.0.1:"), 60000);
        // Reading the simulator's stderr here empties it, so the check for " tx " sees only
        // polling after the refusal.
        sim.stderrText(); // what the line did so far
        // Back-off from 1 s: a third attempt within seconds, not hundreds of them.
        QTRY_VERIFY_WITH_TIMEOUT(connectionsSoFar() - before >= 3, 60000);
        // Polling went on meanwhile.
        QByteArray line;
        // A " tx " in the simulator's log shows the gateway still polling the line while the
        // broker refuses it.
        QTRY_VERIFY_WITH_TIMEOUT((line += sim.stderrText()).contains(" tx "), 60000);
        const int attempts = connectionsSoFar() - before;
        stopGateway(*gw);
        err += gw->readAllStandardError();
        // Under 20 attempts in that span shows back-off and not a tight retry loop.
        QVERIFY2(attempts < 20, qPrintable(QStringLiteral("%1 connection attempts").arg(attempts)));
        // All stderr lines naming the broker. There must be exactly one, and it must give
        // "certificate" as the reason.
        const QList<QByteArray> refusals = [&] {
            QList<QByteArray> r;
            for (const QByteArray &l : err.split('\n'))
                if (l.contains("broker 127.0.0.1:"))
                    r.append(l);
            return r;
        }();
        QVERIFY2(refusals.size() == 1, err.constData());
        QVERIFY2(refusals.first().contains("certificate"), refusals.first().constData());
        QCOMPARE(sub.countPrefix(QStringLiteral("zelt/demo/status")) > 0, true);
    }

    // The journal is written directly with HistoryStore under the state_dir that config("crash",
    // ...) gives the gateway.
    void unacknowledgedEventsGoOutAfterACrash()
    {
        // What a gateway killed while the broker was away leaves behind: events in the journal,
        // some acknowledged by the broker before, some never.
        const QString state = dir.filePath(QStringLiteral("crash"));
        QVERIFY(QDir().mkpath(state));
        QList<qint64> ids;
        {
            history::HistoryStore store;
            QVERIFY(store.Open(QDir(state).filePath(QStringLiteral("history.sqlite"))));
            const QDateTime t = QDateTime::currentDateTime().addSecs(-600);
            // Four events one second apart, ten minutes in the past, alternating silent and back.
            // AddEvent fills e.id, which is kept in order.
            for (int i = 0; i < 4; ++i) {
                history::JournalEvent e;
                e.timeRead = e.timeRecorded = t.addSecs(i);
                e.line = QStringLiteral("demo");
                e.device = 2;
                e.kind = i % 2 ? history::EventKind::DeviceBack : history::EventKind::DeviceSilent;
                e.severity = history::Severity::Link;
                e.text = QStringLiteral("crash test %1").arg(i);
                QVERIFY(store.AddEvent(e));
                ids.append(e.id);
            }
            // Only ids[0] and ids[2] are marked sent, leaving ids[1] and ids[3] in the outbox.
            QVERIFY(store.MarkSent(ids[0], t.addSecs(10)));
            QVERIFY(store.MarkSent(ids[2], t.addSecs(10)));
            // The store is closed before the gateway opens the same file.
            store.Close();
        }
        MosquittoProcess broker;
        QVERIFY2(broker.start(), qPrintable(broker.errorString()));
        Subscriber sub(broker.port(), QStringLiteral("crash-sub"));
        QTRY_VERIFY_WITH_TIMEOUT(sub.client->isConnected(), 30000);
        auto gw = startGateway(config(QStringLiteral("crash"), broker.port(), {}));
        QVERIFY(gw->waitForStarted(10000));
        const QString topic = QStringLiteral("zelt/demo/events");
        QTRY_VERIFY_WITH_TIMEOUT(sub.eventIds(topic).contains(ids[1]) && sub.eventIds(topic).contains(ids[3]), 120000);
        // Three more seconds give any duplicate or acknowledged event time to arrive before the
        // counts.
        QTest::qWait(3000);
        stopGateway(*gw);
        const QList<qint64> got = sub.eventIds(topic);
        // Each unsent event arrives exactly once, no acknowledged one arrives, and journal order
        // is kept.
        QCOMPARE(got.count(ids[1]), 1);
        QCOMPARE(got.count(ids[3]), 1);
        QVERIFY(!got.contains(ids[0]));
        QVERIFY(!got.contains(ids[2]));
        QVERIFY(got.indexOf(ids[1]) < got.indexOf(ids[3]));
        // Acknowledged now, they stay out of the next start's outbox.
        history::HistoryStore store;
        // Once the gateway has stopped, the journal is reopened read-only. An unsent-only query
        // must no longer return the delivered ids.
        QVERIFY(store.Open(QDir(state).filePath(QStringLiteral("history.sqlite")), history::HistoryStore::Mode::ReadOnly));
        history::EventFilter f;
        f.line = QStringLiteral("demo");
        f.unsentOnly = true;
        for (const history::JournalEvent &e : store.Events(f))
            QVERIFY2(e.id != ids[1] && e.id != ids[3], "a delivered event is still unsent");
    }
};

QTEST_GUILESS_MAIN(TestGatewayTlsRestart)
#include "tst_gateway_tls_restart.moc"
