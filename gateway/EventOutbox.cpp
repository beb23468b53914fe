#include "EventOutbox.h"

#include "MqttClient.h"

#include <algorithm>

namespace zelt::gateway {

namespace {
constexpr int kTickMs = 100;
constexpr int kMaxInFlight = 20; // libmosquitto's own window; more would only queue inside it
} // namespace

EventOutbox::EventOutbox(IEventStore &store, mqtt::MqttClient &client, QString line, QString topic, int perSecond,
                         QObject *parent)
    : QObject(parent), store_(store), client_(client), line_(std::move(line)), topic_(std::move(topic)),
      perTick_(std::max(1, perSecond * kTickMs / 1000))
{
    tick_.setInterval(kTickMs);
    connect(&tick_, &QTimer::timeout, this, [this] {
        budget_ = perTick_;
        // The tick runs only while there may be more to send than the last tick could.
        if (!pump() || !client_.isConnected())
            tick_.stop();
    });
    connect(&client_, &mqtt::MqttClient::acknowledged, this, &EventOutbox::onAck);
    connect(&client_, &mqtt::MqttClient::connected, this, &EventOutbox::kick);
}

void EventOutbox::kick()
{
    if (!client_.isConnected())
        return;
    if (!tick_.isActive()) {
        budget_ = perTick_;
        tick_.start();
    }
    pump();
}

bool EventOutbox::pump()
{
    if (!client_.isConnected())
        return false;
    const int room = std::min(budget_, kMaxInFlight - int(midToId_.size()));
    if (room <= 0)
        return true;
    // Those handed over and not yet acknowledged are still unsent in the journal: skip them.
    const int limit = room + int(handed_.size());
    const std::vector<history::JournalEvent> events = store_.unsent(line_, limit);
    int taken = 0;
    for (const history::JournalEvent &e : events) {
        if (taken == room)
            break;
        if (handed_.contains(e.id))
            continue;
        const int mid = client_.publish(topic_, eventPayload(e), 1, false);
        if (mid < 0)
            return false; // not taken (connection just lost): it stays unsent and goes later
        midToId_.insert(mid, e.id);
        handed_.insert(e.id);
        ++taken;
        --budget_;
    }
    return int(events.size()) == limit;
}

void EventOutbox::onAck(int mid)
{
    const auto it = midToId_.find(mid);
    if (it == midToId_.end())
        return;
    const qint64 id = it.value();
    midToId_.erase(it);
    // Marked sent, it leaves the unsent ones; if the mark fails it stays handed over, so it
    // never goes twice in this run.
    if (store_.markSent(id))
        handed_.remove(id);
    emit sent(id);
    pump();
}

} // namespace zelt::gateway
