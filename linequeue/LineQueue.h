#pragma once
// Room linequeue: the one queue of a line. Every exchange on a line is a turn of this queue,
// served one at a time on the thread of the event loop: the engineer's commands first, then
// polling. Uses link and Qt Core only; never QtWidgets (the headless gateway uses it).
//
// How it is built: no thread of its own. The exchange object is synchronous and waits in
// nested event loops that hold user input; the queue serves its next turn from the event loop
// (a zero timer) only when no turn runs, no command holds the line and the exchange is idle,
// so nothing ever re-enters the exchange and a transaction is never split. Two kinds of work:
//  - a transaction (Post): one request; its done callback gets the status and the reply;
//  - a job (PostJob): a handler that runs its own transactions in sequence through the
//    exchange object as one turn (the main window's polling read keeps its step-by-step form).
// A command handler of the program runs at once on the event loop (user input is held while
// a turn waits on the line, so it starts at the latest when the turn in flight has ended) and
// takes a Hold for its whole length: no queued turn starts while one is held.

#include "Comportclass.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <deque>
#include <functional>

namespace zelt::linequeue {

enum class Priority { Command = 0, Poll = 1 };

// Exchange settings for one transaction; a value < 0 keeps the exchange object's own.
struct TxOptions {
    int attempts = -1;       // header and body attempts (Povt1, Povt2)
    int answerMs = -1;       // time for the first byte of the reply (0: the port's time-outs)
    int retryPauseMs = -1;   // pause after a failed attempt
};

// What one transaction brought back.
struct Outcome {
    int status = link::Status::NoAnswer;
    link::ReplyBuffer reply{};
    int receivedLength = 0;
    int requestLength = 0;   // bytes of the request frame (address .. CRC)
    qint64 startedMs = 0;    // steady clock, ms
    qint64 endedMs = 0;
};

class LineQueue : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const Outcome &)>;
    using Job = std::function<void()>;

    explicit LineQueue(link::TComPortClass &port, QObject *parent = nullptr);
    ~LineQueue() override;
    LineQueue(const LineQueue &) = delete;
    LineQueue &operator=(const LineQueue &) = delete;

    link::TComPortClass &Port() { return port_; }

    // Queues one transaction with device index devIndex. done runs on the event loop after
    // the transaction (never inside Post). Work of an owner that has gone is dropped unseen.
    // Returns a ticket (> 0) for Cancel.
    quint64 Post(Priority p, int devIndex, std::uint8_t func, const QByteArray &payload, const QObject *owner,
                 Done done, const TxOptions &options = {});
    // Queues a job: job runs as one turn and may make any number of exchanges in sequence.
    quint64 PostJob(Priority p, const QObject *owner, Job job);
    // Runs job at once as a turn when the line is free and no command waits (true), else
    // queues it (false). For a handler that keeps its synchronous form when nothing competes.
    bool RunNow(Priority p, const QObject *owner, const Job &job);
    // Drops queued work (not the turn in flight).
    bool Cancel(quint64 ticket);
    void CancelAll(const QObject *owner);

    // Queued turns of a priority (the one in flight not counted).
    int Pending(Priority p) const;
    int Pending(const QObject *owner) const;
    bool InTurn() const { return inTurn_; }
    // True while nothing queued may start: a turn runs, a command holds the line, or an
    // exchange of someone else runs.
    bool LineBusy() const;

    // Held by a command for its whole length: queued turns wait until the last hold ends.
    class Hold {
    public:
        explicit Hold(LineQueue *q);
        ~Hold();
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;

    private:
        QPointer<LineQueue> q_;
    };
    int Holds() const { return holds_; }

    // Turns served so far (for tests and benchmarks).
    quint64 TurnsServed() const { return served_; }

signals:
    // A turn starts / has ended. The transaction's device index, -1 for a job.
    void TurnStarted(int devIndex, bool command);
    void TurnEnded(int devIndex, int status);
    // Nothing is queued any more.
    void Drained();

private:
    struct Item {
        quint64 ticket = 0;
        Priority priority = Priority::Poll;
        QPointer<const QObject> owner;
        bool hasOwner = false;
        int devIndex = -1;
        std::uint8_t func = 0;
        QByteArray payload;
        TxOptions options;
        Done done;
        Job job;
    };

    void schedule(int delayMs = 0);
    void serve();
    bool takeNext(Item &out);
    void runJob(const Item &item);
    quint64 enqueue(Item item);

    link::TComPortClass &port_;
    std::deque<Item> commands_;
    std::deque<Item> polls_;
    quint64 nextTicket_ = 1;
    quint64 served_ = 0;
    int holds_ = 0;
    bool inTurn_ = false;
    bool scheduled_ = false;
};

} // namespace zelt::linequeue
