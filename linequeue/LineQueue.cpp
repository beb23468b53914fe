/*
 * Serves every exchange of one line as a turn, one at a time, from the event loop. Post and
 * PostJob wrap work in an Item with a rising ticket and append it to the command or poll deque.
 * schedule arms at most one timer. serve takes the next live item, commands first, and either runs
 * a job or makes one synchronous Exchange under temporary options. inTurn_, holds_ and scheduled_
 * decide when serving may start. After each turn the queue schedules again while work remains,
 * else it emits Drained.
 */
#include "LineQueue.h"

#include <QTimer>

#include <chrono>

namespace zelt::linequeue {

namespace {

qint64 steadyMs()
{
    // The steady clock is unaffected by changes to the wall clock; its epoch is unspecified, so
    // only differences between stamps mean anything.
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Gives the exchange object its own settings back when a transaction with options ends.
class OptionsScope {
public:
    // All four port settings are saved before any is changed; touched_ makes the destructor
    // restore them only when some option was actually set.
    OptionsScope(link::TComPortClass &port, const TxOptions &o)
        : port_(port), povt1_(port.GetPovt1()), povt2_(port.GetPovt2()), answer_(port.GetAnswerTimeout()),
          pause_(port.GetRetryPause()), touched_(o.attempts >= 0 || o.answerMs >= 0 || o.retryPauseMs >= 0)
    {
        if (o.attempts >= 0) {
            // Zero attempts is raised to one: attempts 0 sets Povt1 = Povt2 = 1, attempts 3 sets
            // both to 3.
            port_.SetPovt1(o.attempts > 0 ? o.attempts : 1);
            port_.SetPovt2(o.attempts > 0 ? o.attempts : 1);
        }
        if (o.answerMs >= 0)
            port_.SetAnswerTimeout(o.answerMs);
        if (o.retryPauseMs >= 0)
            port_.SetRetryPause(o.retryPauseMs);
    }
    ~OptionsScope()
    {
        if (!touched_)
            return;
        port_.SetPovt1(povt1_);
        port_.SetPovt2(povt2_);
        port_.SetAnswerTimeout(answer_);
        port_.SetRetryPause(pause_);
    }
    OptionsScope(const OptionsScope &) = delete;
    OptionsScope &operator=(const OptionsScope &) = delete;

private:
    link::TComPortClass &port_;
    int povt1_, povt2_, answer_, pause_;
    bool touched_;
};

// How soon the queue looks again when an exchange outside it holds the line.
constexpr int kBusyRetryMs = 20;

} // namespace

LineQueue::LineQueue(link::TComPortClass &port, QObject *parent) : QObject(parent), port_(port) {}

LineQueue::~LineQueue() = default;

quint64 LineQueue::enqueue(Item item)
{
    // Tickets start at 1 and only grow, so 0 is never handed out.
    item.ticket = nextTicket_++;
    const quint64 ticket = item.ticket;
    (item.priority == Priority::Command ? commands_ : polls_).push_back(std::move(item));
    schedule();
    return ticket;
}

quint64 LineQueue::Post(Priority p, int devIndex, std::uint8_t func, const QByteArray &payload, const QObject *owner,
                        Done done, const TxOptions &options)
{
    Item item;
    item.priority = p;
    item.owner = owner;
    item.hasOwner = owner != nullptr;
    item.devIndex = devIndex;
    item.func = func;
    item.payload = payload;
    item.options = options;
    item.done = std::move(done);
    return enqueue(std::move(item));
}

quint64 LineQueue::PostJob(Priority p, const QObject *owner, Job job)
{
    Item item;
    item.priority = p;
    item.owner = owner;
    item.hasOwner = owner != nullptr;
    item.job = std::move(job);
    return enqueue(std::move(item));
}

bool LineQueue::RunNow(Priority p, const QObject *owner, const Job &job)
{
    // A job may not overtake a queued command, but queued polls do not stop it from running at
    // once.
    if (LineBusy() || !commands_.empty()) {
        PostJob(p, owner, job);
        return false;
    }
    Item item;
    item.priority = p;
    item.owner = owner;
    item.hasOwner = owner != nullptr;
    item.job = job;
    runJob(item);
    return true;
}

void LineQueue::runJob(const Item &item)
{
    // The job can run nested event loops in which this queue is deleted; the QPointer is checked
    // before any member is touched again.
    const QPointer<LineQueue> self(this);
    inTurn_ = true;
    ++served_;
    emit TurnStarted(-1, item.priority == Priority::Command);
    item.job();
    if (!self)
        return;
    inTurn_ = false;
    emit TurnEnded(-1, link::Status::Ok);
    if (!commands_.empty() || !polls_.empty())
        schedule();
}

// Only queued items are searched, so the turn in flight or an unknown ticket gives false.
bool LineQueue::Cancel(quint64 ticket)
{
    for (auto *q : {&commands_, &polls_}) {
        for (auto it = q->begin(); it != q->end(); ++it) {
            if (it->ticket == ticket) {
                q->erase(it);
                return true;
            }
        }
    }
    return false;
}

void LineQueue::CancelAll(const QObject *owner)
{
    for (auto *q : {&commands_, &polls_})
        std::erase_if(*q, [owner](const Item &i) { return i.hasOwner && i.owner.data() == owner; });
}

int LineQueue::Pending(Priority p) const
{
    return static_cast<int>((p == Priority::Command ? commands_ : polls_).size());
}

int LineQueue::Pending(const QObject *owner) const
{
    int n = 0;
    for (const auto *q : {&commands_, &polls_})
        for (const Item &i : *q)
            n += i.hasOwner && i.owner.data() == owner ? 1 : 0;
    return n;
}

bool LineQueue::LineBusy() const
{
    return inTurn_ || holds_ > 0 || port_.IsBusy();
}

LineQueue::Hold::Hold(LineQueue *q) : q_(q)
{
    if (q_)
        ++q_->holds_;
}

LineQueue::Hold::~Hold()
{
    // Only the release of the last hold schedules; a hold that outlives the queue does nothing.
    if (q_ && --q_->holds_ == 0)
        q_->schedule();
}

void LineQueue::schedule(int delayMs)
{
    // Coalesces calls: only one timer is pending at a time, and serve clears the flag first thing.
    if (scheduled_)
        return;
    scheduled_ = true;
    // A timer, not a direct call: the turn starts from the event loop, after the caller (and
    // any user input that waited for the turn before) has had its go.
    QTimer::singleShot(delayMs, this, &LineQueue::serve);
}

bool LineQueue::takeNext(Item &out)
{
    for (auto *q : {&commands_, &polls_}) {
        while (!q->empty()) {
            Item item = std::move(q->front());
            q->pop_front();
            if (item.hasOwner && item.owner.isNull())
                continue; // its owner has gone: nobody waits for it
            out = std::move(item);
            return true;
        }
    }
    return false;
}

void LineQueue::serve()
{
    scheduled_ = false;
    // No timer is set here; runJob, the end of serve and Hold's destructor schedule again.
    if (inTurn_ || holds_ > 0)
        return; // the turn's end or the last hold schedules again
    // The queue retries every kBusyRetryMs while work is queued; with nothing queued no timer is
    // left running.
    if (port_.IsBusy()) {
        // Someone outside the queue is in an exchange (a nested loop of it runs us): come back.
        if (!commands_.empty() || !polls_.empty())
            schedule(kBusyRetryMs);
        return;
    }
    Item item;
    if (!takeNext(item)) {
        emit Drained();
        return;
    }
    if (item.job) {
        runJob(item);
        return;
    }
    const QPointer<LineQueue> self(this);
    inTurn_ = true;
    ++served_;
    emit TurnStarted(item.devIndex, item.priority == Priority::Command);
    Outcome o;
    {
        // The scope closes at the brace, so the port's own settings are back before done runs and
        // posts its next transaction.
        const OptionsScope options(port_, item.options);
        o.startedMs = steadyMs();
        o.status = port_.Exchange(item.devIndex, item.func,
                                  std::span<const std::uint8_t>(
                                      reinterpret_cast<const std::uint8_t *>(item.payload.constData()),
                                      static_cast<std::size_t>(item.payload.size())),
                                  o.reply);
        o.endedMs = steadyMs();
    }
    o.receivedLength = port_.ReceivedLength();
    // The frame is the payload plus four bytes: a 6-byte payload gives 10.
    o.requestLength = static_cast<int>(item.payload.size()) + 4;
    if (!self)
        return;
    // Cleared before done, so LineBusy reports the line free if done calls RunNow.
    inTurn_ = false; // done may post the next transaction of its sequence
    if (item.done && !(item.hasOwner && item.owner.isNull()))
        item.done(o);
    if (!self)
        return;
    emit TurnEnded(item.devIndex, o.status);
    if (!commands_.empty() || !polls_.empty())
        schedule();
    else
        emit Drained();
}

} // namespace zelt::linequeue
