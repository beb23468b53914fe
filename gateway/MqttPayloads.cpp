/*
 * Builds the JSON payloads and discovery messages the publisher sends. These are compact JSON for
 * an input's state, a device's info and a journal event, plus, per input, a Home Assistant sensor
 * config and an alarm binary sensor config. Helpers turn non-finite numbers into null, write times
 * with their offset, and reduce ids to characters safe in topics. The sameAs methods decide what
 * counts as a change worth republishing.
 */
#include "MqttPayloads.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace zelt::gateway {

namespace {

QJsonValue number(double v)
{
    // JSON has no NaN or infinity, so those become null.
    return std::isfinite(v) ? QJsonValue(v) : QJsonValue(QJsonValue::Null);
}

QString isoTime(const QDateTime &t)
{
    // A time with a fixed offset is written with that offset, so the text states its UTC offset.
    return t.toOffsetFromUtc(t.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

QByteArray compact(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

const char *const kModuleNames[] = {"", "KORA", "LUMA", "FENO", "PIRA"};

QString moduleName(int type)
{
    // Types 1 to 4 map to names; anything else, 0 included, is printed as a number, e.g. 7 gives
    // "7".
    return type >= 1 && type <= 4 ? QString::fromLatin1(kModuleNames[type]) : QString::number(type);
}

} // namespace

bool InputState::sameAs(const InputState &o) const
{
    // value and time are left out. The number is compared through valueText, and a new read time
    // alone is no change.
    return device == o.device && module == o.module && input == o.input && valueText == o.valueText
           && unit == o.unit && stateText == o.stateText && stateCode == o.stateCode && tag == o.tag;
}

bool DeviceInfo::sameAs(const DeviceInfo &o) const
{
    // kindText and time are not compared.
    return device == o.device && kind == o.kind && code == o.code && moduleTypes == o.moduleTypes && units == o.units
           && defaultUnits == o.defaultUnits && tags == o.tags;
}

QByteArray statePayload(const InputState &s)
{
    return compact({
        {QStringLiteral("value"), number(s.value)},
        {QStringLiteral("text"), s.valueText},
        {QStringLiteral("unit"), s.unit},
        {QStringLiteral("state"), s.stateText},
        {QStringLiteral("code"), s.stateCode},
        {QStringLiteral("tag"), s.tag},
        {QStringLiteral("time"), isoTime(s.time)},
    });
}

QByteArray infoPayload(const QString &line, const DeviceInfo &d)
{
    QJsonArray modules;
    // Eight slots, 0-based here and 1-based in the JSON; empty slots (type 0) are left out.
    for (int slot = 0; slot < 8; ++slot) {
        if (d.moduleTypes[size_t(slot)] == 0)
            continue;
        modules.append(QJsonObject{
            {QStringLiteral("slot"), slot + 1},
            {QStringLiteral("type"), d.moduleTypes[size_t(slot)]},
            {QStringLiteral("name"), moduleName(d.moduleTypes[size_t(slot)])},
            {QStringLiteral("tags"), QJsonArray::fromStringList(d.tags[size_t(slot)])},
        });
    }
    return compact({
        {QStringLiteral("line"), line},
        {QStringLiteral("device"), d.device},
        {QStringLiteral("kind"), d.kind},
        {QStringLiteral("code"), d.code},
        {QStringLiteral("kindText"), d.kindText},
        {QStringLiteral("modules"), modules},
        {QStringLiteral("units"), QJsonArray::fromStringList(d.units)},
        {QStringLiteral("defaultUnits"), d.defaultUnits},
        {QStringLiteral("time"), isoTime(d.time)},
    });
}

QByteArray eventPayload(const history::JournalEvent &e)
{
    QJsonObject o{
        {QStringLiteral("id"), e.id},
        {QStringLiteral("time"), isoTime(e.timeRead)},
        {QStringLiteral("recorded"), isoTime(e.timeRecorded)},
        {QStringLiteral("line"), e.line},
        {QStringLiteral("device"), e.device},
        {QStringLiteral("module"), e.module},
        {QStringLiteral("input"), e.input},
        {QStringLiteral("tag"), e.tag},
        {QStringLiteral("kind"), history::kindName(e.kind)},
        {QStringLiteral("severity"), history::severityName(e.severity)},
        {QStringLiteral("condition"), e.condition},
        {QStringLiteral("from"), e.oldState},
        {QStringLiteral("to"), e.newState},
        {QStringLiteral("value"), number(e.value)},
        {QStringLiteral("unit"), e.unit},
        // Setpoints are kept as single-precision numbers: 1.4, not 1.399999976158142.
        {QStringLiteral("setpoint"), number(std::isfinite(e.setpoint) ? QString::number(e.setpoint, 'g', 7).toDouble() : e.setpoint)},
    };
    // text appears only when non-empty; every other key is always present.
    if (!e.text.isEmpty())
        o.insert(QStringLiteral("text"), e.text);
    return compact(o);
}

QString objectId(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const bool ok = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'
                        || c == u'-';
        out.append(ok ? c : QChar(u'_'));
    }
    return out;
}

QList<DiscoveryMessage> discoveryMessages(const QString &discoveryPrefix, const Topics &t, const DeviceInfo &d,
                                          const InputState &s)
{
    // The device id is built from prefix, line and number, then sanitised. The input id extends it
    // with module and input, e.g. module 2, input 5 appends "_2_5".
    const QString deviceId = objectId(QStringLiteral("%1_%2_%3").arg(t.prefix(), t.line()).arg(d.device));
    const QString inputId = objectId(QStringLiteral("%1_%2_%3").arg(deviceId).arg(s.module).arg(s.input));
    // Untagged inputs are labelled module/input, e.g. "2/5".
    const QString label = s.tag.isEmpty() ? QStringLiteral("%1/%2").arg(s.module).arg(s.input) : s.tag;
    const QJsonObject device{
        {QStringLiteral("identifiers"), QJsonArray{deviceId}},
        {QStringLiteral("name"), QStringLiteral("ZELT-3 №%1 (%2)").arg(d.device).arg(t.line())},
        {QStringLiteral("manufacturer"), QStringLiteral("ZELT")},
        {QStringLiteral("model"), QStringLiteral("ZELT-3")},
    };
    // With availability_mode all, the entity is available only while both the line topic and the
    // device topic report available. The device topic's "no answer" counts as not available.
    const QJsonArray availability{
        QJsonObject{{QStringLiteral("topic"), t.lineStatus()}},
        QJsonObject{{QStringLiteral("topic"), t.deviceStatus(d.device)},
                    {QStringLiteral("payload_not_available"), QStringLiteral("no answer")}},
    };
    // The state topic doubles as json_attributes_topic, so every field of the state JSON becomes
    // an attribute of the entity.
    QJsonObject sensor{
        {QStringLiteral("name"), label},
        {QStringLiteral("unique_id"), inputId},
        {QStringLiteral("object_id"), inputId},
        {QStringLiteral("state_topic"), t.inputState(d.device, s.module, s.input)},
        {QStringLiteral("value_template"), QStringLiteral("{{ value_json.value }}")},
        {QStringLiteral("state_class"), QStringLiteral("measurement")},
        {QStringLiteral("json_attributes_topic"), t.inputState(d.device, s.module, s.input)},
        {QStringLiteral("availability"), availability},
        {QStringLiteral("availability_mode"), QStringLiteral("all")},
        {QStringLiteral("device"), device},
    };
    if (!s.unit.isEmpty())
        sensor.insert(QStringLiteral("unit_of_measurement"), s.unit);
    const QString alarmId = inputId + QStringLiteral("_alarm");
    // The alarm is ON when the code modulo 8 is 1 to 6. Code 9 gives 1, so ON; code 8 gives 0 and
    // code 7 gives 7, both OFF; a missing or non-numeric code becomes 0.
    const QJsonObject alarm{
        {QStringLiteral("name"), label + QStringLiteral(" в тревоге")},
        {QStringLiteral("unique_id"), alarmId},
        {QStringLiteral("object_id"), alarmId},
        {QStringLiteral("device_class"), QStringLiteral("problem")},
        {QStringLiteral("state_topic"), t.inputState(d.device, s.module, s.input)},
        // Codes 1..6 are the alarm states the panels show in red.
        {QStringLiteral("value_template"),
         QStringLiteral("{{ 'ON' if (value_json.code | int(0)) % 8 in [1, 2, 3, 4, 5, 6] else 'OFF' }}")},
        {QStringLiteral("availability"), availability},
        {QStringLiteral("availability_mode"), QStringLiteral("all")},
        {QStringLiteral("device"), device},
    };
    // Topics follow prefix/component/id/config, one per entity.
    return {
        {QStringLiteral("%1/sensor/%2/config").arg(discoveryPrefix, inputId), compact(sensor)},
        {QStringLiteral("%1/binary_sensor/%2/config").arg(discoveryPrefix, alarmId), compact(alarm)},
    };
}

} // namespace zelt::gateway
