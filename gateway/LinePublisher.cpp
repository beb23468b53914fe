/*
 * Holds the last known line status, device statuses, device infos and input states, and mirrors
 * them to the broker as retained messages. Callers feed it through the set methods, and changes go
 * out at once. A timer republishes every state, and each connected signal replays everything
 * through republishAll. Discovery configs are built per device from its stored info and its stored
 * states, so they go out only once both are known.
 */
#include "LinePublisher.h"

#include "MqttClient.h"

namespace zelt::gateway {

namespace {
// Packs an input into one ordered map key: device 3, module 2, input 5 gives 325. All of a
// device's inputs thus sit in one contiguous key range.
int keyOf(const InputState &s)
{
    return s.device * 100 + s.module * 10 + s.input;
}
const QByteArray kOnline = QByteArrayLiteral("online");
const QByteArray kOffline = QByteArrayLiteral("offline");
const QByteArray kNoAnswer = QByteArrayLiteral("no answer");
} // namespace

LinePublisher::LinePublisher(mqtt::MqttClient &client, Topics topics, Options options, QObject *parent)
    : QObject(parent), client_(client), topics_(std::move(topics)), options_(std::move(options))
{
    connect(&client_, &mqtt::MqttClient::connected, this, &LinePublisher::onConnected);
    full_.setInterval(options_.fullRepublishMs);
    connect(&full_, &QTimer::timeout, this, [this] {
        for (const InputState &s : std::as_const(states_))
            publishState(s);
    });
    full_.start();
    if (options_.discovery) {
        client_.subscribe(options_.discoveryPrefix + QStringLiteral("/status"));
        connect(&client_, &mqtt::MqttClient::messageReceived, this, [this](const QString &topic, const QByteArray &payload) {
            // Home Assistant came back: it forgets what it was told, so tell it again.
            if (topic == options_.discoveryPrefix + QStringLiteral("/status") && payload.trimmed() == kOnline)
                for (auto it = infos_.cbegin(); it != infos_.cend(); ++it)
                    publishDiscovery(it.key());
        });
    }
}

// Sends without checking the connection, unlike publishState. The stored flags and maps let
// republishAll send the same values again after a reconnect.
void LinePublisher::publishRetained(const QString &topic, const QByteArray &payload, int qos)
{
    client_.publish(topic, payload, qos, true); // while away: republished on reconnect
}

void LinePublisher::publishState(const InputState &s)
{
    if (!client_.isConnected())
        return; // all of them go out again on reconnect
    // Only a positive return from publish counts towards statesPublished.
    if (client_.publish(topics_.inputState(s.device, s.module, s.input), statePayload(s), 0, true) > 0)
        ++statesPublished_;
}

void LinePublisher::setLineOnline(bool online)
{
    lineOnline_ = online;
    publishRetained(topics_.lineStatus(), online ? kOnline : kOffline, 1);
}

void LinePublisher::setDeviceOnline(int device, bool online)
{
    // A repeated report with the same value publishes nothing; the first report for a device
    // always publishes.
    const auto it = deviceOnline_.constFind(device);
    if (it != deviceOnline_.constEnd() && it.value() == online)
        return;
    deviceOnline_[device] = online;
    // "no answer" matches the payload_not_available that the discovery configs set for this topic.
    publishRetained(topics_.deviceStatus(device), online ? kOnline : kNoAnswer, 1);
}

void LinePublisher::setDeviceInfo(const DeviceInfo &info)
{
    // Stored first, because publishDiscovery looks the info up in infos_.
    infos_[info.device] = info;
    publishRetained(topics_.deviceInfo(info.device), infoPayload(topics_.line(), info), 1);
    publishDiscovery(info.device);
}

void LinePublisher::setInputs(const QList<InputState> &inputs)
{
    QList<int> newDevices;
    for (const InputState &s : inputs) {
        const int key = keyOf(s);
        const auto it = states_.find(key);
        // An unchanged input only gets its time refreshed and is not published; sameAs ignores the
        // time.
        if (it != states_.end() && it->sameAs(s)) {
            it->time = s.time;
            continue;
        }
        // Only a key not seen before marks its device for a new discovery round, and each device
        // at most once per call.
        if (it == states_.end() && !newDevices.contains(s.device))
            newDevices.append(s.device);
        states_[key] = s;
        publishState(s);
    }
    // A unit or tag seen for the first time belongs in the discovery.
    for (int d : std::as_const(newDevices))
        publishDiscovery(d);
}

void LinePublisher::publishDiscovery(int device)
{
    if (!options_.discovery || !client_.isConnected())
        return;
    const auto info = infos_.constFind(device);
    if (info == infos_.constEnd())
        return;
    // QMap keeps its keys sorted, so device 3 walks keys 300 through 399 and stops at the first
    // key of device 4.
    for (auto it = states_.lowerBound(device * 100); it != states_.cend() && it.key() < (device + 1) * 100; ++it)
        for (const DiscoveryMessage &m : discoveryMessages(options_.discoveryPrefix, topics_, *info, *it))
            client_.publish(m.topic, m.payload, 1, true);
}

void LinePublisher::onConnected()
{
    republishAll();
}

void LinePublisher::republishAll()
{
    // Order on reconnect: line status, then device statuses, then infos with their discovery, then
    // every input state.
    publishRetained(topics_.lineStatus(), lineOnline_ ? kOnline : kOffline, 1);
    for (auto it = deviceOnline_.cbegin(); it != deviceOnline_.cend(); ++it)
        publishRetained(topics_.deviceStatus(it.key()), it.value() ? kOnline : kNoAnswer, 1);
    for (auto it = infos_.cbegin(); it != infos_.cend(); ++it) {
        publishRetained(topics_.deviceInfo(it.key()), infoPayload(topics_.line(), it.value()), 1);
        publishDiscovery(it.key());
    }
    for (const InputState &s : std::as_const(states_))
        publishState(s);
}

void LinePublisher::publishOffline()
{
    // Clearing the flag makes a later republishAll send offline too.
    lineOnline_ = false;
    publishRetained(topics_.lineStatus(), kOffline, 1);
}

} // namespace zelt::gateway
