/*
 * Backups are .zelt files in one folder, named by device number and time. backupFileName writes
 * that name and parseName reads it back, so the two formats must agree. Save writes each backup
 * under a free name and then prunes. List and Prune both go through backupFiles, which orders
 * files by the time and sequence parsed from their names, not by file dates.
 */
#include "Backups.h"
#include <QCoreApplication>

#include "ConfigFields.h"
#include "ConfigFile.h"
#include "DeviceConfigRead.h"
#include "Progzeltclass.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

namespace zelt::configtools {

namespace {

// Hyphens separate hour, minute and second, and namePattern expects exactly this shape.
const QString TimeFormat = QStringLiteral("yyyy-MM-ddTHH-mm-ss");

// dev03-2026-12-13T10-15-02.zelt, or with "-2", "-3" ... when two fall in the same second.
const QRegularExpression &namePattern()
{
    static const QRegularExpression re(
        QStringLiteral("^dev(\\d\\d)-(\\d{4}-\\d\\d-\\d\\dT\\d\\d-\\d\\d-\\d\\d)(?:-(\\d+))?\\.zelt$"));
    return re;
}

struct Parsed {
    int device = 0;
    QDateTime time;
    int sequence = 0;
};

bool parseName(const QString &name, Parsed *p)
{
    const QRegularExpressionMatch match = namePattern().match(name);
    if (!match.hasMatch())
        return false;
    p->device = match.captured(1).toInt();
    p->time = QDateTime::fromString(match.captured(2), TimeFormat);
    p->sequence = match.captured(3).toInt();
    // A name that fits the pattern but holds no real date, such as month 13, is dropped here. A
    // missing suffix leaves captured(3) empty, whose toInt is 0, so the first backup of a second
    // sorts before its -2.
    return p->time.isValid();
}

struct Named {
    QString name;
    Parsed parsed;
};

// Backup files, oldest first.
QList<Named> backupFiles(const QString &folder)
{
    QList<Named> files;
    const QStringList names = QDir(folder).entryList({QStringLiteral("dev*.zelt")}, QDir::Files);
    for (const QString &name : names) {
        Parsed p;
        if (parseName(name, &p))
            files.append({name, p});
    }
    // Time, then sequence: …T10-15-02 (sequence 0) comes before …T10-15-02-2, and -2 before -10,
    // though a plain name sort would put -10 first. The name only breaks ties, such as two devices
    // saved in the same second.
    std::sort(files.begin(), files.end(), [](const Named &x, const Named &y) {
        if (x.parsed.time != y.parsed.time)
            return x.parsed.time < y.parsed.time;
        if (x.parsed.sequence != y.parsed.sequence)
            return x.parsed.sequence < y.parsed.sequence;
        return x.name < y.name;
    });
    return files;
}

} // namespace

QString backupFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
           + QStringLiteral("/zelt-service/backups");
}

QString backupFileName(int device, const QDateTime &time)
{
    return QStringLiteral("dev%1-%2.zelt").arg(device, 2, 10, QLatin1Char('0')).arg(time.toString(TimeFormat));
}

bool Backups::Save(const db::TProgZELTClass &config, int devIndex, QString *path, QString *why,
                   const QDateTime &now) const
{
    if (!QDir().mkpath(folder_)) {
        *why = QCoreApplication::translate("configtools", "не удается создать папку %1").arg(folder_);
        return false;
    }
    // devIndex is 0-based and the file name 1-based, so index 2 gives dev03.
    const QString base = backupFileName(devIndex + 1, now);
    QString name = base;
    // chopped(5) drops ".zelt", so a taken dev03-…-02.zelt is retried as …-02-2.zelt, then -3,
    // until a name is free.
    for (int n = 2; QFile::exists(QDir(folder_).filePath(name)); ++n)
        name = base.chopped(5) + QStringLiteral("-%1.zelt").arg(n);
    const QString target = QDir(folder_).filePath(name);
    QString error;
    if (db::ConfigFile::Save(config, devIndex, target, &error) != db::ConfigStatus::Ok) {
        *why = QCoreApplication::translate("configtools", "не удается записать файл %1").arg(target) + (error.isEmpty() ? QString() : QStringLiteral(": ") + error);
        return false;
    }
    if (path)
        *path = target;
    // Pruning runs only after a successful save, so the new file is among those counted for
    // keeping.
    Prune();
    return true;
}

bool Backups::SaveFromDevice(link::TComPortClass &port, int devIndex, QString *path, QString *why) const
{
    db::TProgZELTClass current;
    QString reason;
    if (!DeviceConfigRead::Read(port, devIndex, current, &reason)) {
        *why = QCoreApplication::translate("configtools", "конфигурация устройства не считана: ") + reason;
        return false;
    }
    return Save(current, devIndex, path, why);
}

QList<BackupEntry> Backups::List() const
{
    QList<BackupEntry> list;
    const QList<Named> files = backupFiles(folder_);
    // backupFiles is oldest first, so walking it backwards gives newest first.
    for (auto it = files.crbegin(); it != files.crend(); ++it) {
        BackupEntry e;
        e.path = QDir(folder_).filePath(it->name);
        e.device = it->parsed.device;
        e.time = it->parsed.time;
        QByteArray bytes;
        qint64 size = 0;
        // Module types come from the bytes at 2 onward of what ConfigFile::Read returns, with 0
        // for bytes beyond a short content. A file that cannot be read is still listed, with an
        // empty moduleTypes.
        if (db::ConfigFile::Read(e.path, &bytes, &size) == db::ConfigStatus::Ok) {
            for (int k = 0; k < db::ModuleCount; ++k) {
                const qsizetype at = 2 + k;
                e.moduleTypes << moduleTypeName(at < bytes.size() ? quint8(bytes.at(at)) : 0);
            }
        }
        list.append(e);
    }
    return list;
}

void Backups::Prune(int keep) const
{
    const QList<Named> files = backupFiles(folder_);
    // Deletes from the oldest while more than keep remain: 105 files with keep 100 removes entries
    // 0..4. A failed removal is not reported.
    for (qsizetype i = 0; i + keep < files.size(); ++i)
        QFile::remove(QDir(folder_).filePath(files.at(i).name));
}

} // namespace zelt::configtools
