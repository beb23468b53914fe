// Fuzz target: the password file "FParol.dat" as the log-in reads it, and as it is taken
// over from an earlier installation's folder.
//
// Only its first two bytes count (low byte first), missing bytes count as 0; the password
// to type is that number's decimal text.

#include "ParolFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size > 64)
        return 0;
    // In memory where there is a tmpfs: every password write syncs the file to disk.
    static QTemporaryDir root(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/zelt-fuzz-XXXXXX")
                                                                       : QDir::tempPath() + QStringLiteral("/zelt-fuzz-XXXXXX"));
    if (!root.isValid())
        std::abort();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const quint16 expected = quint16((size > 0 ? data[0] : 0) | ((size > 1 ? data[1] : 0) << 8));

    static const QString old = root.filePath(QStringLiteral("old"));
    static const QString file = QDir(old).filePath(QString::fromLatin1(zelt::dialogs::TParolFile::FileName));
    static const bool made = QDir().mkpath(old);
    if (!made)
        std::abort();
    if (!writeFile(file, bytes))
        std::abort();

    // Taken over from the old folder: the configuration folder then holds the same number.
    static zelt::dialogs::TParolFile parol(root.filePath(QStringLiteral("config")));
    QFile::remove(parol.FilePath());
    if (parol.Expected() != parol.BuiltInPassword())
        std::abort();
    const auto moved = parol.MigrateFrom(old);
    if (moved.kind != zelt::dialogs::TParolFile::Migration::Copied)
        std::abort();
    const auto read = parol.Read();
    if (!read || *read != expected || parol.Expected() != QString::number(expected))
        std::abort();

    // Read where it lies, as it stands.
    if (!writeFile(parol.FilePath(), bytes))
        std::abort();
    const auto again = parol.Read();
    if (!again || *again != expected)
        std::abort();
    return 0;
}
