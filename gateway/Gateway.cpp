/*
 * Builds and tears down the running gateway. start opens the history database in the state folder.
 * For each configured line it then builds an MQTT client with its own client id and will, a
 * publisher and an event outbox on that client, a line thread whose runner feeds the publisher and
 * the journal, and, when asked, a share server. The threads start only after every line is built.
 * Events reach the journal from a cycle's harvest or from a share client's write, and each stored
 * event kicks that line's outbox. stop undoes this in an order that lets the last harvest land
 * before the connections and the database close.
 */
#include "Gateway.h"

#include "EventOutbox.h"
#include "LinePublisher.h"
#include "LineRunner.h"
#include "LineThread.h"
#include "MqttClient.h"
#include "ShareServer.h"

#include <QCoreApplication>
#include <QDir>
#include <QHostInfo>

namespace zelt::gateway {

namespace {

// The outbox's view of the history store: the unsent events of one line, the sent marks.
class StoreOutbox final : public IEventStore {
public:
    explicit StoreOutbox(history::HistoryStore &store) : store_(store) {}
    // Asks only for this line's unsent events, oldest first and capped at limit, which is what
    // EventOutbox::pump counts on when it skips those already handed over.
    std::vector<history::JournalEvent> unsent(const QString &line, int limit) override
    {
        history::EventFilter f;
        f.line = line;
        f.unsentOnly = true;
        f.oldestFirst = true;
        f.limit = limit;
        return store_.Events(f);
    }
    // The result decides whether the outbox drops the id from its handed set.
    bool markSent(qint64 id) override { return store_.MarkSent(id, QDateTime::currentDateTime()); }

private:
    history::HistoryStore &store_;
};

} // namespace

// Members are destroyed in reverse order: share goes first, so its callback never reaches a dead
// thread. The outbox holds a reference to client, and client, declared earlier, outlives it.
struct Gateway::Line {
    LineConfig cfg;
    std::unique_ptr<LineThread> thread;
    std::unique_ptr<mqtt::MqttClient> client;
    std::unique_ptr<LinePublisher> publisher;
    std::unique_ptr<EventOutbox> outbox;
    std::unique_ptr<ShareServer> share;
};

Gateway::Gateway(GatewayConfig cfg, QObject *parent) : QObject(parent), cfg_(std::move(cfg)) {}

Gateway::~Gateway()
{
    // stop returns at once when not running, so a gateway that never started or already stopped is
    // destroyed without more work.
    stop();
}

quint16 Gateway::sharePort(int line) const
{
    // An index out of range and a line without share both give 0.
    if (line < 0 || line >= int(lines_.size()) || !lines_[size_t(line)]->share)
        return 0;
    return lines_[size_t(line)]->share->port();
}

LineRunner *Gateway::runner(int line) const
{
    // thread is set on every stored line, because start creates it before the line is pushed.
    return line >= 0 && line < int(lines_.size()) ? lines_[size_t(line)]->thread->runner() : nullptr;
}

bool Gateway::start(QString *error)
{
    // A fresh store on each start; the journal is the file history.sqlite in the state folder.
    store_ = std::make_unique<history::HistoryStore>();
    connect(store_.get(), &history::HistoryStore::Failed, this,
            [this](const QString &m) { emit logLine(QStringLiteral("journal: %1").arg(m)); });
    connect(store_.get(), &history::HistoryStore::Resumed, this,
            [this] { emit logLine(QStringLiteral("journal: working again")); });
    const QString path = QDir(stateDirFor(cfg_)).filePath(QStringLiteral("history.sqlite"));
    QString why;
    if (!store_->Open(path, history::HistoryStore::Mode::ReadWrite, &why)) {
        if (error)
            *error = QStringLiteral("database %1: %2").arg(path, why);
        // Left null, so the harvest slot's store_ check drops any cycle that arrives without a
        // database.
        store_.reset();
        return false;
    }
    // One adapter serves every line's outbox; stop clears lines_ before resetting it, because the
    // outboxes hold references to it.
    outboxStore_ = std::make_unique<StoreOutbox>(*store_);
    const QString host = QHostInfo::localHostName();
    for (const LineConfig &lc : std::as_const(cfg_.lines)) {
        auto line = std::make_unique<Line>();
        line->cfg = lc;
        const Topics topics(cfg_.prefix, lc.name);
        auto tell = [this, name = lc.name](const QString &t) { emit logLine(QStringLiteral("line %1: %2").arg(name, t)); };

        mqtt::MqttSettings ms = cfg_.mqtt;
        // One connection per line: a connection has one will, and each line has its status.
        ms.clientId = (cfg_.mqtt.clientId.isEmpty() ? QStringLiteral("zelt-gateway-%1").arg(host) : cfg_.mqtt.clientId)
                      + u'-' + lc.name;
        // The broker publishes "offline" on the line's status topic when this connection drops
        // without a clean stop.
        ms.willTopic = topics.lineStatus();
        ms.willPayload = QByteArrayLiteral("offline");
        line->client = std::make_unique<mqtt::MqttClient>(ms);
        connect(line->client.get(), &mqtt::MqttClient::logLine, this, tell);

        LinePublisher::Options po;
        po.discovery = cfg_.discovery;
        po.discoveryPrefix = cfg_.discoveryPrefix;
        line->publisher = std::make_unique<LinePublisher>(*line->client, topics, po);
        line->outbox = std::make_unique<EventOutbox>(*outboxStore_, *line->client, lc.name, topics.events(),
                                                     cfg_.eventsPerSecond);

        line->thread = std::make_unique<LineThread>(lc);
        LineThread *lt = line->thread.get();
        LineRunner *r = lt->runner();
        LinePublisher *p = line->publisher.get();
        EventOutbox *o = line->outbox.get();
        // The runner lives in its own thread: these connections are queued.
        connect(r, &LineRunner::lineOnline, p, &LinePublisher::setLineOnline);
        connect(r, &LineRunner::deviceOnline, p, &LinePublisher::setDeviceOnline);
        connect(r, &LineRunner::deviceInfo, p, &LinePublisher::setDeviceInfo);
        connect(r, &LineRunner::inputsPolled, p, &LinePublisher::setInputs);
        connect(r, &LineRunner::harvest, this, [this, o](const linewatch::CycleData &data) {
            // One cycle in one transaction; the events get their ids and go to the outbox. The
            // values' history is kept by the plant's consumers (InfluxDB, ...), not here: the
            // gateway's database holds the journal and what is known of the inputs.
            std::vector<history::Sample> samples;
            std::vector<history::JournalEvent> events = data.events;
            // The outbox is kicked only when the cycle was written and had events, so an empty
            // cycle costs no journal query. A harvest queued after stop has reset store_ is
            // dropped.
            if (store_ && store_->WriteCycle(samples, events, data.inputs) && !events.empty())
                o->kick();
        });
        connect(r, &LineRunner::logLine, this, tell);

        if (lc.share) {
            line->share = std::make_unique<ShareServer>(
                lc.name, [lt](const QByteArray &request, std::function<void(const QByteArray &)> done) {
                    lt->submitRaw(request, std::move(done));
                });
            ShareServer::Limits limits;
            limits.maxClients = lc.shareClients;
            line->share->setLimits(limits);
            line->share->setAllowed(lc.shareAllow);
            connect(line->share.get(), &ShareServer::logLine, this, &Gateway::logLine);
            // Every write of a share client is in the journal: who wrote to which device.
            connect(line->share.get(), &ShareServer::clientWrite, this,
                    [this, o, name = lc.name](const QString &client, int device, int module, int func) {
                        history::JournalEvent e;
                        e.timeRead = e.timeRecorded = QDateTime::currentDateTime();
                        e.line = name;
                        e.device = device;
                        e.module = module;
                        e.kind = history::EventKind::RemoteWrite;
                        e.severity = history::Severity::Information;
                        // The function code as two zero-padded hex digits: 6 gives "0x06".
                        e.condition = QStringLiteral("0x%1").arg(func, 2, 16, QChar(u'0'));
                        e.text = QCoreApplication::translate("gateway", "запись 0x%1 клиентом %2")
                                     .arg(func, 2, 16, QChar(u'0'))
                                     .arg(client);
                        // If the event could not be stored, nothing is kicked; the outbox reads
                        // only what the journal holds.
                        if (store_->AddEvent(e))
                            o->kick();
                    });
            QString reason;
            if (!line->share->listen(lc.shareHost, lc.sharePort, &reason)) {
                if (error)
                    *error = QStringLiteral("line %1: cannot serve share %2:%3: %4")
                                 .arg(lc.name, lc.shareHost.toString()).arg(lc.sharePort).arg(reason);
                // Lines already built are destroyed; the half-built local line goes when the
                // function returns. No thread has started yet.
                lines_.clear();
                return false;
            }
        }
        QString reason;
        if (!line->client->start(&reason)) {
            if (error)
                *error = QStringLiteral("line %1: %2").arg(lc.name, reason);
            lines_.clear();
            return false;
        }
        lines_.push_back(std::move(line));
    }
    // Threads start only once every line is built, so a failure above never leaves a line polling.
    running_ = true;
    for (auto &line : lines_)
        line->thread->start(); // a port that does not open is logged and tried again
    return true;
}

void Gateway::stop()
{
    if (!running_)
        return;
    // Cleared first, so a second call (the destructor after an explicit stop) does nothing.
    running_ = false;
    for (auto &line : lines_) {
        // The share server goes before its thread stops, so no new raw requests are submitted to a
        // stopping line.
        line->share.reset();
        line->thread->stop();
        // Published while the connection is still open, so the broker hears a plain "offline" and
        // not the will.
        line->publisher->publishOffline();
    }
    // The lines' last signals (the harvest of the cycle they were in) are posted here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    // Closed only after the flush above, so the outboxes kicked by the last harvest have had their
    // chance.
    for (auto &line : lines_)
        line->client->stop(2000);
    // The order of teardown is lines, then the outbox adapter, then the store, because each holds
    // a reference to the next.
    lines_.clear();
    outboxStore_.reset();
    if (store_)
        store_->Close();
    store_.reset();
}

} // namespace zelt::gateway
