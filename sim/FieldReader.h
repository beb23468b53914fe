#pragma once
// Reading the fields of a line file: each reader keeps the place it is at (device, slot, input)
// and fails with a message that names the place, the field and what was wrong with it.

#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cmath>
#include <optional>

namespace zelt::sim::fields {

// Thrown by FieldReader::fail; LineLoader turns it into its error text.
struct BadFile {
    QString message;
};

// Windows-1251 bytes of text; false when a character has no code there.
bool encode(const QString &text, QByteArray *out);

class FieldReader {
public:
    QString place;

    [[noreturn]] void fail(const QString &field, const QString &what) const
    {
        QString where = place.isEmpty() ? QString() : place + QStringLiteral(": ");
        if (!field.isEmpty())
            where += QStringLiteral("field '%1': ").arg(field);
        throw BadFile{where + what};
    }

    void onlyKeys(const QJsonObject &o, const QStringList &allowed) const
    {
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!allowed.contains(it.key()))
                fail(it.key(), QStringLiteral("unknown field (allowed: %1)").arg(allowed.join(QStringLiteral(", "))));
    }

    int integer(const QJsonObject &o, const QString &key, int lo, int hi, int def) const
    {
        if (!o.contains(key))
            return def;
        return integerValue(o.value(key), key, lo, hi);
    }

    int integerValue(const QJsonValue &v, const QString &key, int lo, int hi) const
    {
        double d = 0;
        if (v.isDouble()) {
            d = v.toDouble();
        } else if (v.isString() && v.toString().startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)) {
            bool ok = false;
            d = v.toString().mid(2).toInt(&ok, 16);
            if (!ok)
                fail(key, QStringLiteral("'%1' is not a hexadecimal number").arg(v.toString()));
        } else {
            fail(key, QStringLiteral("expected an integer %1..%2").arg(lo).arg(hi));
        }
        if (d != std::floor(d) || d < lo || d > hi)
            fail(key, QStringLiteral("expected an integer %1..%2, got %3").arg(lo).arg(hi).arg(d));
        return int(d);
    }

    bool boolean(const QJsonObject &o, const QString &key) const
    {
        if (!o.contains(key))
            return false;
        if (!o.value(key).isBool())
            fail(key, QStringLiteral("expected true or false"));
        return o.value(key).toBool();
    }

    std::optional<double> number(const QJsonObject &o, const QString &key) const
    {
        if (!o.contains(key))
            return std::nullopt;
        if (!o.value(key).isDouble())
            fail(key, QStringLiteral("expected a number"));
        return o.value(key).toDouble();
    }

    QByteArray text(const QJsonValue &v, const QString &key, int maxBytes) const
    {
        if (!v.isString())
            fail(key, QStringLiteral("expected a text"));
        QByteArray bytes;
        if (!encode(v.toString(), &bytes))
            fail(key, QStringLiteral("\"%1\" has characters that Windows-1251 cannot carry").arg(v.toString()));
        if (bytes.size() > maxBytes)
            fail(key, QStringLiteral("\"%1\" is longer than %2 characters").arg(v.toString()).arg(maxBytes));
        return bytes;
    }

    // A numeric text of a block: a JSON text such as "-12.5" or a JSON number; empty is allowed.
    QByteArray numericText(const QJsonObject &o, const QString &key, const QByteArray &def) const
    {
        if (!o.contains(key))
            return def;
        const QJsonValue v = o.value(key);
        QByteArray t;
        if (v.isDouble())
            t = QByteArray::number(v.toDouble(), 'g', 7);
        else if (v.isString())
            t = v.toString().toLatin1();
        else
            fail(key, QStringLiteral("expected a numeric text such as \"12.5\""));
        static const QRegularExpression form(QStringLiteral("^(-?[0-9]+(\\.[0-9]+)?)?$"));
        if (!form.match(QString::fromLatin1(t)).hasMatch() || t.size() > 7)
            fail(key, QStringLiteral("\"%1\" is not a number of at most 7 characters with '.' as decimal point")
                          .arg(v.isString() ? v.toString() : QString::fromLatin1(t)));
        return t;
    }
};

} // namespace zelt::sim::fields
