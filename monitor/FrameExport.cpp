#include "FrameExport.h"

#include "CsvValueLog.h"
#include "FrameMeaning.h"
#include "FrameTableModel.h"

#include <QSaveFile>

namespace zelt::monitor {

namespace {

bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        *error = f.errorString();
        return false;
    }
    return true;
}

QString dateTime(const link::FrameRecord &r)
{
    return r.wallTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

} // namespace

bool SaveFramesText(const FrameTableModel &model, const QString &path, QString *error)
{
    QString text;
    for (int row = 0; row < model.rowCount(); ++row) {
        const link::FrameRecord &r = model.Record(row);
        text += QStringLiteral("%1 %2 устр. %3 функция %4  %5  длина %6  %7\n    %8\n")
                    .arg(dateTime(r), model.CellText(row, FrameTableModel::Direction), QString::number(r.device),
                         model.CellText(row, FrameTableModel::Function), model.CellText(row, FrameTableModel::Meaning),
                         QString::number(r.bytes.size()), r.statusText,
                         r.bytes.isEmpty() ? QStringLiteral("-") : link::HexBytes(r.bytes));
    }
    return writeFile(path, text.toUtf8(), error);
}

bool SaveFramesCsv(const FrameTableModel &model, const QString &path, QString *error)
{
    using values::CsvValueLog;
    QString text = QStringLiteral("время,направление,устройство,функция,содержание,длина,код,результат,байты\r\n");
    for (int row = 0; row < model.rowCount(); ++row) {
        const link::FrameRecord &r = model.Record(row);
        text += QStringList{dateTime(r),
                            r.direction == link::FrameDirection::Sent ? QStringLiteral("запрос") : QStringLiteral("ответ"),
                            QString::number(r.device), model.CellText(row, FrameTableModel::Function),
                            CsvValueLog::Field(model.CellText(row, FrameTableModel::Meaning)),
                            QString::number(r.bytes.size()), QString::number(r.status),
                            CsvValueLog::Field(r.statusText), link::HexBytes(r.bytes)}
                    .join(u',')
                + QStringLiteral("\r\n");
    }
    return writeFile(path, QByteArray("\xEF\xBB\xBF") + text.toUtf8(), error);
}

} // namespace zelt::monitor
