#pragma once
// Room mqtt: one connection to an MQTT broker. libmosquitto without a thread of its own,
// driven from the Qt event loop: socket notifiers call mosquitto_loop_read/write, a 1 s
// timer calls mosquitto_loop_misc (keep-alive), and the reconnect with back-off is ours.
// Uses Qt Core and libmosquitto only; nothing of the device link.
//
// Delivery: a QoS 1 message handed to libmosquitto stays with it until the broker has
// acknowledged it, and libmosquitto sends it again by itself after a reconnect. So a caller
// that keeps its own outbox must hand each message over exactly once and wait for
// acknowledged(mid); publish() refuses QoS 1 while the client is not connected, so nothing
// piles up inside the library during an outage.

#include "MqttSettings.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QElapsedTimer>
#include <QTimer>

#include <memory>

struct mosquitto;
class QSocketNotifier;

namespace zelt::mqtt {

class MqttClient : public QObject {
    Q_OBJECT
public:
    enum class State { Stopped, Connecting, Connected, Waiting };

    explicit MqttClient(MqttSettings settings, QObject *parent = nullptr);
    ~MqttClient() override;
    MqttClient(const MqttClient &) = delete;
    MqttClient &operator=(const MqttClient &) = delete;

    // Sets the library up (will, login, TLS) and starts connecting. False with the reason
    // when a setting is refused by the library (a TLS file that is missing, ...).
    bool start(QString *error);
    // Ends the session with a DISCONNECT (the broker then drops the will) after waiting up
    // to timeoutMs for the messages in flight to be acknowledged.
    void stop(int timeoutMs = 2000);

    State state() const { return state_; }
    bool isConnected() const { return state_ == State::Connected; }

    // Hands one message to the library. Returns its message id (> 0) or -1 when it was not
    // taken (QoS 1 while disconnected, a bad topic). QoS 0 messages are only sent while
    // connected.
    int publish(const QString &topic, const QByteArray &payload, int qos, bool retain);
    // Subscriptions are made again after every reconnect.
    void subscribe(const QString &topic);

    // Back-off between connection attempts: first, and the most it grows to (doubling).
    void setBackoff(int firstMs, int maxMs);
    int currentBackoffMs() const { return backoffMs_; }
    // Messages handed over and not yet acknowledged.
    int inFlight() const { return inFlight_; }

signals:
    void connected();
    void disconnected();
    // The broker acknowledged message mid (PUBACK for QoS 1; written for QoS 0).
    void acknowledged(int mid);
    void messageReceived(const QString &topic, const QByteArray &payload);
    // A change of the connection's state, worth one log line ("connected to ...",
    // "login refused: not authorised"); the same reason twice in a row is told once.
    void logLine(const QString &text);

private:
    friend struct MosqCallbacks;
    void connectNow();
    void scheduleReconnect(const QString &reason);
    void onReadable();
    void onWritable();
    void onTick();
    void afterIo(int rc);
    void syncNotifiers();
    void dropNotifiers();
    void tell(const QString &text);
    void handleConnack(int rc);
    void handleDisconnect(int rc);
    void handlePublish(int mid);
    void handleMessage(const QString &topic, const QByteArray &payload);
    void handleLog(int level, const char *text);

    MqttSettings settings_;
    mosquitto *mosq_ = nullptr;
    State state_ = State::Stopped;
    int fd_ = -1;
    std::unique_ptr<QSocketNotifier> readNotifier_;
    std::unique_ptr<QSocketNotifier> writeNotifier_;
    QTimer tick_;
    QTimer retry_;
    QElapsedTimer connectStarted_;
    int firstBackoffMs_ = 1000;
    int maxBackoffMs_ = 30000;
    int backoffMs_ = 1000;
    QString lastTold_;
    QString lastLibError_;
    QStringList subscriptions_;
    int inFlight_ = 0;
};

} // namespace zelt::mqtt
