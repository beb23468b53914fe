#pragma once
// TProgZELTClass: the device image (DeviceImage.h, BlockTexts.h) with what the windows need of
// it: the decoders of the replies, the display rules of the module panels and of the
// calibration window, the references to their controls and the temperature range helpers.

#include "BlockTexts.h"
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

// The device image and everything the main window shows of it.
class TProgZELTClass : public TBlockTexts {
public:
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
    qint32 CiklRead = 0;
    qint32 RazmSel = 0;

    // Neutral background of value, state, unit and indicator labels: the system's tooltip
    // colour, which only the GUI can ask for; it sets this field at start-up.
    Rgb InfoBackground = ColourInfoBackgroundDefault;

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
    void applyStateRules(int k, bool calibrationWindow, const QString &signalUnit);
};

} // namespace zelt::db
