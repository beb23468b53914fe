/*
 * Converts between numbers and the comma-decimal text that the entry fields use. The parsers scan
 * every character themselves and pass only text they accept to QLocale::c(), with ',' swapped for
 * '.', so the C locale's own leniency never decides what counts as a number. The formatters swap
 * '.' back to ','. restoredFieldText chains the two: it formats a value, reads the text back and
 * compares it as a float.
 */
#include "NumberText.h"

#include <QLocale>

#include <cmath>

namespace zelt::db {

double parseNumber(const QString &text, bool *ok)
{
    bool good = true;
    int digits = 0;
    int commas = 0;
    // The scan stops at the first character that is refused.
    for (qsizetype i = 0; i < text.size() && good; ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
        else if (c == QLatin1Char(','))
            good = ++commas == 1;
        else if (c == QLatin1Char('-'))
            good = i == 0;
        else
            good = false;
    }
    good = good && digits > 0;
    double value = 0.0;
    if (good) {
        QString c = text;
        c.replace(QLatin1Char(','), QLatin1Char('.'));
        // If the C locale still refuses the accepted text, the result falls back to 0 with *ok
        // false.
        value = QLocale::c().toDouble(c, &good);
        if (!good)
            value = 0.0;
    }
    if (ok)
        *ok = good;
    return value;
}

int parseInteger(const QString &text, bool *ok)
{
    bool good = !text.isEmpty();
    int digits = 0;
    for (qsizetype i = 0; i < text.size() && good; ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            ++digits;
        else
            good = c == QLatin1Char('-') && i == 0;
    }
    good = good && digits > 0;
    int value = 0;
    if (good) {
        // toInt refuses values outside int, so "99999999999" passes the scan but gives 0 with *ok
        // false.
        value = QLocale::c().toInt(text, &good);
        if (!good)
            value = 0;
    }
    if (ok)
        *ok = good;
    return value;
}

QString formatNumber(double value)
{
    if (value == 0.0)
        return QStringLiteral("0"); // no "-0"
    // Seven significant digits: 12.5 gives "12,5", but 1e8 gives "1e+08", which parseNumber
    // refuses.
    QString t = QString::number(value, 'g', 7);
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

QString formatFixed2(double value)
{
    if (!std::isfinite(value))
        return formatNumber(value);
    // Round to 5 significant digits first, then show 2 decimals.
    double rounded = value;
    if (value != 0.0) {
        // Example: 12.5 has magnitude floor(1.097)+1 = 2, scale 10^3, round(12500)/1000 = 12.5,
        // shown as "12,50"; 123.456789 has magnitude 3 and becomes 123.46.
        const int magnitude = int(std::floor(std::log10(std::fabs(value)))) + 1;
        const double scale = std::pow(10.0, 5 - magnitude);
        rounded = std::round(value * scale) / scale;
    }
    if (rounded == 0.0)
        rounded = 0.0; // drop the sign of -0
    QString t = QString::number(rounded, 'f', 2);
    t.replace(QLatin1Char('.'), QLatin1Char(','));
    return t;
}

QString restoredFieldText(float value, const QString &ownText, int width)
{
    // A text counts only when it parses, fits the width and reads back as the same float. Example:
    // 10000000 in width 10 fails with "10000000,00" (11 characters), and its shortest form "1e+07"
    // does not parse, so ownText is returned.
    const auto means = [value, width](const QString &t) {
        bool ok = false;
        const float v = float(parseNumber(t, &ok));
        return ok && t.size() <= width && v == value;
    };
    const QString fixed = formatFixed2(value);
    if (means(fixed))
        return fixed;
    if (means(ownText))
        return ownText;
    const QString shortest = formatNumber(value);
    return means(shortest) ? shortest : ownText;
}

} // namespace zelt::db
