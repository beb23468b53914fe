// Display rules of the module panels and of the calibration window.

#include "DisplayTexts.h"
#include "Progzeltclass.h"
#include <QCoreApplication>

namespace zelt::db {

namespace {

// Every helper skips a null view, because a null reference means the control is not shown.
void setCaption(ILabelView *l, const QString &t)
{
    if (l)
        l->setCaption(t);
}

void setColour(ILabelView *l, Rgb c)
{
    if (l)
        l->setColour(c);
}

void setFontColour(ILabelView *l, Rgb c)
{
    if (l)
        l->setFontColour(c);
}

QString caption(const ILabelView *l)
{
    return l ? l->caption() : QString();
}

// The labels of one row and the state the rules keep for it.
struct Row {
    ILabelView *nv;
    ILabelView *rv;
    ILabelView *av;
    // These are references into the class's arrays, so writing row.b5 updates SostB5[k] or
    // KalB5[k] directly.
    quint8 &b5;
    quint8 &b6;
    quint8 &b7;
    // One per window, not per input: the 1-based number of the input whose unit label is held, or
    // 0 for none.
    qint32 &holdN;
    QString &holdRV;
};

} // namespace

QString TProgZELTClass::SignalUnit(int m, int j, bool calibrationWindow) const
{
    // An index at or beyond InputsPerModule has no signal code and uses 0.
    const int signal = j < InputsPerModule ? GetSignal(m, j) : 0;
    // Types 1 and 4 choose the unit by signal code, types 2 and 3 have a fixed unit, and any other
    // type gives an empty unit.
    switch (GetTipModul(m)) {
    case 1: return signalUnitA(signal);
    case 2: return QCoreApplication::translate("database", "мА");
    // The calibration window ends its unit with a Latin C, as the devices' own list does not.
    case 3: return calibrationWindow ? QCoreApplication::translate("database", "град.C") : QCoreApplication::translate("database", "град");
    case 4: return signalUnitB(signal);
    default: return QString();
    }
}

// State rules for input k (main window) or row k (calibration window); signalUnit is
// what the unit label shows while the input is in calibration mode.
void TProgZELTClass::applyStateRules(int k, bool calibrationWindow, const QString &signalUnit)
{
    const quint8 s = calibrationWindow ? KalSost[k] : Sost[k];
    Row row = calibrationWindow
                  ? Row{KalNVRef[k], KalRVRef[k], KalAVRef[k], KalB5[k], KalB6[k], KalB7[k], KalHoldN, KalHoldRV}
                  : Row{NVRef[k], RVRef[k], AVRef[k], SostB5[k], SostB6[k], SostB7[k], HoldN, HoldRV};
    // Bits 5 to 7 of the state byte are flags; bits 0 to 2 hold the state code.
    const bool b5 = s & 0x20;
    const bool b6 = s & 0x40;
    const bool b7 = s & 0x80;

    row.b7 = b7;
    row.b6 = b6;
    row.b5 = b5;
    // The colour steps run in order, so later ones win. For example, s = 0xA0 (bits 5 and 7) ends
    // yellow, keeps the font colour from the purple step and shows "п".
    if (!(b5 && b6 && b7)) {
        setColour(row.av, ColourGreen);
        setCaption(row.av, QCoreApplication::translate("database", "и"));
    }
    // Calibration mode is over: the unit label gets its own text back.
    if (!b5 && row.holdN == k + 1) {
        setCaption(row.rv, row.holdRV);
        row.holdN = 0;
    }
    if (b6 || b7) {
        setColour(row.av, ColourPurple);
        setFontColour(row.av, InfoBackground);
    }
    // Only the first input in calibration mode has its unit label remembered.
    if (b5) {
        setColour(row.av, ColourYellow);
        if (row.holdN == 0) {
            row.holdN = k + 1;
            row.holdRV = caption(row.rv);
        }
    }
    if (b7) {
        setCaption(row.av, QCoreApplication::translate("database", "п"));
    } else if (b6) {
        setCaption(row.av, QCoreApplication::translate("database", "о"));
        setCaption(row.nv, QString());
        setColour(row.nv, InfoBackground);
        // With bit 6 set, the state code and the unit label are not touched.
        return;
    } else if (b5) {
        setCaption(row.av, QCoreApplication::translate("database", "к"));
        setCaption(row.rv, signalUnit);
    }
    // Example: s = 0x23 sets bit 5 with code 3, giving "к", the signal unit and stateText(3) on
    // red.
    const int code = s & 0x07;
    if (code == 0) {
        if (!b5 && !b6 && !b7) {
            setCaption(row.nv, QCoreApplication::translate("database", "норма"));
            setColour(row.nv, ColourGreen);
        } else {
            setCaption(row.nv, QString());
            setColour(row.nv, InfoBackground);
        }
    } else if (code <= 6) {
        setCaption(row.nv, stateText(code));
        setColour(row.nv, ColourRed);
    }
    // Code 7 leaves the state label as the reset left it.
}

void TProgZELTClass::ShowModules()
{
    // Every label is first reset, so a module that has become absent or lost its live values shows
    // nothing stale.
    for (int i = 0; i < ModuleCount; ++i) {
        setCaption(ModRef[i], QCoreApplication::translate("database", "Модуль"));
        setCaption(TipModRef[i], QCoreApplication::translate("database", "Тип "));
    }
    for (int k = 0; k < InputCount; ++k) {
        setCaption(VRef[k], QString());
        setCaption(AVRef[k], QString());
        setColour(AVRef[k], InfoBackground);
        setFontColour(AVRef[k], ColourBlack);
        setCaption(NVRef[k], QString());
        setColour(NVRef[k], InfoBackground);
    }
    for (int i = 0; i < ModuleCount; ++i) {
        const int n = i + 1;
        if (PanelRef[i])
            PanelRef[i]->setShown(true);
        setCaption(ModRef[i], QCoreApplication::translate("database", "Модуль %1").arg(n));
        const int type = TipModul[i];
        // Type 0 also empties the unit and position labels that ShowBlokLabels filled.
        if (type == 0) {
            setCaption(TipModRef[i], QCoreApplication::translate("database", "отсутствует"));
            for (int j = 0; j < InputsPerModule; ++j) {
                const int k = InputsPerModule * i + j;
                setCaption(RVRef[k], QString());
                setColour(RVRef[k], InfoBackground);
                setCaption(KVRef[k], QString());
                setColour(KVRef[k], InfoBackground);
            }
            continue;
        }
        QString tip = QCoreApplication::translate("database", "Тип %1").arg(type);
        const QString typeString = moduleTypeString(type);
        if (!typeString.isEmpty())
            tip += QLatin1Char(' ') + typeString;
        setCaption(TipModRef[i], tip);
        // Before the first value reply, or after ForgetLiveValues, only the module and type
        // captions are drawn.
        if (!LiveValues)
            continue;
        // The state rules must run before the value loop, because they draw the state and
        // indicator labels that value display depends on.
        for (int j = 0; j < InputsPerModule; ++j)
            applyStateRules(InputsPerModule * i + j, false, SignalUnit(i, j, false));
        for (int j = 0; j < InputsPerModule; ++j) {
            const int k = InputsPerModule * i + j;
            setCaption(VRef[k], (Sost[k] & 0x40) ? QString() : GetZnachText(k));
        }
    }
}

void TProgZELTClass::ShowKalInputs(int m)
{
    // Rows are reset before the rules run, and the rules run before the values, because the value
    // loop reads the KalB6 that applyStateRules has just stored.
    for (int r = 0; r < KalRowCount; ++r) {
        setCaption(KalVRef[r], QString());
        setCaption(KalAVRef[r], QString());
        setColour(KalAVRef[r], InfoBackground);
        setFontColour(KalAVRef[r], ColourBlack);
        setCaption(KalNVRef[r], QString());
        setColour(KalNVRef[r], InfoBackground);
    }
    // The extra channel (row 7) has no signal code of its own: it uses code 0.
    for (int r = 0; r < KalRowCount; ++r)
        applyStateRules(r, true, SignalUnit(m, r, true));
    for (int r = 0; r < KalRowCount; ++r)
        setCaption(KalVRef[r], KalB6[r] ? QString() : GetKalZnachText(r));
}

void TProgZELTClass::ShowBlokLabels(int m, const IItemListView *razmDef, const IItemListView *razmChange)
{
    if (m < 0 || m >= ModuleCount)
        return;
    // A RazmKod is an index into whichever list is chosen, and an index that list does not have is
    // passed on as it is.
    const IItemListView *units = RazmDefault == 1 ? razmDef : razmChange;
    for (int j = 0; j < InputsPerModule; ++j) {
        const int k = InputsPerModule * m + j;
        setCaption(KVRef[k], GetPoz(m, j));
        setCaption(RVRef[k], units ? units->itemText(GetRazmKod(m, j)) : QString());
    }
}

void TProgZELTClass::ForgetLiveValues()
{
    // LiveValues false makes ShowModules skip the state and value labels. Clearing HoldN lets the
    // next input in calibration mode take the hold.
    LiveValues = false;
    for (auto &z : Znach)
        z.fill(0);
    Sost.fill(0);
    SostB5.fill(0);
    SostB6.fill(0);
    SostB7.fill(0);
    HoldN = 0;
    HoldRV.clear();
}

void TProgZELTClass::ClearModulePanels()
{
    for (int i = 0; i < ModuleCount; ++i) {
        if (PanelRef[i])
            PanelRef[i]->setShown(false);
        // The whole block is marked as not yet read, so it is read again for the new device.
        BlokRead[i] = 0;
    }
    for (int k = 0; k < InputCount; ++k) {
        setCaption(KVRef[k], QString());
        setCaption(RVRef[k], QString());
    }
}

} // namespace zelt::db
