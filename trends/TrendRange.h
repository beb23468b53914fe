#pragma once
// The span of time a trend shows: the last span up to now (following new reads) or a fixed
// span in the past; moved by panning. No widgets.

#include <QDateTime>
#include <QString>

#include <functional>

namespace zelt::trends {

class TrendRange {
public:
    qint64 SpanMs() const { return spanMs_; }
    // The range ends now and moves with the clock.
    bool Following() const { return fixedEndMs_ == 0; }
    // The clock of the range (the program's clock seam); unset: the system clock.
    void SetNow(std::function<QDateTime()> now) { now_ = std::move(now); }
    QDateTime Now() const;

    // The last spanMs (at least a minute) up to now.
    void SetSpan(qint64 spanMs);
    // A fixed span; one that reaches now follows the clock. False (nothing changed) for an
    // empty or reversed span.
    bool SetFixed(const QDateTime &from, const QDateTime &to);
    // Moves the range by a fraction of its length (negative: back in time); up to now it
    // follows the clock again.
    void Pan(double fraction);

    QDateTime From() const;
    QDateTime To() const;
    // "1 ч: 13.12 09:05 - 10:05".
    QString Title() const;
    // The date (and time) formats of the program's language: "dd.MM.yyyy HH:mm" in Russian,
    // "M/d/yy HH:mm" in English; without the year for an axis.
    static QString DateTimeFormat(bool year = true);

private:
    qint64 spanMs_ = 3600 * 1000;
    qint64 fixedEndMs_ = 0; // 0: the range ends now
    std::function<QDateTime()> now_;
};

} // namespace zelt::trends
