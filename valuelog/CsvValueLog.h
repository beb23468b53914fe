#pragma once
// The CSV log of polled values: one row per input per read, written as rows arrive and
// flushed after every read, so a crash loses at most the last read. The file is UTF-8 (it
// starts with a byte order mark so spreadsheets know it); a second start on the same file
// appends under the one header already there. Without a style (zelt-cli poll) the fields are
// separated by "," with ISO times; with one (the program) they follow the CSV convention of
// the engineer's language, and a file continued keeps the convention it was begun with.

#include "CsvStyle.h"
#include "PolledValues.h"

#include <QFile>
#include <QString>

#include <cstdio>
#include <optional>
#include <vector>

namespace zelt::values {

class CsvValueLog {
public:
    // The header line and one row, without the line end; fields quoted where needed.
    static QString HeaderLine();
    static QString RowLine(const PolledValue &v);
    // A field as CSV wants it: quoted when it holds a comma, a quote, a line break or
    // leading/trailing blanks; quotes doubled.
    static QString Field(const QString &text);

    // The program's convention for the next Open (before it).
    void UseStyle(const csv::CsvStyle &style) { style_ = style; }
    std::optional<csv::CsvStyle> Style() const { return style_; }
    // Header and row of a styled log (translated titles, local times, decimal marks).
    static QString HeaderLine(const csv::CsvStyle &style);
    static QString RowLine(const PolledValue &v, const csv::CsvStyle &style);

    // Opens (or creates) the file for appending. False with the reason in *error.
    bool Open(const QString &path, QString *error);
    // Writes to an already open stream (standard output); no byte order mark.
    bool OpenStream(FILE *stream, QString *error);
    bool IsOpen() const { return file_.isOpen(); }
    QString Path() const { return path_; }
    // Appends the rows of one read and flushes. False with the reason in *error.
    bool Append(const std::vector<PolledValue> &rows, QString *error);
    void Close();

private:
    bool writeAll(const QByteArray &bytes, QString *error);

    QFile file_;
    QString path_;
    std::optional<csv::CsvStyle> style_;
};

} // namespace zelt::values
