#pragma once
// What the unit-list and range helpers need of a combo box: its items, selection and text.

#include <QString>

namespace zelt::db {

// A combo box seen as a list of texts; the GUI implements it over QComboBox.
// Selecting an item from the program never runs the box's click handler: the GUI
// implementation blocks the box's signals while the database changes it.
class IItemListView {
public:
    virtual ~IItemListView() = default;
    virtual void clear() = 0;
    virtual void addItem(const QString &text) = 0;
    virtual int count() const = 0;
    virtual QString itemText(int index) const = 0; // empty when out of range
    virtual int currentIndex() const = 0;          // -1 = no item selected
    virtual void setCurrentIndex(int index) = 0;   // -1 clears the selection
    virtual QString text() const = 0;              // the text shown (typed or selected)
    virtual void setText(const QString &text) = 0;
};

} // namespace zelt::db
