/*
 * Runs one configured line. It builds the port, queue and watcher chain, opens the port with
 * periodic retries, and turns the watcher's per-device and per-cycle signals into the gateway's
 * own signals. onDevice converts watcher state into device status, device info and input states.
 * onHarvest filters each cycle's journal events, and onCycle inserts an optional pause by stopping
 * the watcher and restarting it from a timer. Raw share requests are posted to the same queue and
 * change the port's answer timeout only for their own exchange.
 */
#include "LineRunner.h"

#include "DisplayTexts.h"
#include "LineScanner.h"
#include "RawTransaction.h"

#include <cmath>

namespace zelt::gateway {

namespace {

// Retry period for a closed port; the log message shows it as kReopenMs / 1000, i.e. 5 s.
constexpr int kReopenMs = 5000;
// A share client's device gets this long for the first byte of its reply, beyond the wire.
constexpr int kShareAnswerMarginMs = 200;

// Builds the published info from a watched device and dereferences d.image, so the device must
// have one. A device that is not ZELT gets only number, kind, code, text and time. For a ZELT
// device, each fitted module keeps its type, and its tags only for blocks already read (empty
// strings otherwise). Sixteen unit names come from the default list when RazmDefault is 1.
DeviceInfo infoOf(const linewatch::DeviceWatch &d)
{
    const db::TProgZELTClass &image = *d.image;
    DeviceInfo info;
    info.device = d.number;
    // A kind() of -1 is labelled unknown and any other non-ZELT kind foreign; the code is carried
    // separately.
    info.kind = d.isZelt() ? QStringLiteral("ZELT-3") : d.kind() == -1 ? QStringLiteral("unknown") : QStringLiteral("foreign");
    info.code = d.isZelt() ? 0 : d.kind();
    info.kindText = d.kindText();
    info.time = d.lastAnswer;
    if (!d.isZelt())
        return info;
    for (int m = 0; m < db::ModuleCount; ++m) {
        info.moduleTypes[size_t(m)] = image.GetTipModul(m);
        if (image.GetTipModul(m) == 0)
            continue;
        QStringList tags;
        for (int j = 0; j < db::InputsPerModule; ++j)
            tags.append(image.BlokRead[size_t(m)] ? image.GetPoz(m, j).trimmed() : QString());
        info.tags[size_t(m)] = tags;
    }
    info.defaultUnits = image.RazmDefault == 1;
    for (int i = 0; i < 16; ++i)
        info.units.append(info.defaultUnits ? db::defaultUnitNames().value(i) : image.GetRazmName(i).trimmed());
    return info;
}

} // namespace

// The initializer chain relies on declaration order in the header: port_ uses line_, clock_ and
// messenger_, queue_ uses port_, and watcher_ uses queue_.
LineRunner::LineRunner(LineConfig cfg, QObject *parent)
    : QObject(parent), cfg_(std::move(cfg)), port_(line_, clock_, messenger_), queue_(port_),
      watcher_(queue_)
{
    connect(&messenger_, &LogMessenger::logLine, this, &LineRunner::logLine);
    port_.PortSettings.PortName = cfg_.port;
    port_.PortSettings.Baud = QString::number(cfg_.baud);
    port_.PortSettings.Parity = QString(cfg_.parity);
    port_.PortSettings.StopBits = QString::number(cfg_.stopBits);
    port_.SetTxDelay(cfg_.txDelayMs);
    port_.SetPovt1(cfg_.attempts);
    port_.SetPovt2(cfg_.attempts);
    // The port failed inside an exchange: close it after that exchange and try again later.
    port_.onPortLost = [this] {
        // The online_ check keeps lineOnline(false) from being emitted again when the line is
        // already marked down.
        QTimer::singleShot(0, this, [this] {
            port_.ClosePort();
            if (online_) {
                online_ = false;
                emit lineOnline(false);
            }
            reopen_.start();
        });
    };

    QList<int> devices = cfg_.devices;
    // Scanning adds addresses 1 to 31 to the configured list.
    if (cfg_.scan)
        for (int n = 1; n <= 31; ++n)
            devices.append(n);
    watcher_.SetDevices(devices);
    watcher_.SetLineName(cfg_.name);
    watcher_.SetAttempts(cfg_.attempts);
    connect(&watcher_, &linewatch::LineWatcher::DeviceChanged, this, &LineRunner::onDevice);
    connect(&watcher_, &linewatch::LineWatcher::Harvest, this, &LineRunner::onHarvest);
    connect(&watcher_, &linewatch::LineWatcher::CycleFinished, this, &LineRunner::onCycle);

    reopen_.setInterval(kReopenMs);
    connect(&reopen_, &QTimer::timeout, this, [this] {
        // Stops itself once the port is open, whether it was opened elsewhere or by this attempt.
        if (port_.IsOpen())
            reopen_.stop();
        else if (openPort(nullptr))
            reopen_.stop();
    });
    pause_.setSingleShot(true);
    connect(&pause_, &QTimer::timeout, this, [this] {
        // A pause that ends after stop() must not restart polling.
        if (running_)
            watcher_.Start();
    });
}

LineRunner::~LineRunner()
{
    stop();
}

bool LineRunner::openPort(QString *error)
{
    const auto settings = link::TComPortClass::ParseSettings(port_.PortSettings);
    QString why;
    if (settings && port_.OpenWith(*settings, &why)) {
        lastPortError_.clear();
        emit logLine(QStringLiteral("port %1 open").arg(cfg_.port));
        if (!online_) {
            online_ = true;
            emit lineOnline(true);
        }
        return true;
    }
    if (!settings)
        why = QStringLiteral("bad port settings");
    // Logs a failure only when its reason changes, so a port retried every 5 s with the same error
    // logs once.
    if (why != lastPortError_) {
        lastPortError_ = why;
        emit logLine(QStringLiteral("port %1 does not open: %2; trying again every %3 s").arg(cfg_.port, why).arg(kReopenMs / 1000));
    }
    if (error)
        *error = QStringLiteral("port %1: %2").arg(cfg_.port, why);
    // lineOnline is emitted only when online_ actually changes.
    if (online_) {
        online_ = false;
        emit lineOnline(false);
    }
    return false;
}

bool LineRunner::start(QString *error)
{
    if (running_)
        return true;
    running_ = true;
    const bool open = openPort(error);
    if (!open) {
        // openPort emits only on a change, and online_ starts false, so the offline state is
        // announced explicitly here.
        emit lineOnline(false);
        reopen_.start();
    }
    // Polling starts even with the port closed.
    watcher_.Start();
    return open;
}

void LineRunner::stop()
{
    if (!running_)
        return;
    running_ = false;
    // Timers go first, so nothing reopens the port or restarts the watcher. Then the watcher hands
    // over its data, this runner's queued jobs are cancelled, and only then is the port closed.
    pause_.stop();
    reopen_.stop();
    watcher_.Stop(); // hands over what it gathered of the cycle
    queue_.CancelAll(this);
    port_.ClosePort();
    online_ = false;
}

void LineRunner::submitRaw(const QByteArray &request, std::function<void(const QByteArray &)> done)
{
    // Shared, so the queued job and the later single-shot both call the same callback.
    auto finish = std::make_shared<std::function<void(const QByteArray &)>>(std::move(done));
    queue_.PostJob(linequeue::Priority::Command, this, [this, request, finish] {
        QByteArray reply;
        if (port_.IsOpen()) {
            const int before = port_.GetAnswerTimeout();
            // The share request gets a timeout computed from the baud rate plus the margin. The
            // previous value is restored right after, so polling keeps its own timeout.
            port_.SetAnswerTimeout(scan::answerTimeoutMs(cfg_.baud, kShareAnswerMarginMs));
            const RawOutcome o = rawTransaction(line_, clock_, port_.GetTxDelay(), request);
            port_.SetAnswerTimeout(before);
            reply = o.reply;
            if (o.lineError)
                emit logLine(QStringLiteral("share request: port %1: %2").arg(cfg_.port, o.error));
        }
        // The reply leaves from the event loop, after this turn.
        QTimer::singleShot(0, this, [finish, reply] { (*finish)(reply); });
    });
}

void LineRunner::onDevice(int number)
{
    const linewatch::DeviceWatch *d = watcher_.Device(number);
    if (!d)
        return;
    const bool everAnswered = d->lastAnswer.isValid();
    // A silent device is reported offline only if it once answered or the line is not scanning, so
    // unused scan addresses produce no status.
    if (d->link == linewatch::LinkState::Answering)
        emit deviceOnline(number, true);
    else if (d->link == linewatch::LinkState::Silent && (everAnswered || !cfg_.scan))
        emit deviceOnline(number, false);
    if (d->link != linewatch::LinkState::Answering || !d->identified)
        return;
    if (!d->isZelt() || !d->blocksDue) {
        // Tags and units are known once the blocks are read; a device of another kind has none.
        const DeviceInfo info = infoOf(*d);
        auto it = infos_.find(number);
        // Info is republished when it differs, or when the device went silent after the stored
        // info's time (msecsTo positive). This way a device that comes back from silence is
        // announced again.
        if (it == infos_.end() || !it->sameAs(info) || it->time.msecsTo(d->silentSince) > 0) {
            infos_[number] = info;
            emit deviceInfo(info);
        }
    }
    if (!d->valuesKnown || d->rows.empty())
        return;
    QList<InputState> states;
    states.reserve(int(d->rows.size()));
    for (const values::PolledValue &v : d->rows) {
        InputState s;
        s.device = v.device;
        s.module = v.module;
        s.input = v.input;
        s.valueText = v.value.trimmed();
        s.value = v.number;
        s.unit = v.unit;
        s.stateText = v.state;
        // Flat index into states: module 2, input 3 gives InputsPerModule + 2.
        s.stateCode = d->states[size_t((v.module - 1) * db::InputsPerModule + (v.input - 1))];
        s.tag = v.tag;
        s.time = v.time;
        states.append(s);
    }
    emit inputsPolled(states);
}

void LineRunner::onHarvest(const linewatch::CycleData &data)
{
    linewatch::CycleData out;
    out.samples = data.samples;
    out.inputs = data.inputs;
    for (const history::JournalEvent &e : data.events) {
        // Looking for devices, the numbers nobody answers to are no news.
        if (cfg_.scan && e.kind == history::EventKind::DeviceSilent && e.oldState.isEmpty())
            continue;
        out.events.push_back(e);
    }
    emit harvest(out);
}

void LineRunner::onCycle(int cycle, qint64 ms)
{
    emit cycleDone(cycle, ms);
    if (cfg_.pollPauseMs > 0 && running_) {
        // A pause between cycles: the watcher starts the next one after it. Stopped from the
        // event loop, before the queue serves the first request of the next cycle.
        QTimer::singleShot(0, this, [this] {
            // Covers a stop() that happens between posting this call and running it.
            if (!running_)
                return;
            watcher_.Stop();
            pause_.start(cfg_.pollPauseMs);
        });
    }
}

} // namespace zelt::gateway
