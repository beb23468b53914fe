#pragma once
// Reads a line file (JSON) into a LineConfig and says exactly what is wrong with a bad one.

#include "LineConfig.h"

#include <QString>

namespace zelt::sim {

class LineLoader {
public:
    // Line files larger than this are refused unread.
    static constexpr qint64 MaxFileSize = 1024 * 1024;

    // On failure returns false and puts a message naming the file, the device, slot, input and
    // field into *error. Only a regular file of at most MaxFileSize bytes is read.
    static bool loadFile(const QString &path, LineConfig *out, QString *error);
    static bool loadJson(const QByteArray &json, const QString &name, LineConfig *out, QString *error);
    // The standard unit list, 96 bytes in the device's code page.
    static QByteArray defaultUnits();
    // Text -> device code page; false when a character has no Windows-1251 code.
    static bool encode(const QString &text, QByteArray *out);
};

} // namespace zelt::sim
