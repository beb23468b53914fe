/*
 * Option handling shared by the history-reading commands. addHistoryOptions registers --db,
 * --device, --since, --csv and --json. historyTime turns a time option into a QDateTime, and
 * openHistory opens the store read-only. The parser must already hold these options and have
 * parsed the command line before historyTime or openHistory reads from it.
 */
#include "HistoryArgs.h"

#include "CliCommon.h"

#include <QRegularExpression>

namespace zelt::cli {

void addHistoryOptions(QCommandLineParser &parser)
{
    parser.addOption({QStringLiteral("db"), QStringLiteral("History file (default: the data folder's history.sqlite)."),
                      QStringLiteral("PATH")});
    parser.addOption({QStringLiteral("device"), QStringLiteral("Device number 1..31."), QStringLiteral("N")});
    parser.addOption({QStringLiteral("since"),
                      QStringLiteral("From this time: 2026-12-13T10:00, 10:42 (today), -2h, -30m, -7d."),
                      QStringLiteral("T")});
    parser.addOption({QStringLiteral("csv"), QStringLiteral("CSV (UTF-8) on standard output.")});
    parser.addOption({QStringLiteral("json"), QStringLiteral("JSON on standard output.")});
}

QDateTime historyTime(const QCommandLineParser &parser, const QString &option, const QDateTime &now)
{
    // An invalid QDateTime marks the option as absent, so it is not an error.
    if (!parser.isSet(option))
        return QDateTime();
    const QString text = parser.value(option).trimmed();
    // A relative span is a minus, 1 to 6 digits and one unit letter. For -90m, n=90 and the unit
    // is m, giving 5400 seconds, so the result is now minus 1 h 30 min. The six-digit cap keeps
    // even -999999d far inside qint64.
    static const QRegularExpression relative(QStringLiteral("^-(\\d{1,6})([smhd])$"));
    if (const auto m = relative.match(text); m.hasMatch()) {
        const qint64 n = m.captured(1).toLongLong();
        const QChar unit = m.captured(2).at(0);
        const qint64 seconds = unit == u's' ? n : unit == u'm' ? n * 60 : unit == u'h' ? n * 3600 : n * 86400;
        return now.addSecs(-seconds);
    }
    // A bare time of day takes today's date from now. HH:mm is tried before HH:mm:ss, so 10:42
    // gives today at 10:42:00.
    for (const QString &format : {QStringLiteral("HH:mm"), QStringLiteral("HH:mm:ss")}) {
        const QTime t = QTime::fromString(text, format);
        if (t.isValid())
            return QDateTime(now.date(), t);
    }
    // Date forms are tried from ISO with milliseconds down to a bare date, which becomes midnight
    // of that day. A UsageError naming the option and the text is thrown only when every form
    // fails.
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime::fromString(text, Qt::ISODate);
    if (!t.isValid())
        t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!t.isValid())
        t = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm"));
    if (!t.isValid())
        t = QDateTime(QDate::fromString(text, Qt::ISODate), QTime(0, 0));
    if (!t.isValid())
        throw UsageError{QStringLiteral("--%1: not a time: %2").arg(option, text)};
    return t;
}

bool openHistory(const QCommandLineParser &parser, history::HistoryStore &store)
{
    // Without --db the store's default path is used.
    const QString path = parser.isSet(QStringLiteral("db")) ? parser.value(QStringLiteral("db"))
                                                            : history::HistoryStore::DefaultPath();
    QString why;
    // On failure the store's reason is printed with the zelt-cli prefix, and the caller just gets
    // false.
    if (!store.Open(path, history::HistoryStore::Mode::ReadOnly, &why)) {
        err(QStringLiteral("zelt-cli: %1").arg(why));
        return false;
    }
    return true;
}

} // namespace zelt::cli
