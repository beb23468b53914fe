#pragma once
// One configured line of the gateway at work: its port (serial or tcp://), the exchange
// object, the line's queue and the watcher that polls its devices. What the watcher sees
// goes out as signals: for the publisher (device status and info, input states) and each
// cycle's harvest for the journal. Share clients' requests run through the same queue,
// before polling. A port that fails is opened again every few seconds.
//
// The exchange waits in nested event loops, so two lines in one thread would nest their
// waits and hold each other up; the gateway runs each runner in a thread of its own and
// talks to it through signals and queued calls only (LineThread).

#include "GatewayConfig.h"
#include "MqttPayloads.h"

#include "Clock.h"
#include "Comportclass.h"
#include "LineQueue.h"
#include "LineWatcher.h"
#include "NamedLine.h"

#include <QObject>
#include <QTimer>

#include <functional>

namespace zelt::gateway {

// The link's message seam for a program without a screen: every message is a log line.
class LogMessenger final : public QObject, public link::IMessenger {
    Q_OBJECT
public:
    link::MsgAnswer show(const link::Message &m) override
    {
        emit logLine(m.text.simplified());
        return m.defaultAnswer;
    }
    void beep() override {}
signals:
    void logLine(const QString &text);
};

class LineRunner : public QObject {
    Q_OBJECT
public:
    explicit LineRunner(LineConfig cfg, QObject *parent = nullptr);
    ~LineRunner() override;

    // Opens the port and starts polling; a port that does not open is tried again (false
    // then, with the reason, but the line keeps trying).
    bool start(QString *error);
    void stop();
    // One share client's request, sent once, after at most the transaction in flight; done
    // gets the reply bytes as the line gave them (empty: nothing came).
    void submitRaw(const QByteArray &request, std::function<void(const QByteArray &reply)> done);

    const LineConfig &config() const { return cfg_; }
    linewatch::LineWatcher &watcher() { return watcher_; }
    linequeue::LineQueue &queue() { return queue_; }

signals:
    void lineOnline(bool online);
    void deviceOnline(int device, bool online);
    void deviceInfo(const zelt::gateway::DeviceInfo &info);
    void inputsPolled(const QList<zelt::gateway::InputState> &inputs);
    // One cycle's values and journal rows, with what the events need of the filter below.
    void harvest(const zelt::linewatch::CycleData &data);
    void cycleDone(int cycle, qint64 ms);
    void logLine(const QString &text);

private:
    bool openPort(QString *error);
    void onDevice(int number);
    void onHarvest(const linewatch::CycleData &data);
    void onCycle(int cycle, qint64 ms);

    LineConfig cfg_;
    link::NamedLine line_;
    link::RealClock clock_;
    LogMessenger messenger_;
    link::TComPortClass port_;
    linequeue::LineQueue queue_;
    linewatch::LineWatcher watcher_;
    QTimer reopen_;
    QTimer pause_;
    bool running_ = false;
    bool online_ = false;
    QString lastPortError_;
    QMap<int, DeviceInfo> infos_; // last published info per device
};

} // namespace zelt::gateway

Q_DECLARE_METATYPE(zelt::linewatch::CycleData)
