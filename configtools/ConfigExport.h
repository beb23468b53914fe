#pragma once
// Readable forms of a configuration: one row per input, every field in the program's
// words. CSV for spreadsheets (zelt-cli: Windows-1251, ';' between fields; the program: the
// CSV convention of its language), JSON for scripts (UTF-8, as JSON is; ConfigImport turns it back into a file).

#include "CsvStyle.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace zelt::db {
class TProgZELTClass;
}

namespace zelt::configtools {

// Column titles of the table: "модуль", "тип", "вход", then the fields.
QStringList tableHeader();
// The table rows of every present module whose block is loaded, in slot and input order.
QList<QStringList> tableRows(const db::TProgZELTClass &zelt);

// device: 1..31, as the configuration names it.
QByteArray exportCsv(const db::TProgZELTClass &zelt);
// The program's table for a spreadsheet in the engineer's language: the device number in a
// first column, numbers with the style's decimal mark, UTF-8 with a byte order mark.
QByteArray exportCsv(const db::TProgZELTClass &zelt, const csv::CsvStyle &style, int device);
QJsonObject exportJson(const db::TProgZELTClass &zelt, int device);
QByteArray exportJsonBytes(const db::TProgZELTClass &zelt, int device);

} // namespace zelt::configtools
