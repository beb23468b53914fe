#pragma once
// Readable forms of a configuration: one row per input, every field in the program's
// words. CSV for spreadsheets (Windows-1251, ';' between fields, as a Russian spreadsheet
// opens it), JSON for scripts (UTF-8, as JSON is; ConfigImport turns it back into a file).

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
QJsonObject exportJson(const db::TProgZELTClass &zelt, int device);
QByteArray exportJsonBytes(const db::TProgZELTClass &zelt, int device);

} // namespace zelt::configtools
