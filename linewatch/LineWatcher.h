#pragma once
// Room linewatch: watching a whole line. Polls a set of devices in turn, back to back at the
// wire's pace, through the line's queue (identify once per device and again after it comes
// back; the unit list and module blocks once for tags, units and setpoints; then 0x47 for the
// halves that hold modules). Keeps each device's last values, states and link state and
// emits the changes as journal events; a device that stops answering costs one attempt per
// cycle, and after three silent cycles one attempt every 30 s. Reads of the main window are
// taken in too (TakeRead), so its polling is journalled as well. Uses linequeue, history,
// valuelog, scan, database, link and Qt Core; never QtWidgets.

#include "DeviceWatch.h"
#include "HistoryStore.h"
#include "LineQueue.h"
#include "LinkJournal.h"

#include <QList>
#include <QObject>

#include <functional>
#include <map>
#include <vector>

class QTimer;

namespace zelt::linewatch {

// One cycle's harvest, for the history: values, journal rows, what is known of the inputs.
struct CycleData {
    std::vector<history::Sample> samples;
    std::vector<history::JournalEvent> events;
    std::vector<history::InputInfo> inputs;
};

class LineWatcher : public QObject {
    Q_OBJECT
public:
    explicit LineWatcher(linequeue::LineQueue &queue, QObject *parent = nullptr);
    ~LineWatcher() override;

    // Device numbers (1..31) to poll, in this order; duplicates and others are dropped.
    void SetDevices(const QList<int> &numbers);
    QList<int> Devices() const;
    // The line's name in journal rows (the port name).
    void SetLineName(const QString &name) { links_.SetLineName(name); }
    QString LineName() const { return links_.LineName(); }
    // The clock of journal rows and probing (tests use their own).
    void SetNow(std::function<QDateTime()> now) { now_ = std::move(now); }
    // Attempts of a transaction with a device that answers (one for a silent one); default 2.
    void SetAttempts(int n) { attempts_ = n > 0 ? n : 1; }

    // How long the watcher waits for the first byte of an answer at baud.
    static int AnswerTimeoutMs(int baud);

    void Start();
    void Stop();
    bool Running() const { return running_; }

    const DeviceWatch *Device(int number) const;
    int Cycles() const { return cycles_; }
    qint64 LastCycleMs() const { return lastCycleMs_; }
    bool PortOk() const { return links_.PortOk(); }

    // A read of the main window (identified device, values decoded into image): its state
    // changes and link events become journal rows as well.
    void TakeRead(int number, const db::TProgZELTClass &image, const QDateTime &t);
    // A read of the main window that failed with status.
    void TakeFailure(int number, int status, const QDateTime &t);
    // Link events that happen elsewhere (renumbering, a configuration written): journalled.
    void Note(history::JournalEvent e);

signals:
    void DeviceChanged(int number);
    void CycleFinished(int cycle, qint64 ms);
    // Journal rows of one cycle (or of one read of the main window) with the cycle's values.
    void Harvest(const zelt::linewatch::CycleData &data);
    void RunningChanged(bool running);

private:
    struct Step {
        std::uint8_t func = 0;
        QByteArray payload;
    };
    DeviceWatch &watch(int number);
    void nextDevice();
    void startDevice(DeviceWatch &d);
    void planValues(const DeviceWatch &d);
    void journalStates(DeviceWatch &d, const db::TProgZELTClass &image, const QDateTime &t);
    void post(DeviceWatch &d);
    void done(int number, const linequeue::Outcome &o);
    void portFailed(const QDateTime &t, int status);
    void valuesIn(DeviceWatch &d, const QDateTime &t);
    void finishCycle();
    void emitHarvest();
    linequeue::TxOptions options(const DeviceWatch &d) const;

    linequeue::LineQueue &queue_;
    std::function<QDateTime()> now_;
    LinkJournal links_;         // line name, port and device link states, their journal rows
    QList<int> order_;
    std::map<int, DeviceWatch> devices_;
    bool running_ = false;
    int attempts_ = 2;
    int cursor_ = -1;
    int cycles_ = 0;
    qint64 cycleStartMs_ = 0;
    qint64 lastCycleMs_ = 0;
    QList<Step> plan_;          // what is left of the current device's turn
    QByteArray firstHalf_, secondHalf_;
    CycleData harvest_;
    QTimer *pause_ = nullptr;   // waits after a lost port
    QTimer *quiet_ = nullptr;   // lets a late reply pass before the next request
    qint64 quietUntil_ = 0;     // steady ms
    int quietNumber_ = 0;
};

} // namespace zelt::linewatch
