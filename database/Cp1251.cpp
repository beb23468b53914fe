#include "Cp1251.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QCoreApplication>

namespace zelt::db {

namespace {

bool encodable(QChar c)
{
    QStringEncoder enc("windows-1251");
    const QByteArray b = enc(QString(c));
    return !enc.hasError() && b.size() == 1;
}

} // namespace

QString unencodableMessage(QChar c)
{
    const QString shown = c.isPrint() && !c.isSurrogate() ? QString(c) : QStringLiteral("?");
    const QString code = QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'));
    return QCoreApplication::translate("database", "Символ «%1» (U+%2) не входит в кодовую таблицу Windows-1251").arg(shown, code);
}

bool encode1251(const QString &text, QByteArray *out, QString *error)
{
    QStringEncoder enc("windows-1251");
    QByteArray bytes = enc(text);
    if (!enc.hasError() && bytes.size() == text.size()) {
        if (out)
            *out = bytes;
        return true;
    }
    // Slow path, only on refusal: name the first character the code page cannot hold.
    for (QChar c : text) {
        if (!encodable(c)) {
            if (error)
                *error = unencodableMessage(c);
            return false;
        }
    }
    if (error)
        *error = QCoreApplication::translate("database", "Текст не переводится в кодовую таблицу Windows-1251");
    return false;
}

QString decode1251(const char *bytes, qsizetype size)
{
    QStringDecoder dec("windows-1251");
    return dec(QByteArrayView(bytes, size));
}

QString decode1251(const QByteArray &bytes)
{
    return decode1251(bytes.constData(), bytes.size());
}

} // namespace zelt::db
