/*
 * Builds the list of serial ports to offer by filtering QSerialPortInfo's ports in their given
 * order. A port with a USB or platform identity, or with a name other than ttySn, is kept without
 * further checks. Only a bare ttySn has its UART type looked up: from sysfs first, then from a
 * TIOCGSERIAL ioctl on the device.
 */
#include "SystemPortList.h"

#include <QFile>
#include <QRegularExpression>

#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace zelt::link {

namespace {

bool isLegacyName(const QString &name)
{
    // The pattern is compiled once and anchored at both ends. "ttyS0" matches, while "ttyUSB0" and
    // "ttyS" do not.
    static const QRegularExpression re(QStringLiteral("^ttyS[0-9]+$"));
    return re.match(name).hasMatch();
}

} // namespace

// With no identity, ttyS3 with type 0 is dropped, but type -1 or type 4 keeps it.
bool KeepPort(const QString &portName, bool hasIdentity, int uartType)
{
    if (hasIdentity || !isLegacyName(portName))
        return true;
    // A legacy port whose type cannot be read is offered: better one phantom than a
    // real port missing.
    return uartType != 0;
}

int UartType(const QString &portName, const QString &systemLocation)
{
    // sysfs tells the type without opening the port (and without the dialout group).
    QFile type(QStringLiteral("/sys/class/tty/%1/type").arg(portName));
    // A missing file or non-numeric content falls through to the ioctl below.
    if (type.open(QIODevice::ReadOnly)) {
        bool ok = false;
        const int t = type.readAll().trimmed().toInt(&ok);
        if (ok)
            return t;
    }
    const QByteArray path = systemLocation.toLocal8Bit();
    // O_NONBLOCK keeps the open from hanging on a line without carrier, and O_NOCTTY keeps the
    // port from becoming this process's controlling terminal.
    const int fd = ::open(path.constData(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    serial_struct info{};
    const int r = ::ioctl(fd, TIOCGSERIAL, &info);
    ::close(fd);
    if (r != 0)
        return -1;
    // The unknown type is reported as 0, the "none there" that KeepPort drops.
    return info.type == PORT_UNKNOWN ? 0 : info.type;
}

QStringList SystemPortList()
{
    QStringList out;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &p : ports) {
        const bool identity = !p.manufacturer().isEmpty() || !p.serialNumber().isEmpty() || p.hasVendorIdentifier();
        // Passing -1 for ports that KeepPort keeps anyway means their device is never opened.
        const int uart = identity || !isLegacyName(p.portName()) ? -1 : UartType(p.portName(), p.systemLocation());
        if (KeepPort(p.portName(), identity, uart))
            out << p.portName();
    }
    return out;
}

} // namespace zelt::link
