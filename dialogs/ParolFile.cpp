#include "ParolFile.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QSaveFile>
#include <QSettings>

namespace zelt::dialogs {

namespace {

constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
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

void makeDir(const QString &dir)
{
    QDir d(dir);
    if (d.exists())
        return;
    if (QDir().mkpath(dir))
        QFile::setPermissions(dir, kOwnerOnly | QFileDevice::ExeOwner);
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

std::optional<quint16> TParolFile::Read() const
{
    if (dir_.isEmpty())
        return std::nullopt;
    QFile f(FilePath());
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    char b[2] = {0, 0};
    const qint64 n = f.read(b, 2);
    if (n < 0)
        return std::nullopt;
    return static_cast<quint16>(static_cast<quint8>(b[0]) | (static_cast<quint8>(b[1]) << 8));
}

bool TParolFile::Write(quint16 value, QString *error) const
{
    if (dir_.isEmpty()) {
        if (error)
            *error = QStringLiteral("no configuration folder");
        return false;
    }
    makeDir(dir_);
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
    if (const auto stored = Read())
        return QString::number(*stored);
    return builtIn_;
}

} // namespace zelt::dialogs
