#pragma once
// What a connection to the broker needs: address, identity, login, TLS, keep-alive, will.

#include <QByteArray>
#include <QString>

namespace zelt::mqtt {

struct MqttSettings {
    QString host = QStringLiteral("127.0.0.1");
    int port = 1883;
    QString clientId;         // empty: the library makes one
    QString username;         // empty: no login
    QByteArray password;      // read from the password file by the caller, never logged
    QString caFile;           // TLS when set: the broker's CA
    QString certFile;         // client certificate and its key (both or neither)
    QString keyFile;
    int keepAliveSec = 60;
    bool cleanSession = true; // false: the broker keeps subscriptions and QoS 1 messages while away
    QString willTopic;        // empty: no will
    QByteArray willPayload;
    bool willRetain = true;
};

} // namespace zelt::mqtt
