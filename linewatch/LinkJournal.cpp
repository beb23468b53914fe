/*
 * Judges a transaction's status as a lost port or a silent device, and keeps each device's link
 * state and back-off and the port's state. A journal row is added only when one of these states
 * changes. LineWatcher calls these for each outcome, Resting when choosing the next device, and
 * NeedsQuiet before the next request.
 */
#include "LinkJournal.h"

#include "LineScanner.h"
#include "Comportclass.h"

#include <QCoreApplication>

#include <cmath>

namespace zelt::linewatch {

bool LinkJournal::IsPortFailure(int status)
{
    return status == link::Status::PortNotOpen || status == link::Status::PortIoError;
}

bool LinkJournal::IsSilence(int status)
{
    // A status that is neither a port failure nor silence, such as a refusal, means the device
    // answered.
    return status == link::Status::NoAnswer || status == link::Status::Partial || status == link::Status::BadCrc
           || status == link::Status::BadReply;
}

bool LinkJournal::Resting(const DeviceWatch &d, qint64 nowMs)
{
    // A device silent for one or two cycles is still tried each cycle; from the third silent cycle
    // on it is skipped until 30 s after its last silent attempt.
    return d.link == LinkState::Silent && d.silentCycles >= kSilentCyclesBeforeBackoff && nowMs < d.nextProbeMs;
}

// So that a late reply has passed and the next purge takes it off the line. Without it the
// tail of a late reply is read as the start of the next one, and the next, and the next.
int LinkJournal::QuietMs(int baud)
{
    // The wire time of a full reply buffer at baud, rounded up, plus 30 ms.
    return static_cast<int>(std::ceil(scan::byteMs(baud) * link::kReplyBufferSize)) + 30;
}

bool LinkJournal::NeedsQuiet(const DeviceWatch &d, int status, qint64 elapsedMs, int wireBytes, int txDelay, int baud)
{
    // If a byte took 1 ms, txDelay 20 with 30 wire bytes gives 20 + 150 + 30 = 200 ms expected.
    const qint64 expected = txDelay + kAnswerMarginMs + qint64(std::ceil(scan::byteMs(baud) * wireBytes));
    // A silent device that stays silent leaves nothing on the line, so its time-out alone asks for
    // no quiet; an overlong transaction still does.
    const bool probeOfSilent = status == link::Status::NoAnswer && d.link == LinkState::Silent;
    return (status != link::Status::Ok && !probeOfSilent) || elapsedMs > expected;
}

history::JournalEvent LinkJournal::Event(const DeviceWatch &d, history::EventKind k, const QDateTime &t) const
{
    history::JournalEvent e;
    e.timeRead = t;
    e.timeRecorded = t;
    e.line = line_;
    e.device = d.number;
    e.kind = k;
    e.severity = history::Severity::Link;
    return e;
}

void LinkJournal::Answered(DeviceWatch &d, const QDateTime &t, Events &events) const
{
    // A row only on the way back from Silent; a first answer from Unknown makes none.
    if (d.link == LinkState::Silent) {
        history::JournalEvent e = Event(d, history::EventKind::DeviceBack, t);
        e.oldState = QCoreApplication::translate("linewatch", "нет ответа");
        e.newState = QCoreApplication::translate("linewatch", "отвечает");
        e.text = QCoreApplication::translate("linewatch", "устройство %1 снова отвечает").arg(d.number);
        events.push_back(e);
    }
    d.link = LinkState::Answering;
    d.lastAnswer = t;
    d.silentCycles = 0;
}

void LinkJournal::Silent(DeviceWatch &d, const QDateTime &t, Events &events) const
{
    // A row and a new silentSince only on entering Silent; coming from Unknown, the row has no old
    // state.
    if (d.link != LinkState::Silent) {
        history::JournalEvent e = Event(d, history::EventKind::DeviceSilent, t);
        e.oldState = d.link == LinkState::Answering ? QCoreApplication::translate("linewatch", "отвечает") : QString();
        e.newState = QCoreApplication::translate("linewatch", "нет ответа");
        e.text = QCoreApplication::translate("linewatch", "устройство %1 не отвечает").arg(d.number);
        events.push_back(e);
        d.silentSince = t;
        d.silentCycles = 0;
    }
    d.link = LinkState::Silent;
    // Identified again when it comes back: its modules may have changed meanwhile.
    d.identified = false;
    // The first silent attempt counts 1, and every silent attempt moves the next probe to 30 s
    // after t.
    ++d.silentCycles;
    d.nextProbeMs = t.toMSecsSinceEpoch() + kSilentProbeMs;
}

bool LinkJournal::PortFailed(const QDateTime &t, int status, const QString &reason, Events &events)
{
    // Already lost: no second row, and false, so the caller emits nothing extra.
    if (!portOk_)
        return false;
    portOk_ = false;
    history::JournalEvent e;
    e.timeRead = e.timeRecorded = t;
    e.line = line_;
    e.kind = history::EventKind::PortLost;
    e.severity = history::Severity::Link;
    e.newState = QCoreApplication::translate("linewatch", "порт потерян");
    e.text = status == link::Status::PortNotOpen ? QCoreApplication::translate("linewatch", "порт %1 не открыт").arg(line_)
                                                 : QCoreApplication::translate("linewatch", "порт %1: %2").arg(line_, reason);
    events.push_back(e);
    return true;
}

void LinkJournal::PortWorks(const QDateTime &t, Events &events)
{
    // Port rows alternate: one when it is lost, one when it works again.
    if (portOk_)
        return;
    portOk_ = true;
    history::JournalEvent e;
    e.timeRead = e.timeRecorded = t;
    e.line = line_;
    e.kind = history::EventKind::PortBack;
    e.severity = history::Severity::Link;
    e.oldState = QCoreApplication::translate("linewatch", "порт потерян");
    e.newState = QCoreApplication::translate("linewatch", "порт работает");
    e.text = QCoreApplication::translate("linewatch", "порт %1 снова работает").arg(line_);
    events.push_back(e);
}

} // namespace zelt::linewatch
