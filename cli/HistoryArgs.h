#pragma once
// What `zelt-cli events` and `zelt-cli history` share: the history file (--db), times given
// as ISO dates ("2026-12-13T10:00", "2026-12-13 10:00:00"), a time of today ("10:42") or a
// span back from now ("-90m", "-2h", "-7d"), and opening the file for reading.

#include "HistoryStore.h"

#include <QCommandLineParser>
#include <QDateTime>

namespace zelt::cli {

void addHistoryOptions(QCommandLineParser &parser);
// The time an option gives (invalid when the option is absent); UsageError for a bad one.
QDateTime historyTime(const QCommandLineParser &parser, const QString &option, const QDateTime &now);
// Opens --db (or the data folder's history.sqlite) for reading; false after printing why.
bool openHistory(const QCommandLineParser &parser, history::HistoryStore &store);

} // namespace zelt::cli
