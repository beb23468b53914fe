#pragma once
// The port under an exchange: its settings, opening and closing, a port lost in use, and the
// messages for the statuses of an exchange. The exchange object (Comportclass.h) builds on it.

#include "Messenger.h"
#include "SerialLine.h"
#include "StatusTexts.h"

#include <QString>
#include <functional>
#include <optional>

namespace zelt::link {

struct TPortSettings {
    QString Baud = QStringLiteral("9600");
    QString Parity = QStringLiteral("N");
    QString StopBits = QStringLiteral("2");
    QString PortName = QStringLiteral("COM1");
};

class PortKeeper {
public:
    PortKeeper(ISerialLine &line, IMessenger &messenger) : line_(line), messenger_(messenger) {}

    TPortSettings PortSettings;

    // Called when the port is gone ("COM-порт отключен...") so the main window can close.
    std::function<void()> onPortLost;
    // When set, a port that fails in use (unplugged adapter, TCP server gone: an error while
    // purging, writing or reading) is closed and reported here alone, with the port's reason;
    // nothing else is shown for it, and ReportStatus stays quiet about the failures that follow
    // until the port is open again. Unset, such an error is shown as ever.
    std::function<void(const QString &reason)> onLineLost;

    int OpenPort();     // 0 when open with PortSettings, -1 otherwise
    // Whether the port of s opens (it is closed again at once); shows nothing. False with
    // the system's reason in *reason. For a port name typed by the user, checked before it
    // is taken.
    bool CanOpen(const TPortSettings &s, QString *reason);
    void ClosePort();   // swallows every error
    // Opens the line with s as they are, without a message and without touching PortSettings:
    // for trying a line's settings one after another. False with the line's reason.
    bool OpenWith(const LineSettings &s, QString *reason);
    bool IsOpen() const;
    // The port failed in use and has not been opened again since (see onLineLost).
    bool IsLost() const { return lost_; }

    // Shows the message for a status (nothing for 0).
    void ReportStatus(int devIndex, int status);
    // The text ReportStatus would show, and its caption/icon (for the command line and tests).
    Message StatusMessage(int devIndex, int status) const;

    // Reason of the last port error (status 257, or a failed open or purge).
    QString LastPortError() const { return lastPortError_; }

    // Checks the texts of PortSettings (baud from the accepted list, parity N/O/E, stop bits
    // 1/2, a non-empty name) and maps them onto line settings; nullopt for an invalid one.
    static std::optional<LineSettings> ParseSettings(const TPortSettings &s);

protected:
    // The port is gone: says so and calls onPortLost.
    void PortLost(const QString &reason);
    // The port failed in use: closed and handed to onLineLost (nothing without one).
    void LineLost(const QString &reason);

    ISerialLine &line_;
    IMessenger &messenger_;
    QString lastPortError_;
    bool lost_ = false;
};

} // namespace zelt::link
