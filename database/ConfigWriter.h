#pragma once
// Writing a whole configuration (every present module's block) to the selected device, shared
// by the main window's F10 and `zelt-cli write-config`.

#include "DeviceWrite.h"

#include <QList>
#include <QString>

#include <functional>

namespace zelt::link {
class TComPortClass;
class IMessenger;
} // namespace zelt::link

namespace zelt::db {

class TProgZELTClass;
class TServClass;

// Makes sure the device carries the configuration's module types in the same slots, then
// sends each present module's block (0x45) and, 3000 ms later, the confirmation request
// (0x0E). Messages go through the messenger and the exchange object's ReportStatus; the
// caller shows the progress through the hooks.
class ConfigWriter {
public:
    enum class Result {
        Written,         // every present module's block sent and confirmed
        NoConfiguration, // no module in the configuration: nothing sent
        IdentifyFailed,  // the identify request failed: nothing written
        NotZelt,         // the device is not of this family: nothing written
        MissingBlock,    // a present module has no block of its slot: nothing sent
        Mismatch,        // the device's module types differ: nothing written
        Stopped,         // beforeWrite said no (backup failed, engineer declined): nothing written
        WriteFailed,     // a 0x45 or 0x0E failed: the slots before it are written
        Cancelled,       // stop() said so before a module: the slots before it are written
    };

    struct Hooks {
        // The checks passed and nothing is written yet: the backup of the device's present
        // configuration and the engineer's consent go here. False stops the write.
        std::function<bool()> beforeWrite;
        // The check passed; eight steps follow.
        std::function<void()> begin;
        // Step k (1..8) of slot k starts (also for an empty slot).
        std::function<void(int slot, bool present)> step;
        // The block of slot k has gone out; the 3000 ms wait begins.
        std::function<void(int slot)> sent;
        // The device answered the confirmation after slot k.
        std::function<void(int slot)> confirmed;
        // Slot k went out and was confirmed: payload is what was sent (for its read-back).
        std::function<void(int slot, const QByteArray &payload)> written;
        // Asked before each present module's write: true stops there (the module before it
        // is finished).
        std::function<bool()> stop;
        // NUstr has taken the value of NUstrZ: show it in the device selector.
        std::function<void(int index)> selectDevice;
        // The device identified at NUstr: NUstrZ follows it, as after a device read.
        std::function<void(int index)> selectDeviceZ;
    };

    ConfigWriter(link::TComPortClass &port, TProgZELTClass &db, TServClass &serv, link::IMessenger &msg)
        : port_(port), db_(db), serv_(serv), msg_(msg)
    {
    }

    Hooks hooks;

    // reportIdentify: show a failed identify (the main window passes ErrReports == 1).
    Result Write(bool reportIdentify);

    static constexpr int WriteWaitMs = ConfirmDelayMs;

    // Slots (1..8) written and confirmed by the last Write, in order.
    QList<int> writtenSlots;
    // Present slots of the configuration of the last Write.
    QList<int> presentSlots;

private:
    link::TComPortClass &port_;
    TProgZELTClass &db_;
    TServClass &serv_;
    link::IMessenger &msg_;
};

} // namespace zelt::db
