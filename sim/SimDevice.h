#pragma once
// One simulated ZELT-3 device (or a foreign one): its blocks, unit list, live values and fault modes,
// answering request frames as the device itself would.

#include "LineConfig.h"
#include "SimReply.h"

#include <array>
#include <optional>

namespace zelt::sim {

class SimDevice {
public:
    static constexpr int kBlockSize = 230;
    static constexpr int kUnitListSize = 96;

    SimDevice(const DeviceConfig &config, quint64 seed);

    // The number it answers to now (a block write can change it).
    int number() const { return num; }
    DeviceKind kind() const { return cfg.kind; }

    // One request frame addressed to this device, CRC already checked: address, function, payload, CRC.
    SimReply handle(const QByteArray &frame, qint64 nowMs);

    // The device's memory as it stands, for tests and the log.
    int moduleType(int slot) const { return types[size_t(slot - 1)]; }
    QByteArray block(int slot) const { return blocks[size_t(slot - 1)]; }
    std::optional<QByteArray> unitList() const { return units; }
    bool calibrating(int slot, int row) const { return cal[size_t(slot - 1)][size_t(row - 1)]; }
    bool busy(qint64 nowMs) const { return nowMs < busyUntil; }
    // Value text and state byte of input j (0..5) of a slot, or of the extra channel (j = 6).
    void channel(int slot, int j, qint64 nowMs, QByteArray *text, quint8 *state) const;
    // The live value of an input: its drift around the centre and, now and then, an excursion
    // beyond a setpoint (none with swing 0: the value stays at the centre).
    double liveValue(quint64 key, qint64 nowMs, double swing, double centre, double span, bool setpoints, int type,
                     double sp1, double sp2) const;

private:
    QByteArray answer(const QByteArray &frame, qint64 nowMs);
    QByteArray counted(quint8 function, const QByteArray &data) const;
    QByteArray exception(quint8 function, quint8 code) const;
    QByteArray readBlock(const QByteArray &payload) const;
    void writeBlock(const QByteArray &payload, qint64 nowMs);
    QByteArray readValues(const QByteArray &payload, qint64 nowMs) const;
    QByteArray writeCoil(const QByteArray &frame, qint64 nowMs);
    bool scale(int slot, int j, double *lo, double *hi) const;
    void renumber(int index);

    DeviceConfig cfg;
    quint64 seed;
    int num;
    std::array<int, 8> types{};
    std::array<QByteArray, 8> blocks;
    std::array<std::optional<ModuleConfig>, 8> modules;
    std::optional<QByteArray> units;
    std::array<std::array<bool, 7>, 8> cal{};
    qint64 busyUntil = -1;
    int scopedReplies = 0;   // replies (or silences) that the fault modes' scope has seen
};

} // namespace zelt::sim
