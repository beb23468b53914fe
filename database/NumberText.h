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

// The text a numeric field of `width` characters gets back for a remembered value: the
// two-decimal form when it fits and means the same number (as a float), else ownText (the
// block's own text of that value), else the shortest form. A cut "10000000,00" would show
// another number than the block holds, and "-10000," would be refused by the field itself.
QString restoredFieldText(float value, const QString &ownText, int width);

} // namespace zelt::db
