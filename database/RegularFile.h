#pragma once
// Opening a file that the user or the folder names, for reading: only a regular file is
// taken. A FIFO would block the program for good, a device such as /dev/zero never ends,
// and a symbolic link may lead where the program must not read or write.

#include <QFile>
#include <QString>

namespace zelt::db {

enum class LinkRule { Follow, Refuse };

// Opens path read-only into f when it is a regular file (checked on the opened handle, so
// nothing can swap the file in between; the open itself never waits). With LinkRule::Refuse
// a symbolic link is refused too. On failure returns false with the reason in *error.
bool openRegularFile(QFile &f, const QString &path, QString *error = nullptr, LinkRule links = LinkRule::Follow);

// What a path names itself, a symbolic link not followed.
enum class FileKind { Missing, Regular, SymLink, Other };
FileKind fileKindOf(const QString &path);
// The reason to show for a path of kind SymLink or Other.
QString refusedKindText(const QString &path, FileKind kind);

} // namespace zelt::db
