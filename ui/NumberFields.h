#pragma once
// Decimal numbers in the fields of the dialogs. The database and the device's block texts
// write them with ','; a field shows them with the decimal mark of the program's language
// ('.' in English, ',' in Russian: the language decides, as for every number shown) and takes
// either mark back. Only what is shown changes, never what is stored.

#include <QString>

namespace zelt::dialogs {

// The decimal mark of the program's language (QLocale's default): '.' in English, ','
// otherwise (the program speaks Russian unless switched).
QChar shownDecimalMark();

// A text of the database ("12,5") as a field shows it ("12.5" in English).
QString shownNumber(const QString &stored);

// A field's text as the database takes it: either mark becomes ',' ("12.5" -> "12,5").
QString enteredNumber(const QString &shown);

} // namespace zelt::dialogs
