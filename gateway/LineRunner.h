#pragma once
// One configured line of the gateway at work: its port (serial or tcp://), the exchange
// object, the line's queue and the watcher that polls its devices. What the watcher sees
// goes out as signals for the publisher (device status and info, input states); its journal
// rows go into the gateway's history store. Share clients' requests run through the same
// queue, before polling. A port that fails is opened again every few seconds.

#include "GatewayConfig.h"
#include "Payloads.h"

#include "Clock.h"
#include "Comportclass.h"
#include "HistoryStore.h"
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
    LineRunner(LineConfig cfg, history::HistoryStore &store, QObject *parent = nullptr);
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
    // Events were written to the journal.
    void journalled();
    void cycleDone(int cycle, qint64 ms);
    void logLine(const QString &text);

private:
    bool openPort(QString *error);
    void onDevice(int number);
    void onHarvest(const linewatch::CycleData &data);
    void onCycle(int cycle, qint64 ms);

    LineConfig cfg_;
    history::HistoryStore &store_;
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
