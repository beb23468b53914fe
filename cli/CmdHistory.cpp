// zelt-cli history: the stored values of one device's inputs (or of one input) over a span.

#include "CliCommon.h"
#include "HistoryArgs.h"
#include "HistoryExport.h"

#include <QLocale>

#include <cmath>
#include <cstdio>

namespace zelt::cli {
namespace {

int run(const QStringList &args)
{
    QCommandLineParser parser;
    addHistoryOptions(parser);
    parser.addOption({QStringLiteral("module"), QStringLiteral("Module 1..8 (with --input: one input)."), QStringLiteral("M")});
    parser.addOption({QStringLiteral("input"), QStringLiteral("Input 1..6 of the module."), QStringLiteral("I")});
    parser.addOption({QStringLiteral("until"), QStringLiteral("Up to this time (default: now)."), QStringLiteral("T")});
    if (!parseArgs(parser, args, QStringLiteral("Stored values of a device's inputs over a span (default: the last hour).")))
        return kExitOk;
    // --device is required, while module and input are optional. A value of 0 stands for "all",
    // since both are numbered from 1.
    const int device = parseInt(requiredValue(parser, QStringLiteral("device")), QStringLiteral("--device"), 1, 31);
    const int module = parser.isSet(QStringLiteral("module")) ? parseInt(parser.value(QStringLiteral("module")), QStringLiteral("--module"), 1, 8) : 0;
    const int input = parser.isSet(QStringLiteral("input")) ? parseInt(parser.value(QStringLiteral("input")), QStringLiteral("--input"), 1, 6) : 0;
    // Input numbers repeat in every module, so --input alone is refused.
    if (input && !module)
        throw UsageError{QStringLiteral("--input needs --module")};
    // The current time is taken once, so both defaults and both historyTime calls share one
    // reference.
    const QDateTime now = QDateTime::currentDateTime();
    QDateTime since = historyTime(parser, QStringLiteral("since"), now);
    QDateTime until = historyTime(parser, QStringLiteral("until"), now);
    // until is settled before since, because since defaults to one hour before until. "--until
    // 12:00" alone gives 11:00..12:00, and neither option gives the last hour up to now.
    if (!until.isValid())
        until = now;
    if (!since.isValid())
        since = until.addSecs(-3600);
    const bool csv = parser.isSet(QStringLiteral("csv")), json = parser.isSet(QStringLiteral("json"));
    if (csv && json)
        throw UsageError{QStringLiteral("--csv and --json exclude each other")};
    history::HistoryStore store;
    if (!openHistory(parser, store))
        return kExitFailed;

    std::vector<history::InputInfo> inputs;
    // Each input of the store is kept when it matches the device and, where given, the module and
    // input. A zero filter matches any value.
    for (const history::InputInfo &i : store.Inputs())
        if (i.device == device && (!module || i.module == module) && (!input || i.input == input))
            inputs.push_back(i);
    // The CSV header is printed even when no input matches.
    if (csv)
        out(history::SamplesCsvHeader());
    // The JSON array is built by hand. The first element follows "[\n", each later one follows
    // ",\n", and each element is trimmed. Two inputs give "[\n{…},\n{…}\n]\n", and none gives
    // "[\n]\n".
    QByteArray jsonOut("[");
    bool first = true;
    for (const history::InputInfo &i : inputs) {
        // The span is passed to the store as milliseconds since the epoch.
        const auto samples = store.Samples(i.key, since.toMSecsSinceEpoch(), until.toMSecsSinceEpoch());
        if (json) {
            jsonOut += (first ? "\n" : ",\n") + history::SamplesJson(i, samples).trimmed();
            first = false;
        } else if (csv) {
            for (const history::StoredSample &s : samples)
                out(history::SampleCsvLine(i, s));
        } else {
            out(QStringLiteral("устр. %1 м.%2 вх.%3 %4 (%5): %6 значений")
                    .arg(i.device).arg(i.module).arg(i.input).arg(i.tag, i.unit).arg(samples.size()));
            for (const history::StoredSample &s : samples)
                out(QStringLiteral("  %1  %2")
                        .arg(QDateTime::fromMSecsSinceEpoch(s.ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")),
                             std::isnan(s.value) ? QStringLiteral("-") : QLocale().toString(s.value, 'g', 7)));
        }
    }
    if (json) {
        jsonOut += "\n]\n";
        std::fwrite(jsonOut.constData(), 1, size_t(jsonOut.size()), stdout);
    }
    // Only plain-text output reports that nothing matched. CSV and JSON still produce their header
    // or empty array, and the exit status stays 0.
    if (inputs.empty() && !json && !csv)
        err(QStringLiteral("zelt-cli history: no stored values of device %1").arg(device));
    return kExitOk;
}

} // namespace

static const CommandRegistration reg{{QStringLiteral("history"), QStringLiteral("Stored values of a device's inputs"), &run}};

} // namespace zelt::cli
