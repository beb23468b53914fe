#pragma once
// TDeviceImage: the bytes of the one device the program works with (module types, module
// blocks, unit list, live values and states) and the field accessors of the block records.

#include "ItemListView.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>
#include <cstdint>

namespace zelt::db {

inline constexpr int ModuleCount = 8;
inline constexpr int InputsPerModule = 6;
inline constexpr int InputCount = ModuleCount * InputsPerModule; // 48
inline constexpr int KalRowCount = 7;                            // 6 inputs + extra channel
inline constexpr int BlokSize = 230;
inline constexpr int RecordSize = 30;
inline constexpr int PozSize = 8;
inline constexpr int NumberFieldSize = 7;
inline constexpr int RazmListSize = 96;
inline constexpr int RazmNameSize = 6;
inline constexpr int RazmCount = 16;
inline constexpr int ValueTextSize = 8;
inline constexpr int ValuesBufferSize = 435; // header + 8 modules x 54 bytes
inline constexpr int IdentifiedZelt = 300;   // TipPribor of a device of this family

// One measuring range of a temperature sensor, in degrees.
struct TRange {
    float Min;
    float Max;
};

// The device image as read from a device or a file; indexes out of range read as 0 / empty
// and are ignored by the setters.
class TDeviceImage {
public:
    TDeviceImage();

    qint32 TipPribor = -1;
    std::array<qint32, ModuleCount> TipModul{};
    qint32 NModProg = 0;
    qint32 NModBlok = 0;
    std::array<std::array<quint8, BlokSize>, ModuleCount> Blok{};
    std::array<quint8, RazmListSize> RazmList{};
    std::array<std::array<quint8, ValueTextSize>, KalRowCount> KalZnach{};
    std::array<quint8, KalRowCount> KalSost{};
    std::array<quint8, KalRowCount> KalB5{};
    std::array<quint8, KalRowCount> KalB6{};
    std::array<quint8, KalRowCount> KalB7{};
    qint32 ParolChange = 0;
    qint32 Dostup = 0;
    std::array<std::array<quint8, ValueTextSize>, InputCount> Znach{};
    std::array<quint8, InputCount> Sost{};
    // False once a configuration file is shown: the panels then show no values and no
    // states until the next read of live values.
    bool LiveValues = true;
    std::array<qint32, ModuleCount> BlokSaved{};
    std::array<float, InputCount> MinSkF{};
    std::array<float, InputCount> MaxSkF{};
    std::array<float, InputCount> Ust1F{};
    std::array<float, InputCount> Ust2F{};

    qint32 RazmDefault = 0;

    // ---- accessors (m = module index 0..7, j = input index 0..5) ----------------------
    qint32 GetTipPribor() const { return TipPribor; }
    qint32 GetTipModul(int m) const;
    void SetTipModul(qint32 value, int m);
    qint32 GetNModProg() const { return NModProg; }
    void SetNModProg(qint32 n) { NModProg = n; }
    qint32 GetNModBlok() const { return NModBlok; }
    void SetNModBlok(qint32 n) { NModBlok = n; }

    quint8 GetBlokByte(int m, int i) const;
    quint8 GetBlokNMod(int m) const;
    quint8 GetBlokNUstr(int m) const;
    void SetBlokNUstr(int value, int m);

    int GetRazmKod(int m, int j) const; // record byte 0, bits 7-4
    void SetRazmKod(int value, int m, int j);
    int GetTipVh(int m, int j) const; // record byte 0, bits 3-0
    void SetTipVh(int value, int m, int j);
    int GetTipUst(int m, int j) const; // record byte 1, bits 7-6
    void SetTipUst(int value, int m, int j);
    int GetZona(int m, int j) const; // record byte 1, bits 5-4
    void SetZona(int m, int j, int value);
    int GetSignal(int m, int j) const; // record byte 1, bits 2-0
    void SetSignal(int value, int m, int j);
    int GetDiap(int m, int j) const; // record byte 1, bits 5-0 (FENO)
    void SetDiap(int value, int m, int j);

    // Zeroes block m, then copies min(size, 230) bytes in.
    void SetBlok(int m, const quint8 *src, qsizetype size);
    void SetBlok(int m, const QByteArray &src) { SetBlok(m, bytesOf(src), src.size()); }

    quint8 GetRazmByte(int i) const;
    void SetRazmByte(int i, quint8 value);
    // Unit list entry i (0..15): a space or zero byte ends the name; names are cut to 6.
    QString GetRazmName(int i) const;
    bool SetRazmName(int i, const QString &text, QString *error = nullptr);
    // Clears the box, then adds the 16 unit names.
    void FillRazmCombo(IItemListView &box) const;
    // Entry i := the first 6 characters of the box's item i.
    bool SetRazmFromCombo(const IItemListView &box, int i, QString *error = nullptr);
    // Zeroes RazmList, then copies the 96 bytes after the block number of a 0x44/0x23 reply
    // frame (frame bytes 4..99); bytes the frame does not hold stay 0.
    void SetRazmList(const quint8 *reply, qsizetype size);
    void SetRazmList(const QByteArray &reply) { SetRazmList(bytesOf(reply), reply.size()); }
    // The unit list as a read or a file left it: with RazmDefault 1 the default names
    // (razmDef's items) replace RazmList and razmChange has no item selected; otherwise
    // razmChange gets the 16 names and its first one selected. Returns true when the
    // unit list editor is to be enabled (RazmDefault 0).
    bool ShowRazmList(const IItemListView &razmDef, IItemListView &razmChange);

    // Live value texts up to their first zero byte.
    QString GetZnachText(int k) const;
    QString GetKalZnachText(int r) const;


protected:
    static const quint8 *bytesOf(const QByteArray &b) { return reinterpret_cast<const quint8 *>(b.constData()); }
    quint8 *record(int m, int j);
    const quint8 *record(int m, int j) const;
};

} // namespace zelt::db
