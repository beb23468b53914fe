/*
 * Turns journal events and stored input values into CSV lines and indented JSON documents, with
 * times given as local ISO text that carries the UTC offset. Each CSV row is built by joining
 * per-column texts with commas, and every free text passes through a quoting helper. Missing
 * numbers (NaN) and invalid times become empty cells in CSV and null in JSON. A caller writes the
 * matching header first, then one line per event or sample.
 */
#include "HistoryExport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cmath>

namespace zelt::history {

namespace {

// A cell is quoted only when it holds a comma, quote, semicolon, line break or leading or trailing
// whitespace, and inner quotes are doubled, so a"b,c becomes "a""b,c". Any other text passes
// through unchanged.
QString field(const QString &text)
{
    const bool quote = text.contains(u',') || text.contains(u'"') || text.contains(u'\n') || text.contains(u'\r')
                       || text.contains(u';') || (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()));
    if (!quote)
        return text;
    QString t = text;
    t.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + t + u'"';
}

// NaN marks a missing value and gives an empty cell. Other values get up to 10 significant digits,
// so 1.0/3 prints as 0.3333333333.
QString number(double v)
{
    return std::isnan(v) ? QString() : QString::number(v, 'g', 10);
}

QJsonValue jsonNumber(double v)
{
    return std::isnan(v) ? QJsonValue() : QJsonValue(v);
}

QJsonValue jsonTime(const QDateTime &t)
{
    return t.isValid() ? QJsonValue(TimeText(t)) : QJsonValue();
}

} // namespace

QString TimeText(const QDateTime &t)
{
    // An invalid time yields an empty string, which the CSV cells and jsonTime rely on for unset
    // times.
    if (!t.isValid())
        return QString();
    // Converting to a fixed offset equal to the local one keeps the same instant and makes the
    // offset part of the ISO text, so the string ends in something like +03:00.
    const QDateTime local = t.toLocalTime();
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODateWithMs);
}

QString EventsCsvHeader()
{
    return QStringLiteral("id,время,записано,линия,устройство,модуль,вход,позиция,вид,важность,условие,было,стало,"
                          "значение,единица,уставка,текст,квитировано,кем,комментарий");
}

QString EventCsvLine(const JournalEvent &e)
{
    // The column order must match EventsCsvHeader one for one. The textual value takes precedence,
    // and the numeric value is printed only when valueText is empty.
    return QStringList{QString::number(e.id), TimeText(e.timeRead), TimeText(e.timeRecorded), field(e.line),
                       QString::number(e.device), QString::number(e.module), QString::number(e.input), field(e.tag),
                       kindName(e.kind), severityName(e.severity), field(e.condition), field(e.oldState),
                       field(e.newState), field(e.valueText.isEmpty() ? number(e.value) : e.valueText), field(e.unit),
                       number(e.setpoint), field(e.text), TimeText(e.ackedAt), field(e.ackedBy), field(e.ackComment)}
        .join(u',');
}

QByteArray EventsJson(const std::vector<JournalEvent> &events)
{
    QJsonArray out;
    for (const JournalEvent &e : events) {
        QJsonObject o;
        o[QStringLiteral("id")] = e.id;
        o[QStringLiteral("time")] = jsonTime(e.timeRead);
        o[QStringLiteral("recorded")] = jsonTime(e.timeRecorded);
        o[QStringLiteral("line")] = e.line;
        o[QStringLiteral("device")] = e.device;
        o[QStringLiteral("module")] = e.module;
        o[QStringLiteral("input")] = e.input;
        o[QStringLiteral("tag")] = e.tag;
        o[QStringLiteral("kind")] = kindName(e.kind);
        o[QStringLiteral("severity")] = severityName(e.severity);
        o[QStringLiteral("condition")] = e.condition;
        o[QStringLiteral("from")] = e.oldState;
        o[QStringLiteral("to")] = e.newState;
        o[QStringLiteral("value")] = jsonNumber(e.value);
        o[QStringLiteral("valueText")] = e.valueText;
        o[QStringLiteral("unit")] = e.unit;
        o[QStringLiteral("setpoint")] = jsonNumber(e.setpoint);
        o[QStringLiteral("text")] = e.text;
        // A refId of 0 or less means no referenced event, so the key is left out entirely rather
        // than written as null.
        if (e.refId > 0)
            o[QStringLiteral("ref")] = e.refId;
        o[QStringLiteral("ackedAt")] = jsonTime(e.ackedAt);
        // Empty acknowledgement texts become JSON null, in the same way as an unset ackedAt.
        o[QStringLiteral("ackedBy")] = e.ackedBy.isEmpty() ? QJsonValue() : QJsonValue(e.ackedBy);
        o[QStringLiteral("ackComment")] = e.ackComment.isEmpty() ? QJsonValue() : QJsonValue(e.ackComment);
        out.append(o);
    }
    return QJsonDocument(out).toJson(QJsonDocument::Indented);
}

QString SamplesCsvHeader()
{
    return QStringLiteral("время,устройство,модуль,вход,позиция,значение,единица,состояние");
}

QString SampleCsvLine(const InputInfo &input, const StoredSample &s)
{
    // The state is printed as at least two hex digits, so state 5 gives 0x05 and state 255 gives
    // 0xff.
    return QStringList{TimeText(QDateTime::fromMSecsSinceEpoch(s.ms)), QString::number(input.device),
                       QString::number(input.module), QString::number(input.input), field(input.tag), number(s.value),
                       field(input.unit), QStringLiteral("0x%1").arg(s.state, 2, 16, QLatin1Char('0'))}
        .join(u',');
}

QByteArray SamplesJson(const InputInfo &input, const std::vector<StoredSample> &samples)
{
    QJsonObject o;
    o[QStringLiteral("device")] = input.device;
    o[QStringLiteral("module")] = input.module;
    o[QStringLiteral("input")] = input.input;
    o[QStringLiteral("tag")] = input.tag;
    o[QStringLiteral("unit")] = input.unit;
    QJsonArray values;
    for (const StoredSample &s : samples) {
        QJsonObject v;
        v[QStringLiteral("time")] = TimeText(QDateTime::fromMSecsSinceEpoch(s.ms));
        v[QStringLiteral("value")] = jsonNumber(s.value);
        v[QStringLiteral("state")] = s.state;
        values.append(v);
    }
    o[QStringLiteral("values")] = values;
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

} // namespace zelt::history
