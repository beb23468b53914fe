#pragma once
// A combo box that takes a value only from its opened list (a click or Enter there): the
// wheel and the keys that would step through the closed box change nothing. For a choice
// that writes to a device, such as a device's new number.

#include <QObject>

class QComboBox;

namespace zelt::ui {

class ListOnlyCombo final : public QObject {
public:
    // Installs the filter on box (owned by the box).
    static void install(QComboBox *box);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ListOnlyCombo(QObject *parent) : QObject(parent) {}
};

} // namespace zelt::ui
