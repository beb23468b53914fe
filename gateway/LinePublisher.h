#pragma once
// What one line shows on the broker: its status, each device's status and info, each
// input's state (retained), and Home Assistant discovery when asked for. States go out
// when they change and all of them every 10 minutes; everything retained goes out again
// after each reconnect. Nothing that arrives over MQTT reaches a device: the only
// subscription is Home Assistant's status, which makes the discovery go out again.

#include "MqttPayloads.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QTimer>

namespace zelt::mqtt {
class MqttClient;
}

namespace zelt::gateway {

class LinePublisher : public QObject {
    Q_OBJECT
public:
    struct Options {
        bool discovery = false;
        QString discoveryPrefix = QStringLiteral("homeassistant");
        int fullRepublishMs = 10 * 60 * 1000;
    };

    LinePublisher(mqtt::MqttClient &client, Topics topics, Options options, QObject *parent = nullptr);

    // The line runs (its port open) or not.
    void setLineOnline(bool online);
    void setDeviceOnline(int device, bool online);
    void setDeviceInfo(const DeviceInfo &info);
    // The inputs of one poll; those that changed go out at once.
    void setInputs(const QList<InputState> &inputs);
    // Publishes "offline" for the line and waits briefly for the broker to take it.
    void publishOffline();

    const Topics &topics() const { return topics_; }
    int statesPublished() const { return statesPublished_; }

private:
    void onConnected();
    void publishRetained(const QString &topic, const QByteArray &payload, int qos);
    void publishState(const InputState &s);
    void publishDiscovery(int device);
    void republishAll();

    mqtt::MqttClient &client_;
    Topics topics_;
    Options options_;
    bool lineOnline_ = false;
    QMap<int, bool> deviceOnline_;
    QMap<int, DeviceInfo> infos_;
    QMap<int, InputState> states_;      // key: device * 100 + module * 10 + input
    QTimer full_;
    int statesPublished_ = 0;
};

} // namespace zelt::gateway
