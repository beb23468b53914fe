// Topic names and payloads: what Home Assistant, Node-RED and Telegraf parse.

#include "MqttPayloads.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QtTest>

#include <cmath>

using namespace zelt::gateway;

// Topics, state and event JSON and Home Assistant discovery messages are built from fixed inputs.
// The JSON is parsed back, so the checks compare fields and not key order or spacing.
class TestGatewayPayloads : public QObject {
    Q_OBJECT
private:
    // One input with every field set. The time has milliseconds and a +3 h offset, so the ISO text
    // must keep both.
    static InputState sample()
    {
        InputState s;
        s.device = 1;
        s.module = 3;
        s.input = 2;
        s.valueText = QStringLiteral("580.2");
        s.value = 580.2;
        s.unit = QStringLiteral("град.С");
        s.stateText = QStringLiteral("HH(H-HH)");
        s.stateCode = 6;
        s.tag = QStringLiteral("TI-302");
        s.time = QDateTime(QDate(2026, 12, 13), QTime(9, 30, 0, 125), Qt::OffsetFromUTC, 3 * 3600);
        return s;
    }

private slots:
    // Topics go prefix/line/device/module/input/state. Line status and events sit directly under
    // prefix/line.
    void topics()
    {
        const Topics t(QStringLiteral("zelt"), QStringLiteral("demo"));
        QCOMPARE(t.inputState(1, 3, 2), QStringLiteral("zelt/demo/1/3/2/state"));
        QCOMPARE(t.lineStatus(), QStringLiteral("zelt/demo/status"));
        QCOMPARE(t.deviceStatus(4), QStringLiteral("zelt/demo/4/status"));
        QCOMPARE(t.deviceInfo(4), QStringLiteral("zelt/demo/4/info"));
        QCOMPARE(t.events(), QStringLiteral("zelt/demo/events"));
    }

    void statePayload()
    {
        InputState s = sample();
        QJsonObject o = QJsonDocument::fromJson(zelt::gateway::statePayload(s)).object();
        QCOMPARE(o.value(QStringLiteral("value")).toDouble(), 580.2);
        QCOMPARE(o.value(QStringLiteral("unit")).toString(), QStringLiteral("град.С"));
        QCOMPARE(o.value(QStringLiteral("state")).toString(), QStringLiteral("HH(H-HH)"));
        QCOMPARE(o.value(QStringLiteral("code")).toInt(), 6);
        QCOMPARE(o.value(QStringLiteral("tag")).toString(), QStringLiteral("TI-302"));
        // The time is written with milliseconds and its own offset, not converted to UTC.
        QCOMPARE(o.value(QStringLiteral("time")).toString(), QStringLiteral("2026-12-13T09:30:00.125+03:00"));
        // A break ("о"): no number, and JSON has no NaN.
        s.value = std::nan("");
        s.valueText.clear();
        o = QJsonDocument::fromJson(zelt::gateway::statePayload(s)).object();
        QVERIFY(o.value(QStringLiteral("value")).isNull());
    }

    // The payload carries the journal id, so a subscriber can tie each message to its journal row;
    // tst_gateway_tls_restart counts ids this way. Enum values become lower-case words, and a NaN
    // setpoint becomes null.
    void eventCarriesItsId()
    {
        zelt::history::JournalEvent e;
        e.id = 4711;
        e.kind = zelt::history::EventKind::State;
        e.severity = zelt::history::Severity::Alarm;
        e.line = QStringLiteral("demo");
        e.device = 1;
        e.module = 1;
        e.input = 2;
        e.condition = QStringLiteral("H(L-H)");
        e.value = 1.5;
        e.setpoint = std::nan("");
        const QJsonObject o = QJsonDocument::fromJson(eventPayload(e)).object();
        QCOMPARE(o.value(QStringLiteral("id")).toInteger(), 4711);
        QVERIFY(o.value(QStringLiteral("setpoint")).isNull());
        QCOMPARE(o.value(QStringLiteral("kind")).toString(), QStringLiteral("state"));
        QCOMPARE(o.value(QStringLiteral("severity")).toString(), QStringLiteral("alarm"));
        QCOMPARE(o.value(QStringLiteral("condition")).toString(), QStringLiteral("H(L-H)"));
    }

    // The prefix holds a "/" and the line a ".". The state topic keeps both as written, while
    // discovery topics may hold only [A-Za-z0-9_-] in the object id.
    void discovery()
    {
        const Topics t(QStringLiteral("plant/zelt"), QStringLiteral("hall.2"));
        DeviceInfo d;
        d.device = 1;
        d.kind = QStringLiteral("ZELT");
        const auto msgs = discoveryMessages(QStringLiteral("homeassistant"), t, d, sample());
        // Two messages per input: the sensor at index 0 and the binary_sensor alarm at index 1;
        // the checks below rely on that order.
        QCOMPARE(msgs.size(), 2);
        static const QRegularExpression legal(QStringLiteral("^homeassistant/(sensor|binary_sensor)/[A-Za-z0-9_-]+/config$"));
        for (const auto &m : msgs)
            QVERIFY2(legal.match(m.topic).hasMatch(), qPrintable(m.topic));
        const QJsonObject sensor = QJsonDocument::fromJson(msgs[0].payload).object();
        QCOMPARE(sensor.value(QStringLiteral("state_class")).toString(), QStringLiteral("measurement"));
        QCOMPARE(sensor.value(QStringLiteral("unit_of_measurement")).toString(), QStringLiteral("град.С"));
        QCOMPARE(sensor.value(QStringLiteral("state_topic")).toString(), QStringLiteral("plant/zelt/hall.2/1/3/2/state"));
        // The first availability entry is the line status topic. The second treats the payload "no
        // answer" as unavailable.
        const QJsonArray avail = sensor.value(QStringLiteral("availability")).toArray();
        QCOMPARE(avail.size(), 2);
        QCOMPARE(avail[0].toObject().value(QStringLiteral("topic")).toString(), QStringLiteral("plant/zelt/hall.2/status"));
        QCOMPARE(avail[1].toObject().value(QStringLiteral("payload_not_available")).toString(), QStringLiteral("no answer"));
        QVERIFY(sensor.value(QStringLiteral("device")).toObject().value(QStringLiteral("name")).toString().contains(QStringLiteral("hall.2")));
        const QJsonObject alarm = QJsonDocument::fromJson(msgs[1].payload).object();
        QCOMPARE(alarm.value(QStringLiteral("device_class")).toString(), QStringLiteral("problem"));
        QCOMPARE(alarm.value(QStringLiteral("name")).toString(), QStringLiteral("TI-302 в тревоге"));
        // The two entities of one input need distinct unique_ids, or Home Assistant would merge
        // them.
        QVERIFY(sensor.value(QStringLiteral("unique_id")) != alarm.value(QStringLiteral("unique_id")));
        // "/", ".", " " and "é" each become "_", while letters, digits, "-" and "_" stay. So
        // "a/b.c d-é_1" gives "a_b_c_d-__1", the "é" and the following "_" making "__".
        QCOMPARE(objectId(QStringLiteral("a/b.c d-é_1")), QStringLiteral("a_b_c_d-__1"));
    }
};

QTEST_GUILESS_MAIN(TestGatewayPayloads)
#include "tst_gateway_payloads.moc"
