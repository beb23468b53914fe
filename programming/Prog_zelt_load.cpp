// Loading one module into the programming dialog: which controls each module type shows,
// what they are filled with, and what the access level lets the engineer change.

#include "Prog_zelt.h"

#include "NumberFields.h"
#include "Obrport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QCoreApplication>

namespace zelt::dialogs {

namespace {

// Replaces every item of target with the texts of source, writing through ComboView; source keeps
// its items.
void fillFrom(QComboBox *target, const QComboBox *source)
{
    ComboView view(target);
    view.clear();
    for (int i = 0; i < source->count(); ++i)
        view.addItem(source->itemText(i));
}

} // namespace

// Does nothing when no module is selected (a negative index); otherwise resets the last transfer
// state before filling the header and the rows.
void TFormPROG::LoadModule()
{
    const int m = moduleIndex();
    if (m < 0)
        return;
    lastTransfer = Transfer::None;
    lastReadBack = {};
    const int type = ctx_.db->GetTipModul(m);
    LabNMod->setText(QString::number(m + 1));
    // A label kept for the module type is shown by its caption; otherwise the line is "Тип N",
    // followed by the module type string when that is not empty.
    if (const db::ILabelView *tipLabel = ctx_.db->TipModRef[m]) {
        LabTMod->setText(tipLabel->caption());
    } else {
        QString tip = QCoreApplication::translate("dialogs", "Тип %1").arg(type);
        if (const QString s = db::moduleTypeString(type); !s.isEmpty())
            tip += QLatin1Char(' ') + s;
        LabTMod->setText(tip);
    }
    ErrorText->hide();
    // Rows are loaded before takeBaseline, which records the block texts they have just put in
    // place.
    for (int row = 0; row < RowCount; ++row)
        loadRow(row, type);
    // Label10 heads the signal column and shows only for types 1 and 4, which show that column;
    // Label11 heads the dead zone and hides only for type 3, whose rows hide the dead zone field.
    const bool feno = type == 3;
    const bool withSignal = type == 1 || type == 4;
    Label10->setVisible(withSignal);
    Label11->setVisible(!feno);
    takeBaseline();
    // Loading is no edit.
    ctx_.db->BlokSaved[m] = 1;
}

void TFormPROG::loadRow(int row, int type)
{
    db::TProgZELTClass &d = *ctx_.db;
    const int m = moduleIndex();
    const int k = inputNumber(row);

    // The unit box is refilled for each load and then set to the unit code stored for this input.
    ComboView razm(combo(row, ColRazm));
    d.FillRazmCombo(razm);
    razm.setCurrentIndex(d.GetRazmKod(m, row));
    ComboView(combo(row, ColTUst)).setCurrentIndex(d.GetTipUst(m, row));
    edit(row, ColPoz)->setText(d.GetPoz(m, row));
    // The last accepted position text; exitPozField puts it back when a new text is rejected.
    pozAccepted_[row] = d.GetPoz(m, row);

    // The four numeric fields in NumberField order: index f selects the same field in texts,
    // floats, fields and known_.
    const QString texts[NumberFieldCount] = {d.GetMinSkText(m, row), d.GetMaxSkText(m, row), d.GetUst1Text(m, row),
                                             d.GetUst2Text(m, row)};
    float *floats[NumberFieldCount] = {&d.MinSkF[k], &d.MaxSkF[k], &d.Ust1F[k], &d.Ust2F[k]};
    const Column fields[NumberFieldCount] = {ColNSK, ColVSK, ColUst, ColUsta};
    for (int f = 0; f < NumberFieldCount; ++f) {
        edit(row, fields[f])->setText(shownNumber(texts[f]));
        bool ok = false;
        const double v = db::parseNumber(texts[f], &ok);
        // A field that holds no number keeps no remembered value: it has to be entered.
        known_[row][f] = ok;
        if (ok)
            *floats[f] = float(v);
    }

    ComboView sk(combo(row, ColSk));
    // Type 3 rows: sensors 14 and 15 use the free scale edits, every other sensor the range boxes
    // filled from its table at the stored range; the early return leaves the signal box and dead
    // zone hidden.
    if (type == 3) {
        combo(row, ColTInp)->hide();
        edit(row, ColZonaIns)->hide();
        fillFrom(combo(row, ColSk), sources_[0]);
        const int sensor = d.GetTipVh(m, row);
        sk.setCurrentIndex(sensor);
        const bool free = sensor == 14 || sensor == 15;
        showFreeScale(row, free);
        if (!free)
            fillRangeBoxes(row, sensor, d.GetDiap(m, row));
        return;
    }
    // Every other module type always uses the free scale edits and shows its dead zone field.
    showFreeScale(row, true);
    fillFrom(combo(row, ColSk), sources_[1]);
    sk.setCurrentIndex(d.GetTipVh(m, row));
    edit(row, ColZonaIns)->show();
    edit(row, ColZonaIns)->setText(QString::number(d.GetZona(m, row)));
    QComboBox *tinp = combo(row, ColTInp);
    if (type == 1 || type == 4) {
        tinp->show();
        // Type 1 takes its signal list from source 2, type 4 from source 3.
        fillFrom(tinp, sources_[type == 1 ? 2 : 3]);
        ComboView(tinp).setCurrentIndex(d.GetSignal(m, row));
    } else {
        tinp->hide();
    }
}

void TFormPROG::showFreeScale(int row, bool free)
{
    edit(row, ColNSK)->setVisible(free);
    edit(row, ColVSK)->setVisible(free);
    combo(row, ColMinSk)->setVisible(!free);
    combo(row, ColMaxSk)->setVisible(!free);
}

void TFormPROG::fillRangeBoxes(int row, int sensor, int diap)
{
    ComboView minBox(combo(row, ColMinSk));
    ComboView maxBox(combo(row, ColMaxSk));
    minBox.clear();
    maxBox.clear();
    const auto table = db::TProgZELTClass::RangeTable(sensor);
    db::TProgZELTClass::FillMinSk(minBox, table, diap);
    db::TProgZELTClass::FillMaxSk(minBox, maxBox, table, diap);
}

void TFormPROG::FormShow()
{
    // Full access only when the access level is 1; at any other level, or with no data object,
    // calibration and the row fields below are disabled.
    const bool full = ctx_.db && ctx_.db->Dostup == 1;
    ButKalibr->setEnabled(full);
    for (int row = 0; row < RowCount; ++row)
        for (Column c : {ColSk, ColTInp, ColNSK, ColVSK, ColMinSk, ColMaxSk}) {
            QWidget *w = RowTable[row][c];
            // Only widgets not hidden are changed; the hidden widget of each pair keeps its
            // enabled state until it is shown and FormShow runs again.
            if (!w->isHidden())
                w->setEnabled(full);
        }
}

} // namespace zelt::dialogs
