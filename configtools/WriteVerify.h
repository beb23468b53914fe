#pragma once
// Reading back what was written: every block that went to a device (a module block, the unit
// list) is read again with 0x44 once the device is back and compared with what was sent,
// value by value as the compare window compares (numbers as numbers, texts without their
// padding). Shared by the main window, the programming dialog and zelt-cli. No widgets.

#include <QByteArray>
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

// One block as it was sent with 0x45: a module block (230 bytes, byte 0 the module number)
// or the unit list (97 bytes, byte 0 0x23).
struct SentBlock {
    QByteArray payload;
    int block() const { return payload.isEmpty() ? 0 : static_cast<quint8>(payload.at(0)); }
};

struct ReadBackResult {
    int status = 0;           // a read that failed (0: every block was read)
    QString failure;          // its reason in the program's words
    QList<int> modules;       // modules (1..8) read back and found as sent
    bool unitList = false;    // the unit list was read back and found as sent
    QStringList differences;  // "модуль 3, вход 2, уставка 1: записано 460, в устройстве 450"

    bool ok() const { return status == 0 && differences.isEmpty(); }
    // "Записано и проверено: модули 1, 3, 8", or what differs / what could not be read.
    QString text() const;
    void add(const ReadBackResult &other);
};

class WriteVerify {
public:
    // A device that is still writing its database answers with exception 6; it is asked
    // again for up to this long.
    static constexpr int BusyRetryMs = 5000;
    static constexpr int BusyPauseMs = 500;

    // Reads each block back from device index devIndex and compares it with what was sent.
    // unitsOf gives the unit names for the module fields (the configuration that was
    // written); nothing is shown.
    static ReadBackResult ReadBack(link::TComPortClass &port, int devIndex, const QList<SentBlock> &blocks,
                                   const db::TProgZELTClass &unitsOf);

    // "модули 1, 3, 8" / "модуль 3"
    static QString modulesText(const QList<int> &modules);
};

} // namespace zelt::configtools
