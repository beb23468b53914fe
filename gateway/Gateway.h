#pragma once
// Room gateway: zelt-gateway, a headless program that puts lines of ZELT-3 devices on an
// MQTT broker and keeps each line open to the engineer (share). Uses link, database,
// valuelog, the line queue and watcher, history and mqtt; never QtWidgets.
//
// The whole gateway: per configured line a watched line, an MQTT connection (its will is
// the line's "offline"), the publisher, the event outbox and the share server.

#include "GatewayConfig.h"
#include "HistoryStore.h"

#include <QObject>

#include <memory>
#include <vector>

namespace zelt::mqtt {
class MqttClient;
}

namespace zelt::gateway {

class EventOutbox;
class IEventStore;
class LinePublisher;
class LineRunner;
class ShareServer;

class Gateway : public QObject {
    Q_OBJECT
public:
    explicit Gateway(GatewayConfig cfg, QObject *parent = nullptr);
    ~Gateway() override;

    // Opens the database and starts every line. False with the reason when the gateway
    // cannot run at all (database, a share port taken); a line whose port does not open
    // keeps trying and is "offline" meanwhile.
    bool start(QString *error);
    // Clean stop: every line "offline" on the broker, the connections closed, the
    // database closed.
    void stop();

    // Share port of line i (0 when none): tests ask for port 0 and read it here.
    quint16 sharePort(int line) const;
    // The line runners (benchmarks and tests watch their cycles).
    LineRunner *runner(int line) const;

signals:
    void logLine(const QString &text);

private:
    struct Line;
    GatewayConfig cfg_;
    std::unique_ptr<history::HistoryStore> store_;
    std::unique_ptr<IEventStore> outboxStore_;
    std::vector<std::unique_ptr<Line>> lines_;
    bool running_ = false;
};

} // namespace zelt::gateway
