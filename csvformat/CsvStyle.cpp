/*
 * Writes and reads CSV in two styles, chosen by locale for writing and by the first line for
 * reading. Field, Line and Document quote fields where needed and produce a UTF-8 document with a
 * byte order mark and CRLF line ends. Number and DateTime format values with the style's decimal
 * mark. Parse strips the mark, picks the style from a semicolon in the first line and splits
 * quoted fields, returning the detected style through *style when given.
 */
#include "CsvStyle.h"

#include <QRegularExpression>

namespace zelt::csv {

// Every language other than English gets the Russian style.
CsvStyle CsvStyle::ForLocale(const QLocale &locale)
{
    // The program's own language is Russian; only English switches.
    return locale.language() == QLocale::English ? English() : Russian();
}

QString CsvStyle::Field(const QString &text) const
{
    // Quoting is used for the separator, quotes, line breaks, or leading or trailing whitespace;
    // inner quotes are doubled, so a"b becomes "a""b".
    const bool quote = text.contains(separator) || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r')
                       || (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quote)
        return text;
    QString t = text;
    t.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + t + u'"';
}

QString CsvStyle::Number(const QString &text) const
{
    // Only plain decimals are rewritten: with a decimal comma, " 1.5 " becomes "1,5". "1e3" or
    // "1.2.3" come back unchanged and untrimmed.
    static const QRegularExpression number(QStringLiteral("^[+-]?\\d+([.,]\\d+)?$"));
    const QString t = text.trimmed();
    if (!number.match(t).hasMatch())
        return text;
    QString out = t;
    out.replace(u'.', decimal);
    out.replace(u',', decimal);
    return out;
}

QString CsvStyle::DateTime(const QDateTime &at) const
{
    // With a decimal comma the date is day-first; otherwise it is year-first with a dot before the
    // milliseconds.
    return at.toString(decimal == u',' ? QStringLiteral("dd.MM.yyyy HH:mm:ss,zzz") : QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QString CsvStyle::Line(const QStringList &fields) const
{
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString &f : fields)
        quoted << Field(f);
    return quoted.join(separator);
}

QByteArray CsvStyle::Document(const QStringList &header, const QList<QStringList> &rows) const
{
    QString text = Line(header) + QStringLiteral("\r\n");
    for (const QStringList &row : rows)
        text += Line(row) + QStringLiteral("\r\n");
    return ByteOrderMark() + text.toUtf8();
}

CsvStyle CsvStyle::OfFirstLine(const QString &line)
{
    // A semicolon anywhere in the first line, even inside quotes, selects the Russian style.
    return line.contains(u';') ? Russian() : English();
}

QList<QStringList> CsvStyle::Parse(const QByteArray &bytes, CsvStyle *style)
{
    QString text = QString::fromUtf8(bytes.startsWith(ByteOrderMark()) ? bytes.mid(3) : bytes);
    const CsvStyle found = OfFirstLine(text.section(u'\n', 0, 0));
    if (style)
        *style = found;
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // Inside quotes, separators and line breaks belong to the field, and a doubled quote adds
        // one quote character.
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == u'"') {
            quoted = true;
            any = true;
        } else if (c == found.separator) {
            row << field;
            field.clear();
            any = true;
        } else if (c == u'\n') {
            row << field;
            rows << row;
            row.clear();
            field.clear();
            any = false;
        } else if (c != u'\r') {
            field += c;
            any = true;
        }
    }
    // A last line without a line feed is still added. After a final line feed nothing is pending,
    // so no empty row follows; empty input gives no rows.
    if (any || !field.isEmpty())
        rows << (row << field);
    return rows;
}

} // namespace zelt::csv
