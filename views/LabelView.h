#pragma once
// What the display rules need of a static text: caption, background and font colour.

#include "Rgb.h"

#include <QString>

namespace zelt::db {

// A label of a module panel or of the calibration window; the GUI implements it over QLabel.
class ILabelView {
public:
    virtual ~ILabelView() = default;
    virtual QString caption() const = 0;
    virtual void setCaption(const QString &text) = 0;
    virtual Rgb colour() const = 0;
    virtual void setColour(Rgb c) = 0;
    virtual Rgb fontColour() const = 0;
    virtual void setFontColour(Rgb c) = 0;
};

} // namespace zelt::db
