#pragma once
// The serial ports of this computer, as the program offers them. The
// system is asked here (sysfs, TIOCGSERIAL) and nowhere else; see docs/windows.md.

#include <QSerialPortInfo>
#include <QStringList>

namespace zelt::link {

// QSerialPortInfo's ports in its order, without the legacy ttyS entries that the kernel
// creates for UARTs that are not there.
QStringList SystemPortList();

// Whether one port is worth offering (exposed for tests): a port that reports a USB or
// platform identity, any name other than ttySn, or a ttySn whose UART type is known.
// uartType: the kernel's UART type of a ttySn (0 = none there), -1 when it cannot be told.
bool KeepPort(const QString &portName, bool hasIdentity, int uartType);

// The kernel's UART type of a ttySn, from sysfs or TIOCGSERIAL; -1 when it cannot be told.
int UartType(const QString &portName, const QString &systemLocation);

} // namespace zelt::link
