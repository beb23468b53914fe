#pragma once
// What the input checks need of an entry field: its text, its colour and where it sits.

#include "Rgb.h"

#include <QRect>
#include <QString>

namespace zelt::db {

// An edit field or combo box that the input checks look at; the GUI implements it.
class IEditView {
public:
    virtual ~IEditView() = default;
    virtual QString text() const = 0;
    virtual void setColour(Rgb c) = 0;
    // The field's rectangle in the coordinates of the widget that holds the hint label.
    virtual QRect geometry() const = 0;
};

} // namespace zelt::db
