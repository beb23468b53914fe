/*
 * Gives the configuration commands a configuration from a file or from a device, and makes outside
 * text safe to print on a terminal. A file read fills the database block by block and takes the
 * device number from the file's first byte. A device read opens its own link session and closes
 * the port before returning.
 */
#include "ConfigSource.h"

#include "ConfigFile.h"
#include "DeviceConfigRead.h"
#include "LinkSession.h"
#include "Progzeltclass.h"

#include <QCoreApplication>

namespace zelt::cli {

bool loadConfigFile(const QString &path, db::TProgZELTClass &zelt, int *device, QString *why)
{
    QByteArray bytes;
    qint64 size = 0;
    QString error;
    // Only a failed read fails here; the decode below has no failure path, so a damaged block is
    // kept as it stands.
    if (db::ConfigFile::Read(path, &bytes, &size, &error) != db::ConfigStatus::Ok) {
        *why = QCoreApplication::translate("cli", "%1: файл не удается открыть").arg(path) + (error.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(error));
        return false;
    }
    db::ConfigLoadReport report;
    db::ConfigFile::DecodeEveryBlock(zelt, bytes, &report);
    // The first byte is a 0-based device index: byte 4 gives device 5, while byte 40 or an empty
    // file gives device 1.
    const int index = bytes.isEmpty() ? 0 : quint8(bytes.at(0));
    *device = index < 31 ? index + 1 : 1;
    return true;
}

bool readDeviceConfig(const PortOptions &port, int device, db::TProgZELTClass &zelt, QString *why)
{
    LinkSession session;
    if (!session.open(port)) {
        *why = QCoreApplication::translate("cli", "порт %1 не открыт").arg(port.port);
        return false;
    }
    // The port is closed whether or not the read succeeded; device 1 is read as index 0.
    const bool ok = configtools::DeviceConfigRead::Read(session.port(), device - 1, zelt, why);
    session.port().ClosePort();
    return ok;
}

QString terminalText(const QString &text)
{
    QString safe;
    safe.reserve(text.size());
    for (const QChar c : text) {
        // C0 controls, DEL and C1 controls become \xNN in lowercase hex, so ESC prints as \x1b and
        // a newline or tab is escaped too.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || (c.unicode() >= 0x80 && c.unicode() < 0xA0))
            safe += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            safe += c;
    }
    return safe;
}

} // namespace zelt::cli
