#pragma once
// Numbers as the engineer types and reads them: ',' is the decimal separator.

#include <QString>

namespace zelt::db {

// Strict reading of a decimal number: optional leading '-', digits, optionally one ','
// and more digits; at least one digit. Anything else (letters, blanks, '.', exponent)
// is not a number: *ok = false and the result is 0.
double parseNumber(const QString &text, bool *ok);

// Strict reading of a whole number: optional leading '-' and digits only.
int parseInteger(const QString &text, bool *ok);

// Shortest general form with ',' as decimal separator: -120, 30, 1300, 12,5.
QString formatNumber(double value);

// Fixed-point with 2 decimals after rounding to 5 significant digits, ',' as separator:
// 12.5 -> "12,50", -200 -> "-200,00" (the form in which a refused entry is restored).
QString formatFixed2(double value);

} // namespace zelt::db
