#include "PortKeeper.h"

#include <algorithm>
#include <array>

namespace zelt::link {

namespace {
constexpr std::array<int, 13> kBaudRates = {110, 300, 600, 1200, 2400, 4800, 9600, 14400,
                                            19200, 38400, 56000, 57600, 115200};
} // namespace

std::optional<LineSettings> PortKeeper::ParseSettings(const TPortSettings &s)
{
    LineSettings out;
    bool ok = false;
    const int baud = s.Baud.trimmed().toInt(&ok, 10);
    if (!ok || std::find(kBaudRates.begin(), kBaudRates.end(), baud) == kBaudRates.end())
        return std::nullopt;
    out.baud = baud;

    const QChar parity = s.Parity.isEmpty() ? QChar() : s.Parity.at(0);
    if (parity == u'N')
        out.parity = LineParity::None;
    else if (parity == u'O')
        out.parity = LineParity::Odd;
    else if (parity == u'E')
        out.parity = LineParity::Even;
    else
        return std::nullopt;

    const int stop = s.StopBits.trimmed().toInt(&ok, 10);
    if (!ok || (stop != 1 && stop != 2))
        return std::nullopt;
    out.stopBits = stop;

    // Any platform name goes: "ttyUSB0", "/dev/pts/3", "COM3" where the platform has those.
    out.portName = s.PortName.trimmed();
    if (out.portName.isEmpty())
        return std::nullopt;
    return out;
}

void PortKeeper::LineLost(const QString &reason)
{
    if (!onLineLost)
        return;
    lastPortError_ = reason;
    line_.close();
    lost_ = true;
    onLineLost(reason);
}

void PortKeeper::PortLost(const QString &reason)
{
    lastPortError_ = reason;
    messenger_.error(PortLostText(), ErrorCaption());
    if (onPortLost)
        onPortLost();
}

int PortKeeper::OpenPort()
{
    // Without a name there is nothing to open or close: the port is left as it is.
    if (PortSettings.PortName.trimmed().isEmpty())
        return -1;
    line_.close();
    const auto settings = ParseSettings(PortSettings);
    if (!settings)
        return -1;

    QString reason;
    if (!line_.open(*settings, &reason)) {
        // Missing rights are no broken hardware: say how to get them and keep the program
        // running, so another port can be chosen.
        if (line_.openDenied()) {
            lastPortError_ = NoPortAccessText();
            messenger_.error(NoPortAccessText(), ErrorCaption());
            return -1;
        }
        PortLost(reason);
        return -1;
    }
    lost_ = !line_.isOpen() && lost_;
    return line_.isOpen() ? 0 : -1;
}

bool PortKeeper::CanOpen(const TPortSettings &s, QString *reason)
{
    const auto settings = ParseSettings(s);
    if (!settings)
        return false;
    line_.close();
    if (!line_.open(*settings, reason))
        return false;
    line_.close();
    return true;
}

bool PortKeeper::OpenWith(const LineSettings &s, QString *reason)
{
    line_.close();
    const bool open = line_.open(s, reason) && line_.isOpen();
    lost_ = lost_ && !open;
    return open;
}

void PortKeeper::ClosePort()
{
    line_.close();
}

bool PortKeeper::IsOpen() const
{
    return line_.isOpen();
}

Message PortKeeper::StatusMessage(int devIndex, int status) const
{
    return link::StatusMessage(devIndex, status, PortSettings.PortName, lastPortError_);
}

void PortKeeper::ReportStatus(int devIndex, int status)
{
    if (status == Status::Ok)
        return;
    // A lost port has been told about once; what fails after it for that reason says nothing.
    if (lost_ && (status == Status::PortNotOpen || status == Status::PortIoError))
        return;
    if (status == Status::PortNotOpen)
        ClosePort();
    messenger_.show(StatusMessage(devIndex, status));
}

} // namespace zelt::link
