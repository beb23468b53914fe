#pragma once
// A line runner in a thread of its own. The runner and everything it owns (port, exchange,
// queue, watcher, timers) are made, run and deleted in that thread; the rest of the gateway
// hears it through its signals (queued) and reaches it only through the calls below.

#include "GatewayConfig.h"

#include <QObject>
#include <QThread>

#include <functional>

namespace zelt::gateway {

class LineRunner;

class LineThread : public QObject {
    Q_OBJECT
public:
    explicit LineThread(LineConfig cfg, QObject *parent = nullptr);
    ~LineThread() override;

    // Lives in the line's thread: connect to its signals, call nothing on it.
    LineRunner *runner() const { return runner_; }

    void start();
    // Returns when polling has ended and the port is closed; the runner's last signals are
    // then posted to their receivers.
    void stop();
    // A share client's request; done runs in this object's thread with the reply.
    void submitRaw(const QByteArray &request, std::function<void(const QByteArray &reply)> done);

private:
    QThread thread_;
    QObject *anchor_ = nullptr; // lives in the thread: the target of the calls into it
    LineRunner *runner_ = nullptr;
};

// Registers the types the runner's signals carry between threads.
void registerLineTypes();

} // namespace zelt::gateway
