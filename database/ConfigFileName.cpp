/*
 * Applies the extension rule for configuration file names, looking only at the file name and never
 * at the folders in the path.
 */
#include "ConfigFileName.h"

#include <QFileInfo>

namespace zelt::db {

QString ConfigExtension()
{
    return QStringLiteral(".zelt");
}

QString ExtensionOf(const QString &path)
{
    const QString file = QFileInfo(path).fileName();
    // Only the last dot counts: "a.tar.zelt" gives ".zelt", and "name." gives ".", which the rule
    // refuses.
    const qsizetype dot = file.lastIndexOf(u'.');
    return dot < 0 ? QString() : file.mid(dot);
}

bool ApplyExtensionRule(QString &name, QString &ext)
{
    ext = ExtensionOf(name);
    if (ext == ConfigExtension())
        return true;
    if (ext.isEmpty()) {
        name += ConfigExtension();
        return true;
    }
    return false;
}

} // namespace zelt::db
