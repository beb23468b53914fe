#pragma once
// TProgZELTClass: the in-memory image of the one device the program works with (module
// types, module blocks, unit list, live values), its decoders, the display rules of the
// module panels and the temperature range helpers.

#include "ItemListView.h"
#include "LabelView.h"
#include "PanelView.h"
#include "Rgb.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <array>
#include <cstdint>
#include <span>

class QObject;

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

// The device image and everything the main window shows of it.
class TProgZELTClass {
public:
    TProgZELTClass();

    // ---- device image ---------------------------------------------------------------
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

    // ---- non-owning references to the windows' controls (null = not shown) ------------
    std::array<IPanelView *, ModuleCount> PanelRef{};
    std::array<ILabelView *, ModuleCount> ModRef{};
    std::array<ILabelView *, ModuleCount> TipModRef{};
    std::array<ILabelView *, InputCount> VRef{};
    std::array<ILabelView *, InputCount> NVRef{};
    std::array<ILabelView *, InputCount> RVRef{};
    std::array<ILabelView *, InputCount> KVRef{};
    std::array<ILabelView *, InputCount> AVRef{};
    std::array<QObject *, ModuleCount> PrgRef{};

    std::array<qint32, ModuleCount> BlokRead{};
    qint32 HoldN = 0;
    QString HoldRV;
    std::array<quint8, InputCount> SostB5{};
    std::array<quint8, InputCount> SostB6{};
    std::array<quint8, InputCount> SostB7{};
    qint32 KalHoldN = 0;
    QString KalHoldRV;
    std::array<ILabelView *, KalRowCount> KalVRef{};
    std::array<ILabelView *, KalRowCount> KalNVRef{};
    std::array<ILabelView *, KalRowCount> KalRVRef{};
    std::array<ILabelView *, KalRowCount> KalKVRef{};
    std::array<ILabelView *, KalRowCount> KalAVRef{};
    qint32 RazmDefault = 0;
    qint32 CiklRead = 0;
    qint32 RazmSel = 0;

    // Neutral background of value, state, unit and indicator labels: the system's tooltip
    // colour, which only the GUI can ask for; it sets this field at start-up.
    Rgb InfoBackground = ColourInfoBackgroundDefault;

    // ---- accessors (m = module index 0..7, j = input index 0..5) ----------------------
    // Indexes out of range read as 0 / empty and are ignored by the setters.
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

    // Numeric texts of an input record, shown with ',' as the decimal separator.
    // The setters store at most 7 characters; a character Windows-1251 cannot hold
    // refuses the whole text (false, message in *error, field unchanged).
    QString GetMinSkText(int m, int j) const;
    QString GetMaxSkText(int m, int j) const;
    QString GetUst1Text(int m, int j) const;
    QString GetUst2Text(int m, int j) const;
    bool SetMinSkText(const QString &text, int m, int j, QString *error = nullptr);
    bool SetMaxSkText(const QString &text, int m, int j, QString *error = nullptr);
    bool SetUst1Text(const QString &text, int m, int j, QString *error = nullptr);
    bool SetUst2Text(const QString &text, int m, int j, QString *error = nullptr);

    // Position tag: 8 characters padded with spaces; longer texts are cut to 8.
    QString GetPoz(int m, int j) const;
    bool SetPoz(const QString &text, int m, int j, QString *error = nullptr);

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

    // Fills MinSkF..Ust2F of the module that block m holds from its numeric texts. A text
    // that is no number (also an empty one) leaves every float unchanged and returns false
    // with a message naming module, input and field.
    bool ParseBlok(int m, QString *error = nullptr);

    // Live value texts up to their first zero byte.
    QString GetZnachText(int k) const;
    QString GetKalZnachText(int r) const;

    // ---- replies (frame with header; the decoders never read past size) ----------------
    // 0x11: byte count 8 = module types and TipPribor 300; byte count 3 = foreign device
    //       code into TipPribor; anything else changes nothing.
    // 0x44: module block, only after a ZELT identify and for module numbers 1..8; a reply
    //       whose byte count is not 230, or a frame too short for the block, changes nothing.
    // 0x47: the 435-byte assembled value buffer; bytes past size read as 0.
    // Returns true when the reply changed the database.
    bool DecodeReply(int func, const quint8 *reply, qsizetype size);
    bool DecodeReply(int func, const QByteArray &reply) { return DecodeReply(func, bytesOf(reply), reply.size()); }
    // Calibration window: six inputs of one module (0x47, count 6).
    void DecodeKalReply6(const quint8 *reply, qsizetype size);
    void DecodeKalReply6(const QByteArray &reply) { DecodeKalReply6(bytesOf(reply), reply.size()); }
    // Calibration window: the FENO extra channel (0x47, count 1); the value text keeps
    // its first 7 characters only.
    void DecodeKalReply7(const quint8 *reply, qsizetype size);
    void DecodeKalReply7(const QByteArray &reply) { DecodeKalReply7(bytesOf(reply), reply.size()); }

    // ---- display of the module panels ------------------------------------------------
    // Redraws the eight panels from TipModul, Znach and Sost.
    void ShowModules();
    // Redraws the calibration window's 7 rows for module index m.
    void ShowKalInputs(int m);
    // Labels of a loaded block: KV := position tag, RV := item RazmKod of razmDef when
    // RazmDefault is 1, else of razmChange (either list may be null: empty unit).
    void ShowBlokLabels(int m, const IItemListView *razmDef, const IItemListView *razmChange);
    // A configuration file replaces the device: values, states and the held unit label go.
    void ForgetLiveValues();
    // Another device selected: hide the panels, mark every block due, empty KV and RV.
    void ClearModulePanels();
    // Unit shown while input j of module index m is in calibration mode.
    QString SignalUnit(int m, int j, bool calibrationWindow) const;

    // ---- temperature ranges of FENO sensor types ----------------------------------------
    // Range table of sensor type 0..13; empty for 14, 15 and any other code.
    static std::span<const TRange> RangeTable(int sensorType);
    // Distinct minima in table order, the minimum of range d selected.
    static void FillMinSk(IItemListView &minBox, std::span<const TRange> table, int d);
    // Maxima of the ranges whose minimum is the minimum box's value; that of range d
    // selected. The caller empties the maximum box first.
    static void FillMaxSk(const IItemListView &minBox, IItemListView &maxBox,
                          std::span<const TRange> table, int d);
    // out := the last range whose minimum and maximum equal the two boxes' values;
    // unchanged when none does.
    static void FindDiap(const IItemListView &minBox, const IItemListView &maxBox,
                         std::span<const TRange> table, int &out);

private:
    static const quint8 *bytesOf(const QByteArray &b) { return reinterpret_cast<const quint8 *>(b.constData()); }
    QString numberText(int m, int j, int offset) const;
    bool setNumberText(const QString &text, int m, int j, int offset, QString *error);
    quint8 *record(int m, int j);
    const quint8 *record(int m, int j) const;
    void applyStateRules(int k, bool calibrationWindow, const QString &signalUnit);
};

} // namespace zelt::db
