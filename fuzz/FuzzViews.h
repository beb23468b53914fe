/*
 * In-memory labels and panels that only store what they are given, and Views, which owns one of
 * them for each control reference of the database. Views::attach points every panel, module, input
 * and calibration reference of a TProgZELTClass at these objects. The database then holds raw
 * pointers into Views, so the Views object must stay alive while the database shows anything.
 */
#pragma once
// Stand-ins for the window's labels and panels, so that the display rules run on what a
// fuzzed reply or file left in the database.

#include "ItemListView.h"
#include "LabelView.h"
#include "PanelView.h"
#include "Progzeltclass.h"

#include <array>

namespace zelt::fuzz {

// Keeps the caption, the background colour and the font colour; both colours start
// value-initialised.
class Label final : public db::ILabelView {
public:
    QString caption() const override { return text_; }
    void setCaption(const QString &text) override { text_ = text; }
    db::Rgb colour() const override { return back_; }
    void setColour(db::Rgb c) override { back_ = c; }
    db::Rgb fontColour() const override { return font_; }
    void setFontColour(db::Rgb c) override { font_ = c; }

private:
    QString text_;
    db::Rgb back_{};
    db::Rgb font_{};
};

// Starts hidden until setShown is called.
class Panel final : public db::IPanelView {
public:
    bool isShown() const override { return shown_; }
    void setShown(bool shown) override { shown_ = shown; }

private:
    bool shown_ = false;
};

// Every control reference of the database filled with a stand-in.
struct Views {
    std::array<Panel, db::ModuleCount> panels;
    // The first ModuleCount labels serve ModRef, the next ModuleCount serve TipModRef.
    std::array<Label, db::ModuleCount * 2> moduleLabels;
    // Five groups of InputCount labels, one group for each input reference.
    std::array<Label, db::InputCount * 5> inputLabels;
    std::array<Label, db::KalRowCount * 5> kalLabels;

    // Each call overwrites every reference; group g of input k is inputLabels[g * InputCount + k].
    // For example, RVRef[k] is label 2 * InputCount + k.
    void attach(db::TProgZELTClass &d)
    {
        for (int m = 0; m < db::ModuleCount; ++m) {
            d.PanelRef[m] = &panels[m];
            d.ModRef[m] = &moduleLabels[m];
            d.TipModRef[m] = &moduleLabels[db::ModuleCount + m];
        }
        for (int k = 0; k < db::InputCount; ++k) {
            d.VRef[k] = &inputLabels[k];
            d.NVRef[k] = &inputLabels[db::InputCount + k];
            d.RVRef[k] = &inputLabels[2 * db::InputCount + k];
            d.KVRef[k] = &inputLabels[3 * db::InputCount + k];
            d.AVRef[k] = &inputLabels[4 * db::InputCount + k];
        }
        for (int r = 0; r < db::KalRowCount; ++r) {
            d.KalVRef[r] = &kalLabels[r];
            d.KalNVRef[r] = &kalLabels[db::KalRowCount + r];
            d.KalRVRef[r] = &kalLabels[2 * db::KalRowCount + r];
            d.KalKVRef[r] = &kalLabels[3 * db::KalRowCount + r];
            d.KalAVRef[r] = &kalLabels[4 * db::KalRowCount + r];
        }
    }
};

} // namespace zelt::fuzz
