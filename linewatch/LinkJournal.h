#pragma once
// The link side of watching a line: whether a status means a lost port or a silent device,
// each device's link state with its back-off, the port's state, and the journal rows their
// changes make. Also the pause a line needs after a failed transaction.

#include "DeviceWatch.h"
#include "HistoryStore.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace zelt::linewatch {

inline constexpr int kSilentCyclesBeforeBackoff = 3;
inline constexpr int kSilentProbeMs = 30'000;
inline constexpr int kPortRetryMs = 5'000;
// Margin for a device's turn-around before the first byte of its reply, over the wire time.
inline constexpr int kAnswerMarginMs = 150;

class LinkJournal {
public:
    using Events = std::vector<history::JournalEvent>;

    // The line's name in journal rows (the port name).
    void SetLineName(const QString &name) { line_ = name; }
    QString LineName() const { return line_; }
    bool PortOk() const { return portOk_; }

    static bool IsPortFailure(int status);
    // Nothing (or nothing usable) came back: the device counts as silent.
    static bool IsSilence(int status);
    // A long-silent device rests until its next probe is due.
    static bool Resting(const DeviceWatch &d, qint64 nowMs);
    // The longest reply on the wire at baud, and a little: after a transaction that failed or
    // needed a second attempt, the line is left this long before the next request.
    static int QuietMs(int baud);
    // Whether a transaction of d that ended with status after elapsedMs, with wireBytes of
    // request and reply, leaves a late reply to fear: it failed (other than the probe of a
    // silent device), or it took longer than its bytes, txDelay and the answer margin.
    static bool NeedsQuiet(const DeviceWatch &d, int status, qint64 elapsedMs, int wireBytes, int txDelay, int baud);

    // The device answered / stayed silent at t: its link state and back-off, with a row in
    // events when the state changes.
    void Answered(DeviceWatch &d, const QDateTime &t, Events &events) const;
    void Silent(DeviceWatch &d, const QDateTime &t, Events &events) const;
    // The port failed with status (reason: the port's own): true, with a row in events, when
    // it worked until now.
    bool PortFailed(const QDateTime &t, int status, const QString &reason, Events &events);
    // The port works again: a row in events when it had failed.
    void PortWorks(const QDateTime &t, Events &events);

    // A link row about d, without its states and text.
    history::JournalEvent Event(const DeviceWatch &d, history::EventKind k, const QDateTime &t) const;

private:
    QString line_;
    bool portOk_ = true;
};

} // namespace zelt::linewatch
