#pragma once
// The name rule of configuration files, shared by the file commands and zelt-cli.

#include <QString>

namespace zelt::db {

// ".zelt"
QString ConfigExtension();

// The extension of a path's file name with its dot ("a.b/name.zelt" -> ".zelt"); empty
// when the file name has no dot.
QString ExtensionOf(const QString &path);

// ext := the extension of name. ".zelt" exactly (letter case counts) keeps the name, no
// extension gets ".zelt" appended, anything else is refused (false, name unchanged).
bool ApplyExtensionRule(QString &name, QString &ext);

} // namespace zelt::db
