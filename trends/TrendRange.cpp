/*
 * Keeps a span length and an end that is either 0 (the range follows Now) or a fixed time in ms;
 * From is always To minus the span. The clock is the one set by SetNow, falling back to the system
 * clock.
 */
#include "TrendRange.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace zelt::trends {

QDateTime TrendRange::Now() const
{
    return now_ ? now_() : QDateTime::currentDateTime();
}

void TrendRange::SetSpan(qint64 spanMs)
{
    // Spans below a minute become a minute: 30000 gives 60000. A new span always follows the clock
    // again.
    spanMs_ = std::max<qint64>(spanMs, 60000);
    fixedEndMs_ = 0;
}

bool TrendRange::SetFixed(const QDateTime &from, const QDateTime &to)
{
    if (!from.isValid() || !to.isValid() || to <= from)
        return false;
    spanMs_ = from.msecsTo(to);
    const qint64 now = Now().toMSecsSinceEpoch();
    // A fixed end at or after now is stored as 0, so the range follows the clock.
    fixedEndMs_ = to.toMSecsSinceEpoch() >= now ? 0 : to.toMSecsSinceEpoch();
    return true;
}

void TrendRange::Pan(double fraction)
{
    // With a one-hour span, fraction -0.1 moves the end 6 minutes back; an end that reaches now or
    // later follows the clock again.
    const qint64 end = To().toMSecsSinceEpoch() + qint64(fraction * double(spanMs_));
    fixedEndMs_ = end >= Now().toMSecsSinceEpoch() ? 0 : end;
}

QDateTime TrendRange::To() const
{
    if (fixedEndMs_ > 0)
        return QDateTime::fromMSecsSinceEpoch(fixedEndMs_);
    return Now();
}

QDateTime TrendRange::From() const
{
    return To().addMSecs(-spanMs_);
}

QString TrendRange::Title() const
{
    const QDateTime from = From(), to = To();
    const QString format = from.date() == to.date() ? QStringLiteral("HH:mm:ss") : DateTimeFormat();
    // 45 minutes gives "45 мин", 90 gives "1,5 ч" in a Russian locale (three significant digits),
    // and 2880 gives "2 дн.".
    const qint64 minutes = spanMs_ / 60000;
    const QString span = minutes < 60 ? QCoreApplication::translate("trends", "%1 мин").arg(minutes)
                         : minutes < 24 * 60 ? QCoreApplication::translate("trends", "%1 ч").arg(QLocale().toString(minutes / 60.0, 'g', 3))
                                             : QCoreApplication::translate("trends", "%1 дн.").arg(QLocale().toString(minutes / 1440.0, 'g', 3));
    return QCoreApplication::translate("trends", "%1 — %2 (%3)").arg(from.toString(format), to.toString(format), span);
}

QString TrendRange::DateTimeFormat(bool year)
{
    QString date = QLocale().dateFormat(QLocale::ShortFormat);
    if (!year) {
        // The year and the separator beside it go: "dd.MM.yyyy" -> "dd.MM", "yyyy-MM-dd" -> "MM-dd".
        static const QRegularExpression kYear(QStringLiteral("[^dMy]*y+[^dMy]*"));
        const QRegularExpressionMatch m = kYear.match(date);
        if (m.hasMatch())
            date.remove(m.capturedStart(), m.capturedLength());
    }
    return date + QStringLiteral(" HH:mm");
}

} // namespace zelt::trends
