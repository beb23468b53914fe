/*
 * Writes polled rows to a CSV file or stream, either in a fixed comma/ISO form or through a
 * csv::CsvStyle. UseStyle goes before Open, which may replace the style with the one a non-empty
 * file began with. Append formats rows by whatever style_ holds, and every write goes through
 * writeAll, which flushes.
 */
#include "CsvValueLog.h"

#include <QCoreApplication>

namespace zelt::values {

namespace {
const QByteArray kBom("\xEF\xBB\xBF");
}

QString CsvValueLog::Field(const QString &text)
{
    // Semicolons also force quoting. Example: a"b becomes "a""b", and " x" is quoted for its
    // leading blank.
    const bool quote = text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r')
                       || text.contains(u';') || (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quote)
        return text;
    QString t = text;
    t.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + t + u'"';
}

QString CsvValueLog::HeaderLine()
{
    return QStringLiteral("время,устройство,модуль,вход,позиция,значение,единица,состояние");
}

QString CsvValueLog::RowLine(const PolledValue &v)
{
    // Recasting to a fixed offset equal to its own keeps the instant and the wall-clock time, so
    // the ISO text carries that offset.
    const QDateTime t = v.time.toOffsetFromUtc(v.time.offsetFromUtc());
    return QStringList{t.toString(Qt::ISODateWithMs), QString::number(v.device), QString::number(v.module),
                       QString::number(v.input), Field(v.tag), Field(v.value), Field(v.unit), Field(v.state)}
        .join(u',');
}

QString CsvValueLog::HeaderLine(const csv::CsvStyle &style)
{
    return style.Line({QCoreApplication::translate("valuelog", "время"), QCoreApplication::translate("valuelog", "устройство"),
                       QCoreApplication::translate("valuelog", "модуль"), QCoreApplication::translate("valuelog", "вход"),
                       QCoreApplication::translate("valuelog", "позиция"), QCoreApplication::translate("valuelog", "значение"),
                       QCoreApplication::translate("valuelog", "единица"), QCoreApplication::translate("valuelog", "состояние")});
}

QString CsvValueLog::RowLine(const PolledValue &v, const csv::CsvStyle &style)
{
    return style.Line({style.DateTime(v.time), QString::number(v.device), QString::number(v.module), QString::number(v.input),
                       v.tag, style.Number(v.value), v.unit, v.state});
}

bool CsvValueLog::Open(const QString &path, QString *error)
{
    Close();
    // A file already begun keeps its own convention: its first line tells which.
    if (style_) {
        QFile existing(path);
        if (existing.open(QIODevice::ReadOnly) && existing.size() > 0) {
            // Only the first line, up to 4096 bytes, is read. A missing or empty file leaves the
            // style given by UseStyle.
            QByteArray first = existing.readLine(4096);
            if (first.startsWith(csv::CsvStyle::ByteOrderMark()))
                first.remove(0, 3);
            style_ = csv::CsvStyle::OfFirstLine(QString::fromUtf8(first));
        }
    }
    file_.setFileName(path);
    if (!file_.open(QIODevice::WriteOnly | QIODevice::Append)) {
        *error = file_.errorString();
        return false;
    }
    path_ = path;
    // In append mode, size() after opening tells a new or empty file, and only that file gets the
    // mark and the header with a CRLF end.
    if (file_.size() == 0)
        return writeAll(kBom + (style_ ? HeaderLine(*style_) : HeaderLine()).toUtf8() + "\r\n", error);
    return true;
}

bool CsvValueLog::OpenStream(FILE *stream, QString *error)
{
    Close();
    if (!file_.open(stream, QIODevice::WriteOnly)) {
        *error = file_.errorString();
        return false;
    }
    // A stream has no path, so Path() then returns empty. Its header is always the unstyled one.
    path_.clear();
    return writeAll(HeaderLine().toUtf8() + "\r\n", error);
}

bool CsvValueLog::Append(const std::vector<PolledValue> &rows, QString *error)
{
    // All rows go into one buffer, so each read costs one write and one flush. An empty vector
    // still flushes and succeeds when the file is open.
    QByteArray bytes;
    for (const PolledValue &v : rows)
        bytes += (style_ ? RowLine(v, *style_) : RowLine(v)).toUtf8() + "\r\n";
    return writeAll(bytes, error);
}

bool CsvValueLog::writeAll(const QByteArray &bytes, QString *error)
{
    if (!file_.isOpen()) {
        *error = QCoreApplication::translate("valuelog", "файл не открыт");
        return false;
    }
    if (file_.write(bytes) != bytes.size() || !file_.flush()) {
        *error = file_.errorString();
        return false;
    }
    return true;
}

void CsvValueLog::Close()
{
    // Path and style are kept, so a later Open starts from the same style.
    if (file_.isOpen())
        file_.close();
}

} // namespace zelt::values
