// The main window's controls as the database and the commands use them: the database's
// control references, device selection, the unit list editor, the module panels.

#include "Obr_zelt.h"

#include "WidgetViews.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolTip>

namespace zelt::ui {

// ---- control references of the database ---------------------------------------------

void TForm1::FormCreate()
{
    // The neutral background of the value labels is the system's tooltip colour.
    ProgZELT.InfoBackground = dialogs::fromQColor(QToolTip::palette().color(QPalette::Inactive, QPalette::ToolTipBase));

    // Views of an earlier call are dropped, and every database reference below is set again.
    labelViews_.clear();
    panelViews_.clear();
    // A label missing from the window gives a null reference; a found one is wrapped in a view
    // kept in labelViews_, since the database holds only its raw pointer.
    auto label = [this](const QString &name) -> db::ILabelView * {
        auto *l = findChild<QLabel *>(name);
        if (!l)
            return nullptr;
        labelViews_.push_back(std::make_unique<dialogs::LabelView>(l));
        return labelViews_.back().get();
    };
    for (int m = 1; m <= db::ModuleCount; ++m) {
        const int i = m - 1;
        panelViews_.push_back(std::make_unique<dialogs::PanelView>(Panel(m)));
        ProgZELT.PanelRef[i] = panelViews_.back().get();
        ProgZELT.ModRef[i] = label(QStringLiteral("Mod%1").arg(m));
        ProgZELT.TipModRef[i] = label(QStringLiteral("TipMod%1").arg(m));
        ProgZELT.PrgRef[i] = Prg(m);
        for (int j = 1; j <= db::InputsPerModule; ++j) {
            // The inputs of one module follow each other: with 6 inputs per module, module 2 input
            // 3 gives k = 8.
            const int k = i * db::InputsPerModule + (j - 1);
            // Input 3 of module 2 gives the suffix "3M2", so the labels sought are "V3M2",
            // "NV3M2", "RV3M2", "KV3M2" and "AV3M2".
            const QString suffix = QStringLiteral("%1M%2").arg(j).arg(m);
            ProgZELT.VRef[k] = label(QStringLiteral("V") + suffix);
            ProgZELT.NVRef[k] = label(QStringLiteral("NV") + suffix);
            ProgZELT.RVRef[k] = label(QStringLiteral("RV") + suffix);
            ProgZELT.KVRef[k] = label(QStringLiteral("KV") + suffix);
            ProgZELT.AVRef[k] = label(QStringLiteral("AV") + suffix);
        }
        ProgZELT.BlokRead[i] = 0;
    }
    razmDefView_ = std::make_unique<dialogs::ComboView>(CBoxRazmDef);
    razmChangeView_ = std::make_unique<dialogs::ComboView>(CBoxRazmChange);

    // The first device is shown without its handler, and NUstr is taken from its text counted from
    // 0: an entry "1" gives NUstr 0.
    SelectDevice(0);
    ServClass.NUstr = CBoxUstr->currentText().toInt() - 1;
    SelectDeviceZ(0);
    ServClass.NUstrZ = 0;
}

// ---- helpers ----------------------------------------------------------------------

void TForm1::SelectDevice(int index)
{
    // The blocker keeps the combo box's signals from firing; an index outside 0..count-1, such as
    // -1, falls back to the first entry.
    const QSignalBlocker block(CBoxUstr);
    CBoxUstr->setCurrentIndex(index >= 0 && index < CBoxUstr->count() ? index : 0);
}

void TForm1::SelectDeviceZ(int index)
{
    const QSignalBlocker block(CBoxUstrZ);
    CBoxUstrZ->setCurrentIndex(index >= 0 && index < CBoxUstrZ->count() ? index : 0);
}

void TForm1::SetRazmEditorEnabled(bool enabled)
{
    GBoxRazm->setEnabled(enabled);
    ButRazm->setEnabled(enabled);
    CBoxRazmChange->setEnabled(enabled);
    ButDefault->setEnabled(enabled);
}

db::IItemListView &TForm1::RazmDefList()
{
    return *razmDefView_;
}

db::IItemListView &TForm1::RazmChangeList()
{
    return *razmChangeView_;
}

QFrame *TForm1::Panel(int n) const
{
    // The panel is found by object name among PanelMain's descendants; there is none before
    // PanelMain exists or for a number with no such panel.
    return PanelMain ? PanelMain->findChild<QFrame *>(QStringLiteral("Panel%1").arg(n)) : nullptr;
}

QPushButton *TForm1::Prg(int n) const
{
    return PanelMain ? PanelMain->findChild<QPushButton *>(QStringLiteral("Prg%1").arg(n)) : nullptr;
}

} // namespace zelt::ui
