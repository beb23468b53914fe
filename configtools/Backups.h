#pragma once
// Automatic backups of a device's configuration before every write that changes it. One
// folder for the program and zelt-cli alike (~/.local/share/zelt-service/backups/), one
// ".zelt" file per backup named by device number and time (dev03-2026-12-13T10-15-02.zelt),
// written atomically like every save; the newest KeepCount are kept.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace zelt::link {
class TComPortClass;
}
namespace zelt::db {
class TProgZELTClass;
}

namespace zelt::configtools {

inline constexpr int KeepCount = 100;

// The backups folder in the user's data folder: XDG_DATA_HOME (or ~/.local/share) +
// "zelt-service/backups", the GUI's AppDataLocation, whatever the application name.
QString backupFolder();

// "dev03-2026-12-13T10-15-02.zelt"
QString backupFileName(int device, const QDateTime &time);

struct BackupEntry {
    QString path;
    int device = 0;              // 1..31
    QDateTime time;
    QStringList moduleTypes;     // slots 1..8: "KORA" ... or "нет"
};

class Backups {
public:
    explicit Backups(QString folder = backupFolder()) : folder_(std::move(folder)) {}

    const QString &folder() const { return folder_; }

    // Saves config (read from device index devIndex) as a new backup, then removes the oldest
    // beyond KeepCount. False with the reason in *why when the folder or the file cannot be
    // written; *path gets the new file.
    bool Save(const db::TProgZELTClass &config, int devIndex, QString *path, QString *why,
              const QDateTime &now = QDateTime::currentDateTime()) const;

    // Reads the device's blocks and unit list (DeviceConfigRead) and saves them. The reason
    // of a failure (read or write) in *why.
    bool SaveFromDevice(link::TComPortClass &port, int devIndex, QString *path, QString *why) const;

    // The backups in the folder, newest first. Files whose name is not a backup name are left out.
    QList<BackupEntry> List() const;

    // Removes the oldest backups beyond keep.
    void Prune(int keep = KeepCount) const;

private:
    QString folder_;
};

} // namespace zelt::configtools
