#pragma once
// Windows-1251 at the database boundary: every byte on the wire and in files is a
// single-byte character of that code page; the program works with QString.

#include <QByteArray>
#include <QString>

namespace zelt::db {

// Encodes text to Windows-1251. A character the code page cannot hold is refused: the
// function returns false, leaves *out untouched and puts a message naming the character
// into *error (when given). Nothing is ever written as a substitute byte.
bool encode1251(const QString &text, QByteArray *out, QString *error = nullptr);

// Decodes Windows-1251 bytes; every byte maps to some character.
QString decode1251(const char *bytes, qsizetype size);
QString decode1251(const QByteArray &bytes);

// The refusal message for a character outside the code page.
QString unencodableMessage(QChar c);

} // namespace zelt::db
