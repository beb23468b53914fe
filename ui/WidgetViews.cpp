/*
 * Adapts Qt widgets to the program's view interfaces: labels, panels, combo boxes, edit fields and
 * hint labels. Each holds a widget pointer that may be null; then its setters do nothing and its
 * getters return an empty or default value, or -1 for a combo's index. Colours pass through
 * toQColor and fromQColor, which carry red, green and blue only. Every combo change is made under
 * a signal blocker, so the program's own changes never run the box's handlers.
 */
#include "WidgetViews.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace zelt::dialogs {

QColor toQColor(db::Rgb c)
{
    return QColor(c.r, c.g, c.b);
}

db::Rgb fromQColor(const QColor &c)
{
    return db::Rgb{quint8(c.red()), quint8(c.green()), quint8(c.blue())};
}

LabelView::LabelView(QLabel *label) : label_(label)
{
    if (label_) {
        // Auto-fill paints the Window colour that setColour puts in the palette; without it the
        // background colour would not show.
        label_->setAutoFillBackground(true);
        // Captions carry tags, values and unit names from a device or a file: never markup.
        label_->setTextFormat(Qt::PlainText);
    }
}

QString LabelView::caption() const
{
    return label_ ? label_->text() : QString();
}

void LabelView::setCaption(const QString &text)
{
    if (label_ && label_->text() != text)
        label_->setText(text);
}

db::Rgb LabelView::colour() const
{
    return label_ ? fromQColor(label_->palette().color(QPalette::Window)) : db::Rgb{};
}

void LabelView::setColour(db::Rgb c)
{
    // Equal colours return early, so repeated updates leave the palette alone.
    if (!label_ || colour() == c)
        return;
    QPalette p = label_->palette();
    p.setColor(QPalette::Window, toQColor(c));
    label_->setPalette(p);
}

db::Rgb LabelView::fontColour() const
{
    return label_ ? fromQColor(label_->palette().color(QPalette::WindowText)) : db::Rgb{};
}

void LabelView::setFontColour(db::Rgb c)
{
    if (!label_ || fontColour() == c)
        return;
    QPalette p = label_->palette();
    p.setColor(QPalette::WindowText, toQColor(c));
    label_->setPalette(p);
}

PanelView::PanelView(QWidget *panel) : panel_(panel) {}

bool PanelView::isShown() const
{
    // isHidden reflects the panel's own flag, so a panel set shown inside a hidden window still
    // counts as shown.
    return panel_ && !panel_->isHidden();
}

void PanelView::setShown(bool shown)
{
    if (panel_)
        panel_->setVisible(shown);
}

ComboView::ComboView(QComboBox *box) : box_(box) {}

void ComboView::clear()
{
    if (!box_)
        return;
    const QSignalBlocker block(box_);
    box_->clear();
}

void ComboView::addItem(const QString &text)
{
    if (!box_)
        return;
    const QSignalBlocker block(box_);
    const bool wasEmpty = box_->count() == 0;
    box_->addItem(text);
    // A drop-down list selects its first item by itself; the program decides instead.
    if (wasEmpty && !box_->isEditable())
        box_->setCurrentIndex(-1);
}

int ComboView::count() const
{
    return box_ ? box_->count() : 0;
}

QString ComboView::itemText(int index) const
{
    return box_ && index >= 0 && index < box_->count() ? box_->itemText(index) : QString();
}

int ComboView::currentIndex() const
{
    return box_ ? box_->currentIndex() : -1;
}

void ComboView::setCurrentIndex(int index)
{
    if (!box_)
        return;
    const QSignalBlocker block(box_);
    // An index outside 0..count-1 clears the selection instead of being passed on.
    box_->setCurrentIndex(index >= 0 && index < box_->count() ? index : -1);
    // An editable box keeps its old edit text after losing its selection, so it is emptied to
    // match.
    if (box_->isEditable() && box_->currentIndex() < 0)
        box_->setEditText(QString());
}

QString ComboView::text() const
{
    return box_ ? box_->currentText() : QString();
}

void ComboView::setText(const QString &text)
{
    if (!box_)
        return;
    const QSignalBlocker block(box_);
    if (box_->isEditable()) {
        // findText gives -1 for a text not in the list: an editable box then shows the text with
        // no item selected, a drop-down shows nothing.
        box_->setCurrentIndex(box_->findText(text));
        box_->setEditText(text);
    } else {
        box_->setCurrentIndex(box_->findText(text));
    }
}

EditView::EditView(QWidget *field, QWidget *frame) : field_(field), frame_(frame) {}

QString EditView::text() const
{
    // Only line edits and combo boxes have text; any other field reads as empty.
    if (auto *e = qobject_cast<QLineEdit *>(field_.data()))
        return e->text();
    if (auto *c = qobject_cast<QComboBox *>(field_.data()))
        return c->currentText();
    return QString();
}

void EditView::setColour(db::Rgb c)
{
    if (!field_)
        return;
    QPalette p = field_->palette();
    p.setColor(QPalette::Base, toQColor(c));
    // Both roles are set so either kind of field takes the colour.
    p.setColor(QPalette::Button, toQColor(c));
    field_->setPalette(p);
}

QRect EditView::geometry() const
{
    if (!field_)
        return QRect();
    // A field placed directly in the frame already has geometry in the frame's coordinates; a
    // nested one is mapped, e.g. a field at (5,5) in a box at (100,40) gives (105,45).
    if (!frame_ || field_->parentWidget() == frame_)
        return field_->geometry();
    return QRect(field_->mapTo(frame_, QPoint(0, 0)), field_->size());
}

HintView::HintView(QLabel *label) : label_(label) {}

void HintView::setCaption(const QString &text)
{
    if (label_) {
        label_->setText(text);
        // The label is resized to its new caption, since a hint is placed by moveTo and not by a
        // layout.
        label_->adjustSize();
    }
}

void HintView::moveTo(QPoint topLeft)
{
    if (label_)
        label_->move(topLeft);
}

void HintView::show()
{
    if (label_) {
        // Raised above its sibling widgets so a hint shown over fields is not hidden behind them.
        label_->raise();
        label_->show();
    }
}

} // namespace zelt::dialogs
