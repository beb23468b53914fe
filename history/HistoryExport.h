#pragma once
// Journal rows and stored values as CSV (UTF-8, comma, ISO times with milliseconds) and as
// JSON, for "Экспорт CSV" of the journal window and for `zelt-cli events` / `zelt-cli history`.

#include "HistoryStore.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace zelt::history {

QString EventsCsvHeader();
QString EventCsvLine(const JournalEvent &e);
QByteArray EventsJson(const std::vector<JournalEvent> &events);

QString SamplesCsvHeader();
QString SampleCsvLine(const InputInfo &input, const StoredSample &s);
QByteArray SamplesJson(const InputInfo &input, const std::vector<StoredSample> &samples);

// The time as the files show it: local time, ISO 8601 with milliseconds and offset.
QString TimeText(const QDateTime &t);

} // namespace zelt::history
