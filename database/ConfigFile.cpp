#include "ConfigFile.h"

#include "Progzeltclass.h"
#include "RegularFile.h"

#include <QFile>
#include <QSaveFile>
#include <QCoreApplication>

namespace zelt::db {

QString NotConfigurationText(const QString &path, qint64 size)
{
    return QCoreApplication::translate("database", "Файл %1 не является файлом конфигурации ZELT-3: размер %2 байт, ожидается %3")
        .arg(path)
        .arg(size)
        .arg(ConfigFileSize);
}

QString NotConfigurationText(const QString &path, const QString &reason)
{
    return QCoreApplication::translate("database", "Файл %1 не является файлом конфигурации ZELT-3: %2").arg(path, reason);
}

QByteArray ConfigFile::Encode(const TProgZELTClass &db, int nUstr)
{
    QByteArray out(ConfigFileSize, '\0');
    auto *p = reinterpret_cast<quint8 *>(out.data());
    p[0] = quint8(nUstr);
    p[1] = quint8(db.RazmDefault);
    for (int m = 0; m < ModuleCount; ++m)
        p[2 + m] = quint8(db.GetTipModul(m));
    for (int m = 0; m < ModuleCount; ++m) {
        quint8 *block = p + ConfigBlocksOffset + BlokSize * m;
        block[0] = db.GetBlokNMod(m);
        block[1] = quint8(nUstr); // the device the configuration was saved from
        for (int i = 2; i < BlokSize; ++i)
            block[i] = db.GetBlokByte(m, i);
    }
    for (int i = 0; i < RazmListSize; ++i)
        p[ConfigRazmOffset + i] = db.GetRazmByte(i);
    return out;
}

QByteArray ConfigFile::Blank()
{
    return QByteArray(BlankConfigFileSize, '\0');
}

void ConfigFile::DecodeEveryBlock(TProgZELTClass &db, const QByteArray &bytes, ConfigLoadReport *report)
{
    // Short files read as if padded with zero bytes; longer ones are cut to the layout.
    QByteArray whole = bytes.left(ConfigFileSize);
    whole.append(QByteArray(ConfigFileSize - whole.size(), '\0'));
    const auto *p = reinterpret_cast<const quint8 *>(whole.constData());

    ConfigLoadReport found;
    found.fileSize = bytes.size();
    found.deviceIndex = p[0];
    db.RazmDefault = p[1];
    for (int m = 0; m < ModuleCount; ++m)
        db.SetTipModul(p[2 + m], m);
    // Every block that holds a module is loaded; an empty slot before it does not stop
    // the load (a device with modules in slots 1 and 3 keeps its block 3). The file is the
    // whole configuration: a slot it leaves empty becomes empty, so nothing of an earlier
    // device is saved again or written to a device as if the file held it.
    // A slot without a module (type 0) is empty whatever bytes its block holds: a device
    // whose module was taken out keeps the old block in its memory.
    for (int m = 0; m < ModuleCount; ++m) {
        const quint8 *block = p + ConfigBlocksOffset + BlokSize * m;
        db.BlokRead[m] = 0;
        if (block[0] == 0 || p[2 + m] == 0) {
            db.SetBlok(m, nullptr, 0);
            for (int j = 0; j < InputsPerModule; ++j) {
                const int k = m * InputsPerModule + j;
                db.MinSkF[k] = db.MaxSkF[k] = db.Ust1F[k] = db.Ust2F[k] = 0.0f;
            }
            continue;
        }
        db.SetBlok(m, block, BlokSize);
        found.blockLoaded[size_t(m)] = true;
        // Byte 0 names the module the block belongs to. A block of another slot would be
        // read into that slot's numbers and leave its own slot as it was.
        if (block[0] != m + 1) {
            found.blockError[size_t(m)] =
                QCoreApplication::translate("database", "Модуль %1: блок параметров содержит номер модуля %2").arg(m + 1).arg(block[0]);
            continue;
        }
        if (db.ParseBlok(m, &found.blockError[size_t(m)]))
            db.BlokRead[m] = 1;
    }
    for (int i = 0; i < RazmListSize; ++i)
        db.SetRazmByte(i, p[ConfigRazmOffset + i]);
    if (report)
        *report = found;
}

ConfigStatus ConfigFile::Decode(TProgZELTClass &db, const QByteArray &bytes, ConfigLoadReport *report,
                                QString *error)
{
    // Work on a copy so that a block that does not parse leaves the database as it was.
    TProgZELTClass next = db;
    ConfigLoadReport found;
    DecodeEveryBlock(next, bytes, &found);
    for (const QString &why : found.blockError) {
        if (why.isEmpty())
            continue;
        if (error)
            *error = why;
        return ConfigStatus::BadContent;
    }
    db = next;
    if (report)
        *report = found;
    return ConfigStatus::Ok;
}

ConfigStatus ConfigFile::Read(const QString &path, QByteArray *bytes, qint64 *fileSize, QString *error)
{
    // Only a regular file: a FIFO would block for good and /dev/zero would pass as a blank file.
    QFile f;
    if (!openRegularFile(f, path, error))
        return ConfigStatus::CannotOpen;
    const qint64 size = f.size();
    // Never more than the layout: a large file of another kind costs nothing.
    *bytes = f.read(ConfigFileSize);
    if (f.error() != QFileDevice::NoError) {
        if (error)
            *error = f.errorString();
        return ConfigStatus::CannotOpen;
    }
    *fileSize = qMax<qint64>(size, bytes->size());
    return ConfigStatus::Ok;
}

ConfigStatus ConfigFile::Load(TProgZELTClass &db, const QString &path, ConfigLoadReport *report,
                              QString *error)
{
    QByteArray bytes;
    qint64 size = 0;
    const ConfigStatus read = Read(path, &bytes, &size, error);
    if (read != ConfigStatus::Ok)
        return read;
    ConfigLoadReport found;
    const ConfigStatus st = Decode(db, bytes, &found, error);
    found.fileSize = size;
    if (report && st == ConfigStatus::Ok)
        *report = found;
    return st;
}

ConfigStatus ConfigFile::WriteWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    // The old file is replaced only once the new one is complete on disk. Unbuffered, so
    // that a short write (a full disk) is seen here: a buffered QSaveFile would flush
    // part of the bytes at commit and still report success.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (error)
            *error = f.errorString();
        return ConfigStatus::CannotWrite;
    }
    qint64 written = 0;
    while (written < bytes.size()) {
        const qint64 n = f.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0)
            break;
        written += n;
    }
    if (written != bytes.size()) {
        if (error)
            *error = f.error() != QFileDevice::NoError
                         ? f.errorString()
                         : QCoreApplication::translate("database", "Записано %1 байт из %2").arg(written).arg(bytes.size());
        f.cancelWriting();
        f.commit(); // discards the temporary file
        return ConfigStatus::CannotWrite;
    }
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return ConfigStatus::CannotWrite;
    }
    return ConfigStatus::Ok;
}

ConfigStatus ConfigFile::Save(const TProgZELTClass &db, int nUstr, const QString &path, QString *error)
{
    return WriteWhole(path, Encode(db, nUstr), error);
}

ConfigStatus ConfigFile::CreateBlank(const QString &path, QString *error)
{
    return WriteWhole(path, Blank(), error);
}

} // namespace zelt::db
