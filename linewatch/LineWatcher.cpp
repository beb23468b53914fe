/*
 * Runs the polling loop of a line. nextDevice picks the next device that is not resting, and
 * startDevice and planValues fill plan_ with the requests left in that device's turn. post sends
 * the head of plan_ through the queue, and done takes the outcome, updates the device, then posts
 * the next step or moves on. The steps of a turn go out one after another, each from the outcome
 * of the one before, sharing cursor_ and plan_. Two single-shot timers resume the loop: quiet_
 * after a failed or slow transaction, and pause_ after a lost port or when every device rests.
 */
#include "LineWatcher.h"

#include "LineScanner.h"
#include "Payloads.h"

#include <QTimer>

#include <chrono>
#include <cmath>

namespace zelt::linewatch {

namespace {

// Monotonic milliseconds for cycle lengths and quiet times; journal and probe times come from now_
// instead, which tests can replace.
qint64 steadyMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

LineWatcher::LineWatcher(linequeue::LineQueue &queue, QObject *parent)
    : QObject(parent), queue_(queue), now_([] { return QDateTime::currentDateTime(); })
{
    quiet_ = new QTimer(this);
    quiet_->setSingleShot(true);
    // Resumes a step held back by post for quiet time; skipped when the watcher stopped, the turn
    // was dropped or the device was removed meanwhile.
    connect(quiet_, &QTimer::timeout, this, [this] {
        if (running_ && !plan_.isEmpty() && devices_.count(quietNumber_))
            post(watch(quietNumber_));
    });
    pause_ = new QTimer(this);
    pause_->setSingleShot(true);
    // Starts the turn of the device at the cursor again: the one whose port failed, or the last
    // one checked when every device rested.
    connect(pause_, &QTimer::timeout, this, [this] {
        if (!running_)
            return;
        if (cursor_ >= 0 && cursor_ < order_.size())
            startDevice(watch(order_[cursor_]));
        else
            nextDevice();
    });
}

LineWatcher::~LineWatcher()
{
    // Withdraws what is still queued with this watcher as owner, whose callbacks capture this.
    queue_.CancelAll(this);
}

void LineWatcher::SetDevices(const QList<int> &numbers)
{
    // Keeps the first occurrence of each number in 1..31, so {3, 3, 40, 5} gives {3, 5}; watches
    // of unlisted numbers are erased, and done ignores their late outcomes.
    QList<int> order;
    for (int n : numbers)
        if (n >= 1 && n <= 31 && !order.contains(n))
            order << n;
    order_ = order;
    for (auto it = devices_.begin(); it != devices_.end();)
        it = order_.contains(it->first) ? std::next(it) : devices_.erase(it);
    for (int n : order_)
        watch(n);
    // Keeps the cursor on the list; with an empty list it becomes -1, the value Start uses.
    if (cursor_ >= order_.size())
        cursor_ = order_.size() - 1;
}

QList<int> LineWatcher::Devices() const
{
    return order_;
}

DeviceWatch &LineWatcher::watch(int number)
{
    auto it = devices_.find(number);
    if (it == devices_.end()) {
        // Created on first use; std::map keeps references to the other watches valid.
        it = devices_.emplace(number, DeviceWatch()).first;
        it->second.number = number;
    }
    return it->second;
}

const DeviceWatch *LineWatcher::Device(int number) const
{
    const auto it = devices_.find(number);
    return it == devices_.end() ? nullptr : &it->second;
}

void LineWatcher::Start()
{
    if (running_)
        return;
    running_ = true;
    // With cursor -1 the first nextDevice moves to index 0 without counting a finished cycle.
    cursor_ = -1;
    cycleStartMs_ = steadyMs();
    plan_.clear();
    emit RunningChanged(true);
    nextDevice();
}

void LineWatcher::Stop()
{
    if (!running_)
        return;
    running_ = false;
    queue_.CancelAll(this);
    pause_->stop();
    quiet_->stop();
    plan_.clear();
    // The harvest so far is emitted now rather than kept for a cycle end that will not come.
    emitHarvest();
    emit RunningChanged(false);
}

int LineWatcher::AnswerTimeoutMs(int baud)
{
    // A baud of 0 or less, as toInt gives for an empty setting, counts as 9600.
    return scan::answerTimeoutMs(baud > 0 ? baud : 9600, kAnswerMarginMs);
}

linequeue::TxOptions LineWatcher::options(const DeviceWatch &d) const
{
    linequeue::TxOptions o;
    const int baud = queue_.Port().PortSettings.Baud.toInt();
    // A present device answers at once: no long port time-outs, no pause between attempts,
    // and one that is silent (or has not answered yet) gets a single attempt.
    o.answerMs = AnswerTimeoutMs(baud);
    o.retryPauseMs = 0;
    // Unknown and Silent devices get one try, so a missing device costs a single time-out per
    // turn.
    o.attempts = d.link == LinkState::Answering ? attempts_ : 1;
    return o;
}

void LineWatcher::nextDevice()
{
    if (!running_ || order_.isEmpty())
        return;
    const qint64 nowMs = now_().toMSecsSinceEpoch();
    qint64 earliest = -1;
    // At most order_.size() + 1 moves, so each device is checked once even when the cursor wraps;
    // passing the end closes a cycle.
    for (int skipped = 0; skipped <= order_.size(); ++skipped) {
        ++cursor_;
        if (cursor_ >= order_.size()) {
            finishCycle();
            cursor_ = 0;
        }
        DeviceWatch &d = watch(order_[cursor_]);
        if (!LinkJournal::Resting(d, nowMs)) {
            startDevice(d);
            return;
        }
        earliest = earliest < 0 ? d.nextProbeMs : std::min(earliest, d.nextProbeMs);
    }
    // Every device rests: wait for the first one that is due again.
    pause_->start(static_cast<int>(std::clamp<qint64>(earliest - nowMs, 10, kSilentProbeMs)));
}

void LineWatcher::planValues(const DeviceWatch &d)
{
    plan_.clear();
    if (d.blocksDue) {
        // The unit list first, then slot m as block m + 1 for each fitted slot, so fitted slots 0
        // and 3 read blocks 1 and 4.
        plan_ << Step{0x44, db::BlockReadPayload(db::UnitListBlock)};
        for (int m = 0; m < db::ModuleCount; ++m)
            if (d.moduleType(m) != 0)
                plan_ << Step{0x44, db::BlockReadPayload(m + 1)};
    }
    // Each half is 24 inputs from offset 0 or 24, read only when hasHalf finds modules in it.
    if (d.hasHalf(0))
        plan_ << Step{0x47, db::ValuesReadPayload(0, 24)};
    if (d.hasHalf(1))
        plan_ << Step{0x47, db::ValuesReadPayload(24, 24)};
}

void LineWatcher::startDevice(DeviceWatch &d)
{
    firstHalf_.clear();
    secondHalf_.clear();
    plan_.clear();
    // Identified already: the values only (and the blocks while still due). A device
    // without modules, or of another kind, is identified each cycle to keep its link known.
    if (d.identified && d.isZelt())
        planValues(d);
    // With nothing planned (not identified, another kind, or no modules) the turn is a single
    // identify.
    if (plan_.isEmpty())
        plan_ << Step{0x11, {}};
    post(d);
}

void LineWatcher::post(DeviceWatch &d)
{
    if (plan_.isEmpty()) {
        nextDevice();
        return;
    }
    const qint64 wait = quietUntil_ - steadyMs();
    // Within quiet time nothing is sent; quiet_ calls post again for this device, and the step
    // stays at the head of plan_.
    if (wait > 0) {
        quietNumber_ = d.number;
        quiet_->start(static_cast<int>(wait));
        return;
    }
    const Step &s = plan_.front();
    const int number = d.number;
    // The queue address is the device number less one; done takes the step off plan_ only when the
    // outcome arrives.
    queue_.Post(linequeue::Priority::Poll, number - 1, s.func, s.payload, this,
                [this, number](const linequeue::Outcome &o) { done(number, o); }, options(d));
}

void LineWatcher::done(int number, const linequeue::Outcome &o)
{
    if (!running_ || plan_.isEmpty() || !devices_.count(number))
        return;
    DeviceWatch &d = watch(number);
    const QDateTime t = now_();
    const Step s = plan_.takeFirst();
    // The floor of 110 baud keeps byte times finite when the port setting reads 0.
    const int baud = std::max(queue_.Port().PortSettings.Baud.toInt(), 110);
    if (LinkJournal::NeedsQuiet(d, o.status, o.endedMs - o.startedMs, o.requestLength + o.receivedLength,
                                queue_.Port().GetTxDelay(), baud))
        quietUntil_ = steadyMs() + LinkJournal::QuietMs(baud);
    // A lost port ends the turn; the cursor stays put, so pause_ restarts this same device after
    // kPortRetryMs.
    if (LinkJournal::IsPortFailure(o.status)) {
        portFailed(t, o.status);
        plan_.clear();
        pause_->start(kPortRetryMs);
        return;
    }
    links_.PortWorks(t, harvest_.events);
    // An Ok reply whose first byte is another number answers some other device and counts as
    // silence.
    if (LinkJournal::IsSilence(o.status) || (o.status == link::Status::Ok && o.reply[0] != number)) {
        plan_.clear();
        links_.Silent(d, t, harvest_.events);
        emit DeviceChanged(number);
        nextDevice();
        return;
    }
    links_.Answered(d, t, harvest_.events);
    db::TProgZELTClass &image = *d.image;
    const bool unitList = s.func == 0x44 && !s.payload.isEmpty() && quint8(s.payload[0]) == db::UnitListBlock;
    // Besides the cases below, a refused module block is simply passed over.
    if (o.status != link::Status::Ok) {
        // The device answers but refuses: a unit list it does not keep is no fault; a refused
        // value read ends its turn for this cycle.
        if (unitList && o.status == link::Status::NoUnitList)
            image.RazmDefault = 1;
        else if (s.func == 0x47 || s.func == 0x11)
            plan_.clear();
    } else if (s.func == 0x11) {
        // Identify replaces the plan; for another kind the turn ends here.
        d.takeIdentify(o.reply.data(), static_cast<qsizetype>(o.reply.size()));
        plan_.clear();
        if (d.isZelt())
            planValues(d); // the rest of the turn, now that the modules are known
    } else if (s.func == 0x44) {
        // The block number is the payload's first byte.
        d.takeBlock(s.payload.isEmpty() ? 1 : quint8(s.payload[0]), o.reply.data(), static_cast<qsizetype>(o.reply.size()));
    } else if (s.func == 0x47) {
        (s.payload.at(0) == 0 ? firstHalf_ : secondHalf_) =
            QByteArray(reinterpret_cast<const char *>(o.reply.data()), 219);
    }
    // After the last block step, infoDue makes the next values read hand tags and units to the
    // history.
    if (s.func == 0x44 && (plan_.isEmpty() || plan_.front().func != 0x44)) {
        d.blocksDue = false;
        d.infoDue = true;
    }
    // After the last value step, valuesIn decodes both halves together.
    if (s.func == 0x47 && (plan_.isEmpty() || plan_.front().func != 0x47)) {
        plan_.clear();
        valuesIn(d, t);
    }
    if (plan_.isEmpty()) {
        emit DeviceChanged(number);
        nextDevice();
        return;
    }
    post(d);
}

void LineWatcher::finishCycle()
{
    const qint64 now = steadyMs();
    // A cursor below 0 means no device was visited since Start, so no cycle is counted.
    if (cursor_ >= 0) {
        ++cycles_;
        lastCycleMs_ = now - cycleStartMs_;
        emitHarvest();
        emit CycleFinished(cycles_, lastCycleMs_);
    }
    cycleStartMs_ = now;
}

void LineWatcher::emitHarvest()
{
    if (harvest_.samples.empty() && harvest_.events.empty() && harvest_.inputs.empty())
        return;
    CycleData out;
    // The swap leaves harvest_ empty for the next cycle.
    std::swap(out, harvest_);
    emit Harvest(out);
}

void LineWatcher::portFailed(const QDateTime &t, int status)
{
    // Only the first failure of a loss adds a row, and that row is emitted at once rather than at
    // the cycle end.
    if (links_.PortFailed(t, status, queue_.Port().LastPortError(), harvest_.events))
        emitHarvest();
}

void LineWatcher::Note(history::JournalEvent e)
{
    // Rows from elsewhere get this line's name when they have none, and are emitted at once.
    if (e.line.isEmpty())
        e.line = links_.LineName();
    harvest_.events.push_back(std::move(e));
    emitHarvest();
}

} // namespace zelt::linewatch
