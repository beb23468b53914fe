#include "Cp1251.h"

#include <QCoreApplication>

#include <array>

namespace zelt::db {

namespace {

// Bytes 0x80..0xBF of Windows-1251 (0x98 has no character of its own and stands for U+0098);
// 0xC0..0xFF are U+0410..U+044F, 0x00..0x7F are ASCII. A fixed table: the code page never
// changes, and a converter opened for every text made each decode cost more than the decoding.
constexpr std::array<char16_t, 64> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

char16_t charOf(unsigned char b)
{
    if (b < 0x80)
        return b;
    if (b >= 0xC0)
        return char16_t(0x0410 + (b - 0xC0));
    return kHigh[b - 0x80];
}

// The byte of a character, or -1 when the code page has none for it.
int byteOf(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return u;
    if (u >= 0x0410 && u <= 0x044F)
        return 0xC0 + (u - 0x0410);
    for (int i = 0; i < int(kHigh.size()); ++i)
        if (kHigh[size_t(i)] == u)
            return 0x80 + i;
    return -1;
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
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const int b = byteOf(text.at(i));
        if (b < 0) {
            // The first character the code page cannot hold is named.
            if (error)
                *error = unencodableMessage(text.at(i));
            return false;
        }
        bytes[i] = char(b);
    }
    if (out)
        *out = bytes;
    return true;
}

QString decode1251(const char *bytes, qsizetype size)
{
    QString text(size, Qt::Uninitialized);
    QChar *to = text.data();
    for (qsizetype i = 0; i < size; ++i)
        to[i] = QChar(charOf(static_cast<unsigned char>(bytes[i])));
    return text;
}

QString decode1251(const QByteArray &bytes)
{
    return decode1251(bytes.constData(), bytes.size());
}

} // namespace zelt::db
