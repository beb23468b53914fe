#pragma once
// A label that only remembers what the display rules put on it, so that the command line
// prints exactly the texts the module panels would show.

#include "LabelView.h"

namespace zelt::cli {

// In-memory static text: caption, background and font colour.
class TextLabel final : public db::ILabelView {
public:
    QString caption() const override { return caption_; }
    void setCaption(const QString &text) override { caption_ = text; }
    db::Rgb colour() const override { return colour_; }
    void setColour(db::Rgb c) override { colour_ = c; }
    db::Rgb fontColour() const override { return font_; }
    void setFontColour(db::Rgb c) override { font_ = c; }

private:
    QString caption_;
    db::Rgb colour_;
    db::Rgb font_;
};

} // namespace zelt::cli
