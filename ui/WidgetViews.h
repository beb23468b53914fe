#pragma once
// Adapters that let the database's display rules and checks work on real widgets.

#include "EditView.h"
#include "HintView.h"
#include "ItemListView.h"
#include "LabelView.h"
#include "PanelView.h"

#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QWidget>

namespace zelt::dialogs {

QColor toQColor(db::Rgb c);
db::Rgb fromQColor(const QColor &c);

// A QLabel as a panel label: caption, background and font colour through its palette.
class LabelView final : public db::ILabelView {
public:
    explicit LabelView(QLabel *label);
    QString caption() const override;
    void setCaption(const QString &text) override;
    db::Rgb colour() const override;
    void setColour(db::Rgb c) override;
    db::Rgb fontColour() const override;
    void setFontColour(db::Rgb c) override;
    QLabel *widget() const { return label_; }

private:
    QPointer<QLabel> label_;
};

// Any widget as a module panel that can be shown and hidden.
class PanelView final : public db::IPanelView {
public:
    explicit PanelView(QWidget *panel);
    bool isShown() const override;
    void setShown(bool shown) override;

private:
    QPointer<QWidget> panel_;
};

// A QComboBox as an item list; changes made from the program never emit the box's signals,
// so its click handler runs only on the user's choice.
class ComboView final : public db::IItemListView {
public:
    explicit ComboView(QComboBox *box);
    void clear() override;
    void addItem(const QString &text) override;
    int count() const override;
    QString itemText(int index) const override;
    int currentIndex() const override;
    void setCurrentIndex(int index) override;
    QString text() const override;
    void setText(const QString &text) override;
    QComboBox *widget() const { return box_; }

private:
    QPointer<QComboBox> box_;
};

// An edit field or combo box as seen by the entry checks. The geometry is given in the
// coordinates of `frame` (the dialog that holds the hint label).
class EditView final : public db::IEditView {
public:
    EditView(QWidget *field, QWidget *frame);
    QString text() const override;
    void setColour(db::Rgb c) override;
    QRect geometry() const override;
    QWidget *widget() const { return field_; }

private:
    QPointer<QWidget> field_;
    QPointer<QWidget> frame_;
};

// The "ошибка" marker label of a dialog.
class HintView final : public db::IHintView {
public:
    explicit HintView(QLabel *label);
    void setCaption(const QString &text) override;
    void moveTo(QPoint topLeft) override;
    void show() override;

private:
    QPointer<QLabel> label_;
};

} // namespace zelt::dialogs
