#include "ParolFile.h"

#include "RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>

namespace zelt::dialogs {

namespace {

constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr auto kOwnerFolder = kOwnerOnly | QFileDevice::ExeOwner;
const QString kSettingsFile = QStringLiteral("zelt-service.ini");
const QString kPasswordKey = QStringLiteral("Password/BuiltIn");

// A password is the decimal text of a number 0..65535.
bool isPasswordText(const QString &t)
{
    if (t.isEmpty() || t.size() > 5)
        return false;
    for (QChar c : t)
        if (c < u'0' || c > u'9')
            return false;
    return t.toUInt() <= 65535;
}

// The folder holds the password: a new one is the owner's only, and an existing one that
// others could write (and so swap the password file) is tightened.
void makeDir(const QString &dir)
{
    if (!QFileInfo(dir).isDir()) {
        if (QDir().mkpath(dir))
            QFile::setPermissions(dir, kOwnerFolder);
        return;
    }
    if (QFileInfo(dir).isSymLink())
        return; // not ours to change
    if (QFile::permissions(dir) & (QFileDevice::WriteGroup | QFileDevice::WriteOther))
        QFile::setPermissions(dir, kOwnerFolder);
}

// The password in a file: its first 2 bytes, low byte first, missing bytes as 0.
std::optional<quint16> readNumber(const QString &path, db::LinkRule links, QString *why)
{
    QFile f;
    if (!db::openRegularFile(f, path, why, links))
        return std::nullopt;
    char b[2] = {0, 0};
    if (f.read(b, 2) < 0) {
        if (why)
            *why = f.errorString();
        return std::nullopt;
    }
    return static_cast<quint16>(static_cast<quint8>(b[0]) | (static_cast<quint8>(b[1]) << 8));
}

} // namespace

TParolFile::TParolFile(const QString &configDir) : dir_(configDir)
{
    builtIn_ = QString::fromLatin1(DefaultPassword);
    if (dir_.isEmpty())
        return;
    makeDir(dir_);
    QSettings settings(SettingsPath(), QSettings::IniFormat);
    const QString value = settings.value(kPasswordKey).toString();
    if (!settings.contains(kPasswordKey)) {
        // First run: the default goes into the file, where an administrator can change it.
        settings.setValue(kPasswordKey, builtIn_);
        settings.sync();
        QFile::setPermissions(SettingsPath(), kOwnerOnly);
    } else if (isPasswordText(value)) {
        builtIn_ = value;
    }
    // Anything else (empty, not a number) keeps the default: an empty built-in password
    // would let an empty entry in with full access.
}

QString TParolFile::FilePath() const
{
    return QDir(dir_).filePath(QString::fromLatin1(FileName));
}

QString TParolFile::SettingsPath() const
{
    return QDir(dir_).filePath(kSettingsFile);
}

QString TParolFile::BuiltInPassword() const
{
    return builtIn_;
}

TParolFile::Stored TParolFile::Load() const
{
    Stored s;
    if (dir_.isEmpty())
        return s;
    const db::FileKind kind = db::fileKindOf(FilePath());
    if (kind == db::FileKind::Missing) {
        if (carried_) {
            s.kind = Stored::Number;
            s.value = *carried_;
        }
        return s;
    }
    if (kind != db::FileKind::Regular) {
        s.kind = Stored::Refused;
        s.why = db::refusedKindText(FilePath(), kind);
        return s;
    }
    // A regular file that cannot be opened counts as none, as it always has.
    if (const auto n = readNumber(FilePath(), db::LinkRule::Refuse, nullptr)) {
        s.kind = Stored::Number;
        s.value = *n;
    }
    return s;
}

std::optional<quint16> TParolFile::Read() const
{
    const Stored s = Load();
    return s.kind == Stored::Number ? std::optional<quint16>(s.value) : std::nullopt;
}

bool TParolFile::Write(quint16 value, QString *error) const
{
    if (dir_.isEmpty()) {
        if (error)
            *error = QStringLiteral("no configuration folder");
        return false;
    }
    makeDir(dir_);
    // Writing through a link would hand the password (and owner-only rights) to whatever
    // file it points at.
    const db::FileKind kind = db::fileKindOf(FilePath());
    if (kind == db::FileKind::SymLink || kind == db::FileKind::Other) {
        if (error)
            *error = db::refusedKindText(FilePath(), kind);
        return false;
    }
    QSaveFile f(FilePath());
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    // Owner only from the start: the temporary file becomes the password file.
    f.setPermissions(kOwnerOnly);
    const char b[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    if (f.write(b, 2) != 2 || !f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    QFile::setPermissions(FilePath(), kOwnerOnly);
    return true;
}

QString TParolFile::Expected() const
{
    const Stored s = Load();
    switch (s.kind) {
    case Stored::Number: return QString::number(s.value);
    case Stored::Refused: return QString();
    case Stored::None:
    default: return builtIn_;
    }
}

TParolFile::Migration TParolFile::MigrateFrom(const QString &oldDir)
{
    Migration m;
    if (dir_.isEmpty() || oldDir.isEmpty() || db::fileKindOf(FilePath()) != db::FileKind::Missing)
        return m;
    const QString old = QDir(oldDir).filePath(QString::fromLatin1(FileName));
    if (db::fileKindOf(old) == db::FileKind::Missing)
        return m;
    const QFileInfo oldInfo(old);
    if (QFileInfo(dir_).canonicalFilePath() == oldInfo.absoluteDir().canonicalPath())
        return m; // started from the configuration folder itself
    m.from = old;
    QString why;
    const auto n = readNumber(old, db::LinkRule::Follow, &why);
    if (!n) {
        m.kind = Migration::Failed;
        m.why = why;
        return m;
    }
    if (!Write(*n, &why)) {
        m.kind = Migration::Failed;
        m.why = why;
        carried_ = n;
        return m;
    }
    m.kind = Migration::Copied;
    return m;
}

} // namespace zelt::dialogs
