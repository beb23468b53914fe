/*
 * Both functions read the device's present configuration into a fresh TProgZELTClass and pass it
 * to Backups::Save. They differ only in whether the module types come from the caller or from a
 * read of their own. Every failure goes through refused, which shows the reason through the
 * messenger and returns false, so the caller does not start the write.
 */
#include "BackupBeforeWrite.h"

#include "DeviceConfigRead.h"
#include "Messenger.h"
#include "Progzeltclass.h"

#include <QCoreApplication>

namespace zelt::configtools {

namespace {

// Always returns false, so each caller can return its result directly.
bool refused(link::IMessenger &msg, const QString &why)
{
    msg.error(QCoreApplication::translate("configtools", "Резервная копия не сделана: %1\nЗапись не выполнена").arg(why),
              QCoreApplication::translate("configtools", "Резервная копия"));
    return false;
}

} // namespace

bool BackupBeforeWrite(link::TComPortClass &port, int devIndex, const std::array<qint32, 8> &types,
                       link::IMessenger &msg, QString *path, const Backups &backups)
{
    db::TProgZELTClass current;
    QString why;
    if (!DeviceConfigRead::ReadBlocks(port, devIndex, types, current, &why))
        return refused(msg, QCoreApplication::translate("configtools", "конфигурация устройства не считана: ") + why);
    if (!backups.Save(current, devIndex, path, &why))
        return refused(msg, why);
    return true;
}

bool BackupDeviceBeforeWrite(link::TComPortClass &port, int devIndex, link::IMessenger &msg, QString *path,
                             const Backups &backups)
{
    db::TProgZELTClass current;
    QString why;
    if (!DeviceConfigRead::Read(port, devIndex, current, &why))
        return refused(msg, QCoreApplication::translate("configtools", "конфигурация устройства не считана: ") + why);
    if (!backups.Save(current, devIndex, path, &why))
        return refused(msg, why);
    return true;
}

} // namespace zelt::configtools
