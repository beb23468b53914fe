#pragma once
// The gateway's configuration, read from its INI file: the broker ([mqtt]), where the
// gateway keeps its database ([gateway]) and one [line.NAME] section per line. Every value is
// checked at start; a bad one is refused with the file, the line and the key.

#include "MqttSettings.h"

#include <QHostAddress>
#include <QList>
#include <QString>

#include <optional>

namespace zelt::gateway {

struct LineConfig {
    QString name;              // from [line.NAME]: letters, digits, '_' and '-'
    QString port;              // a serial path, or tcp://host:port
    int baud = 9600;
    QChar parity = u'N';       // N, E, O
    int stopBits = 2;
    bool scan = false;         // devices = scan: look for devices at start
    QList<int> devices;        // device numbers 1..31, ascending
    int pollPauseMs = 0;       // pause between two polling cycles
    int txDelayMs = 25;
    int attempts = 5;          // attempts of one polling transaction
    // share = host:port: the line served as a raw TCP line.
    bool share = false;
    QHostAddress shareHost;
    quint16 sharePort = 0;
    QList<QHostAddress> shareAllow; // empty: any client that reaches the address
    int shareClients = 8;
};

struct GatewayConfig {
    QString file;              // where it was read from
    mqtt::MqttSettings mqtt;   // without will and client id: each line gets its own
    QString passwordFile;
    QString prefix = QStringLiteral("zelt");
    bool discovery = false;
    QString discoveryPrefix = QStringLiteral("homeassistant");
    int eventsPerSecond = 20;  // rate of the outbox after an outage
    QString stateDir;          // empty: $STATE_DIRECTORY, else ~/.local/state/zelt-gateway
    QList<LineConfig> lines;
};

struct ConfigError {
    QString file;
    int line = 0;              // 0: the file as a whole
    QString key;               // empty: no single key
    QString message;

    // "FILE:LINE: KEY: message", the parts that are known.
    QString text() const;
};

// Reads and checks the file. The password file is read too (it must exist and be readable).
std::optional<GatewayConfig> loadGatewayConfig(const QString &path, ConfigError *error);
// Same, from text (tests); `path` only names it in errors, relative files are taken from its folder.
std::optional<GatewayConfig> parseGatewayConfig(const QByteArray &text, const QString &path, ConfigError *error);

// The gateway's state folder for cfg (created when missing).
QString stateDirFor(const GatewayConfig &cfg);

} // namespace zelt::gateway
