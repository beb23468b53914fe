#pragma once
// One row of the event journal: what alarm journals carry. Time of the reading and time
// recorded, source (line, device, module, input, tag), condition, severity, transition,
// value and setpoint at the transition; who acknowledged it, and when the gateway's broker
// took it (the journal is the gateway's outbox).

#include <QDateTime>
#include <QString>

#include <cmath>
#include <limits>

namespace zelt::history {

enum class EventKind {
    State,         // an input's state changed
    DeviceSilent,  // a device stopped answering
    DeviceBack,    // ... answers again
    PortLost,      // the line's port failed
    PortBack,      // ... works again
    NumberChanged, // a device got a new number
    ConfigWritten, // a configuration was written and verified (with the backup made)
    Acknowledged,  // an engineer marked an alarm as seen (refId: that alarm)
    RemoteWrite    // a client of a shared line (the gateway's share) wrote to a device
};

enum class Severity { Alarm, Warning, Link, Information };

struct JournalEvent {
    qint64 id = 0;             // 0 until stored
    QDateTime timeRead;        // when the device reported it
    QDateTime timeRecorded;    // when it was written down
    QString line;              // port name
    int device = 0;            // 1..31, 0: the whole line
    int module = 0;            // 1..8, 0: the whole device
    int input = 0;             // 1..6, 0: the whole module
    QString tag;
    EventKind kind = EventKind::State;
    Severity severity = Severity::Information;
    QString condition;         // "уставка 2, выше"
    QString oldState;          // panel words: "норма", "H(L-H)", "нет ответа"
    QString newState;
    double value = std::numeric_limits<double>::quiet_NaN();
    QString valueText;
    QString unit;
    double setpoint = std::numeric_limits<double>::quiet_NaN();
    QString text;              // link events and acknowledgements: what happened, in words
    qint64 refId = 0;          // Acknowledged: the event acknowledged
    QDateTime ackedAt;         // set on the acknowledged event
    QString ackedBy;
    QString ackComment;
    QDateTime sentAt;          // the gateway's broker acknowledged it

    int inputKey() const { return device * 100 + module * 10 + input; }
    // An alarm or warning that no one has acknowledged yet.
    bool awaitsAck() const
    {
        return kind == EventKind::State && (severity == Severity::Alarm || severity == Severity::Warning)
               && !ackedAt.isValid();
    }
};

// Stable names in the file and in exports ("state", "alarm", ...).
QString kindName(EventKind k);
QString severityName(Severity s);
bool kindFromName(const QString &name, EventKind *k);
bool severityFromName(const QString &name, Severity *s);
// Words for the engineer ("авария", "нет связи", ...).
QString kindText(EventKind k);
QString severityText(Severity s);

} // namespace zelt::history
