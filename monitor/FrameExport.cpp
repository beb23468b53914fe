/*
 * Saves the rows the monitor model shows now, in display order, as text or as CSV. Each function
 * formats the records of model rows and passes the bytes to writeFile. writeFile writes through
 * QSaveFile, so the target file is replaced only when commit succeeds. The text form reuses the
 * table's cell texts for direction, function and meaning. The CSV form takes its date format and
 * document layout from the locale's CsvStyle.
 */
#include "FrameExport.h"

#include "CsvStyle.h"
#include "FrameMeaning.h"
#include "FrameTableModel.h"

#include <QCoreApplication>
#include <QSaveFile>

namespace zelt::monitor {

namespace {

bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile f(path);
    // A failed open, a short write or a failed commit all end here. error is written without a
    // null check, so callers must pass a valid pointer.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        *error = f.errorString();
        return false;
    }
    return true;
}

QString dateTime(const link::FrameRecord &r)
{
    // The full date and milliseconds are exported, while the table column shows only the time.
    return r.wallTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

} // namespace

bool SaveFramesText(const FrameTableModel &model, const QString &path, QString *error)
{
    QString text;
    for (int row = 0; row < model.rowCount(); ++row) {
        const link::FrameRecord &r = model.Record(row);
        // Each frame becomes two lines: the summary, then its bytes in hex indented below. The
        // second line is "-" when the frame has no bytes.
        text += QCoreApplication::translate("monitor", "%1 %2 устр. %3 функция %4  %5  длина %6  %7\n    %8\n")
                    .arg(dateTime(r), model.CellText(row, FrameTableModel::Direction), QString::number(r.device),
                         model.CellText(row, FrameTableModel::Function), model.CellText(row, FrameTableModel::Meaning),
                         QString::number(r.bytes.size()), r.statusText,
                         r.bytes.isEmpty() ? QStringLiteral("-") : link::HexBytes(r.bytes));
    }
    return writeFile(path, text.toUtf8(), error);
}

bool SaveFramesCsv(const FrameTableModel &model, const QString &path, QString *error)
{
    // The spreadsheet convention of the engineer's language.
    const csv::CsvStyle style = csv::CsvStyle::ForLocale();
    const QStringList header{QCoreApplication::translate("monitor", "время"), QCoreApplication::translate("monitor", "направление"),
                             QCoreApplication::translate("monitor", "устройство"), QCoreApplication::translate("monitor", "функция"),
                             QCoreApplication::translate("monitor", "содержание"), QCoreApplication::translate("monitor", "длина"),
                             QCoreApplication::translate("monitor", "код"), QCoreApplication::translate("monitor", "результат"),
                             QCoreApplication::translate("monitor", "байты")};
    QList<QStringList> rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        const link::FrameRecord &r = model.Record(row);
        // Direction is spelled out as words instead of the table's arrows. The result is given
        // both as its numeric status and as its text.
        rows << QStringList{style.DateTime(r.wallTime),
                            r.direction == link::FrameDirection::Sent ? QCoreApplication::translate("monitor", "запрос")
                                                                      : QCoreApplication::translate("monitor", "ответ"),
                            QString::number(r.device), model.CellText(row, FrameTableModel::Function),
                            model.CellText(row, FrameTableModel::Meaning), QString::number(r.bytes.size()),
                            QString::number(r.status), r.statusText, link::HexBytes(r.bytes)};
    }
    return writeFile(path, style.Document(header, rows), error);
}

} // namespace zelt::monitor
