#pragma once
// The journal as the outbox of the broker: unsent events go out in journal order, each
// handed to the MQTT client once per run (the client itself sends again what was in flight
// when a connection broke), rate-limited, and are marked sent only when the broker has
// acknowledged them (QoS 1 PUBACK). Events that were handed over but not acknowledged when
// the gateway died are unsent in the journal and go out again at the next start, with the
// same id.

#include "MqttPayloads.h"

#include <QHash>
#include <QSet>
#include <QObject>
#include <QTimer>

#include <functional>
#include <vector>

namespace zelt::mqtt {
class MqttClient;
}

namespace zelt::gateway {

// What the outbox needs of the journal.
class IEventStore {
public:
    virtual ~IEventStore() = default;
    // Unsent events of line, oldest first, at most limit.
    virtual std::vector<history::JournalEvent> unsent(const QString &line, int limit) = 0;
    virtual bool markSent(qint64 id) = 0;
};

class EventOutbox : public QObject {
    Q_OBJECT
public:
    EventOutbox(IEventStore &store, mqtt::MqttClient &client, QString line, QString topic, int perSecond,
                QObject *parent = nullptr);

    // A new event is in the journal: send it when the broker is there.
    void kick();
    int inFlight() const { return int(midToId_.size()); }

signals:
    void sent(qint64 id);

private:
    // Hands over what budget and window allow; true when more may be waiting.
    bool pump();
    void onAck(int mid);

    IEventStore &store_;
    mqtt::MqttClient &client_;
    QString line_;
    QString topic_;
    int perTick_;
    QTimer tick_;
    QHash<int, qint64> midToId_;
    QSet<qint64> handed_; // handed over in this run: never again
    int budget_ = 0;
};

} // namespace zelt::gateway
