/*
 * Opens a path for reading only when it names a regular file, with an option to refuse symbolic
 * links, and reports why a path was refused. On Unix the checks are made with lstat, or with fstat
 * on the descriptor that is then handed to QFile. Elsewhere QFileInfo is checked on the path
 * before QFile opens it. Error texts go to an optional string.
 */
#include "RegularFile.h"

#include <QCoreApplication>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zelt::db {

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

QString notRegular(const QString &path)
{
    return QCoreApplication::translate("database", "%1 не является обычным файлом").arg(path);
}

QString symLink(const QString &path)
{
    return QCoreApplication::translate("database", "%1 является символической ссылкой").arg(path);
}

} // namespace

FileKind fileKindOf(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat st {};
    // lstat does not follow links, so a link to a regular file reports SymLink. Any lstat failure
    // counts as Missing, not only a path that does not exist.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return FileKind::Missing;
    if (S_ISLNK(st.st_mode))
        return FileKind::SymLink;
    return S_ISREG(st.st_mode) ? FileKind::Regular : FileKind::Other;
#else
    const QFileInfo info(path);
    // The link test comes before exists(), because exists() follows the link and a dangling link
    // would otherwise report Missing.
    if (info.isSymLink())
        return FileKind::SymLink;
    if (!info.exists())
        return FileKind::Missing;
    return info.isFile() ? FileKind::Regular : FileKind::Other;
#endif
}

QString refusedKindText(const QString &path, FileKind kind)
{
    return kind == FileKind::SymLink ? symLink(path) : notRegular(path);
}

bool openRegularFile(QFile &f, const QString &path, QString *error, LinkRule links)
{
#ifdef Q_OS_UNIX
    // O_NONBLOCK keeps the open of a FIFO from waiting for a writer. With O_NOFOLLOW, a link as
    // the last path component fails with ELOOP, which the check below reports as a link.
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (links == LinkRule::Refuse)
        flags |= O_NOFOLLOW;
    const int fd = ::open(QFile::encodeName(path).constData(), flags);
    if (fd < 0) {
        const int e = errno;
        setError(error, e == ELOOP && links == LinkRule::Refuse ? symLink(path)
                                                                 : QString::fromLocal8Bit(std::strerror(e)));
        return false;
    }
    struct stat st {};
    // The type is checked on the descriptor already opened, so the file that was checked is the
    // one that is read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        setError(error, notRegular(path));
        return false;
    }
    // A regular file never waits anyway; reads go back to the usual blocking kind.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // With AutoCloseHandle, f closes the descriptor itself; only a failed open leaves it to be
    // closed here.
    if (!f.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        setError(error, f.errorString());
        return false;
    }
    return true;
#else
    if (links == LinkRule::Refuse && QFileInfo(path).isSymLink()) {
        setError(error, symLink(path));
        return false;
    }
    // A missing path passes this check, and the error text then comes from the open.
    if (QFileInfo::exists(path) && !QFileInfo(path).isFile()) {
        setError(error, notRegular(path));
        return false;
    }
    f.setFileName(path);
    if (!f.open(QIODevice::ReadOnly)) {
        setError(error, f.errorString());
        return false;
    }
    return true;
#endif
}

} // namespace zelt::db
