#pragma once
// What a JSON line file describes: the devices on the line, their modules, inputs and fault modes.

#include <QByteArray>
#include <QList>

#include <array>
#include <optional>

namespace zelt::sim {

// One input as the line file gives it; texts already in the device's code page.
struct InputConfig {
    QByteArray tag;            // at most 8 bytes
    int unit = 0;              // 0..15
    int typeNibble = 0;        // scale type (0/1) or FENO sensor type (0..15)
    int setpointType = 0;      // 0 LH, 1 LL, 2 HH
    int deadZone = 0;          // 0..3, not FENO
    int signal = 0;            // 0..7, not FENO
    int range = 0;             // FENO range index
    QByteArray min, max, sp1, sp2;   // numeric texts, at most 7 bytes each
    std::optional<double> value;     // centre of the live value; middle of the scale when absent
    double swing = 0.45;             // amplitude as a fraction of the span
    int flags = 0;                   // state bits always set (3, 4, 6, 7)
};

struct ModuleConfig {
    int slot = 0;              // 1..8
    int type = 0;              // 1 KORA, 2 LUMA, 3 FENO, 4 PIRA (others kept as they are)
    std::array<InputConfig, 6> inputs;
    double coldJunction = 23.0;
};

struct FaultConfig {
    bool silent = false;
    bool partialHeader = false;
    bool partialBody = false;
    bool foreignReply = false;
    int badCrcEvery = 0;       // every Nth reply in scope gets a bad CRC; 0 = never
    int slowMs = 0;
    QList<int> functions;      // empty = every function
    int count = 0;             // only the first N replies in scope; 0 = all
};

enum class DeviceKind { Zelt, Foreign, Unknown };

struct DeviceConfig {
    int number = 0;            // 1..31
    DeviceKind kind = DeviceKind::Zelt;
    int code = 42;             // foreign device's code
    int byteCount = 5;         // unknown kind's identify byte count
    int busyMs = 500;
    std::optional<QByteArray> units;   // 96 bytes, or none
    QList<ModuleConfig> modules;
    FaultConfig faults;
};

struct LineConfig {
    quint64 seed = 1;
    // The line's own speed and stop bits: set, the devices answer only a port set the same way
    // and send noise otherwise, as behind a mismatched UART. 0 = any.
    int baud = 0;
    int stopBits = 0;
    QList<DeviceConfig> devices;
};

} // namespace zelt::sim
