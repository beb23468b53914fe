// zelt-cli events: the event journal of the history file, newest first (state changes of
// inputs, devices that stopped answering or answer again, the port, numbers changed,
// configurations written, acknowledgements).

#include "CliCommon.h"
#include "HistoryArgs.h"
#include "HistoryExport.h"

#include <cmath>
#include <cstdio>

namespace zelt::cli {
namespace {

int run(const QStringList &args)
{
    QCommandLineParser parser;
    addHistoryOptions(parser);
    parser.addOption({QStringLiteral("limit"), QStringLiteral("At most N rows (default 1000)."), QStringLiteral("N")});
    if (!parseArgs(parser, args, QStringLiteral("The event journal of the history file, newest first.")))
        return kExitOk;
    history::EventFilter f;
    // The device filter is set only when --device is given and is limited to 1..31.
    if (parser.isSet(QStringLiteral("device")))
        f.device = parseInt(parser.value(QStringLiteral("device")), QStringLiteral("--device"), 1, 31);
    f.since = historyTime(parser, QStringLiteral("since"), QDateTime::currentDateTime());
    // Without --limit, at most 1000 rows are asked for. The explicit range is 1..10 000 000.
    f.limit = parser.isSet(QStringLiteral("limit")) ? parseInt(parser.value(QStringLiteral("limit")), QStringLiteral("--limit"), 1, 10'000'000) : 1000;
    const bool csv = parser.isSet(QStringLiteral("csv")), json = parser.isSet(QStringLiteral("json"));
    // The two formats are checked against each other before the history is opened. A usage error
    // therefore never touches the history file.
    if (csv && json)
        throw UsageError{QStringLiteral("--csv and --json exclude each other")};
    history::HistoryStore store;
    // A history that cannot be opened ends the command with 1.
    if (!openHistory(parser, store))
        return kExitFailed;
    const std::vector<history::JournalEvent> events = store.Events(f);
    if (json) {
        // JSON bytes are written raw with fwrite, bypassing the escaping that out() applies.
        const QByteArray bytes = history::EventsJson(events);
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        return kExitOk;
    }
    if (csv) {
        out(history::EventsCsvHeader());
        for (const history::JournalEvent &e : events)
            out(history::EventCsvLine(e));
        return kExitOk;
    }
    for (const history::JournalEvent &e : events) {
        // The "where" column holds the device number when the event has one, otherwise the line
        // name. Module and input are added only when module is nonzero, then the tag. Device 3,
        // module 2, input 5 with tag T1 gives "устр. 3 м.2 вх.5 T1".
        QString where = e.device ? QStringLiteral("устр. %1").arg(e.device) : e.line;
        if (e.module)
            where += QStringLiteral(" м.%1 вх.%2").arg(e.module).arg(e.input);
        if (!e.tag.isEmpty())
            where += u' ' + e.tag;
        // A state event shows "old -> new", or just the new state when there was no old one. Every
        // other kind shows its text.
        QString what = e.kind == history::EventKind::State
                           ? (e.oldState.isEmpty() ? e.newState : e.oldState + QStringLiteral(" -> ") + e.newState)
                           : e.text;
        if (!e.valueText.isEmpty())
            what += QStringLiteral(", ") + e.valueText + (e.unit.isEmpty() ? QString() : u' ' + e.unit);
        // Acknowledged events carry the name in ackedBy, shown only when ackedAt is a valid time.
        if (e.ackedAt.isValid())
            what += QStringLiteral(" [квитировано %1]").arg(e.ackedBy);
        // Columns are separated by two spaces, and the time is shown to the millisecond.
        out(QStringLiteral("%1  %2  %3  %4")
                .arg(e.timeRead.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")), history::severityText(e.severity), where, what));
    }
    return kExitOk;
}

} // namespace

static const CommandRegistration reg{{QStringLiteral("events"), QStringLiteral("Event journal of the history file"), &run}};

} // namespace zelt::cli
