#pragma once
// CsvStyle: how the program writes a CSV file for a spreadsheet in the engineer's language.
// Russian: ";" between fields and a decimal comma (what a Russian spreadsheet expects);
// English: "," and a decimal point. Always UTF-8 with a byte order mark and CRLF line ends.
// Also reads such a file back (the separator taken from its first line). Qt Core only.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace zelt::csv {

struct CsvStyle {
    QChar separator = u';';
    QChar decimal = u',';

    static CsvStyle Russian() { return {u';', u','}; }
    static CsvStyle English() { return {u',', u'.'}; }
    // English for an English locale, Russian for any other (the program's own language);
    // by default the program's locale.
    static CsvStyle ForLocale(const QLocale &locale = QLocale());

    // A field quoted when it holds the separator, a quote, a line break or blanks at either
    // end; quotes doubled.
    QString Field(const QString &text) const;
    // A number text ("12,5", " -3.25") with this style's decimal mark; any other text as it is.
    QString Number(const QString &text) const;
    // A time: Russian dd.MM.yyyy HH:mm:ss,zzz; English yyyy-MM-dd HH:mm:ss.zzz.
    QString DateTime(const QDateTime &at) const;
    // Fields quoted where needed and joined, without the line end.
    QString Line(const QStringList &fields) const;
    // The whole file: byte order mark, header, rows, CRLF after every line.
    QByteArray Document(const QStringList &header, const QList<QStringList> &rows) const;

    static QByteArray ByteOrderMark() { return QByteArray("\xEF\xBB\xBF"); }
    // The style of a file by its first line (";" present: Russian, else English).
    static CsvStyle OfFirstLine(const QString &line);
    // Splits a file as Document wrote it (byte order mark dropped, quotes undone) into rows
    // of fields; *style gets the style found.
    static QList<QStringList> Parse(const QByteArray &bytes, CsvStyle *style = nullptr);

    bool operator==(const CsvStyle &) const = default;
};

} // namespace zelt::csv
