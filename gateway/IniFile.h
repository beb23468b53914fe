#pragma once
// A small INI reader that keeps where each key stood, so a bad value can be named by file,
// line and key. Sections "[name]", keys "key = value"; whole-line comments start with ';' or
// '#', and a ';' or '#' after a blank ends the value (inline comment). No escapes, no
// continuation lines, no quoting: a value is the text between '=' and its comment, trimmed.

#include <QList>
#include <QString>

#include <optional>

namespace zelt::gateway {

struct IniEntry {
    QString key;
    QString value;
    int line = 0;
};

struct IniSection {
    QString name;
    int line = 0;
    QList<IniEntry> entries;

    const IniEntry *find(const QString &key) const;
};

struct IniError {
    int line = 0;
    QString message;
    QString key;    // the key the error is about, when there is one
};

class IniFile {
public:
    // Parses UTF-8 text. On a syntax error returns nullopt and fills *error.
    static std::optional<IniFile> parse(const QByteArray &text, IniError *error);

    QList<IniSection> sections;
};

} // namespace zelt::gateway
