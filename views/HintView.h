#pragma once
// What the error hint needs of its label: a caption, a place and being shown.

#include <QPoint>
#include <QString>

namespace zelt::db {

// The "ошибка" marker of a dialog; the GUI implements it over QLabel.
class IHintView {
public:
    virtual ~IHintView() = default;
    virtual void setCaption(const QString &text) = 0;
    virtual void moveTo(QPoint topLeft) = 0;
    virtual void show() = 0;
};

} // namespace zelt::db
