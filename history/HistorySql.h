#pragma once
// Small helpers for binding and reading the history file's columns (Qt Core only).

#include <QDateTime>
#include <QString>
#include <QVariant>

#include <cmath>
#include <limits>

namespace zelt::history::sql {

inline QVariant optionalNumber(double v)
{
    return std::isnan(v) ? QVariant() : QVariant(v);
}

// Texts are never NULL in the file: an empty text is ''.
inline QVariant text(const QString &s)
{
    return QVariant(s.isNull() ? QStringLiteral("") : s);
}

inline QVariant optionalTime(const QDateTime &t)
{
    return t.isValid() ? QVariant(t.toMSecsSinceEpoch()) : QVariant();
}

inline QDateTime timeOf(const QVariant &v)
{
    return v.isNull() ? QDateTime() : QDateTime::fromMSecsSinceEpoch(v.toLongLong());
}

inline double numberOf(const QVariant &v)
{
    return v.isNull() ? std::numeric_limits<double>::quiet_NaN() : v.toDouble();
}

} // namespace zelt::history::sql
