#include "ListOnlyCombo.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>

namespace zelt::ui {

void ListOnlyCombo::install(QComboBox *box)
{
    box->installEventFilter(new ListOnlyCombo(box));
}

bool ListOnlyCombo::eventFilter(QObject *watched, QEvent *event)
{
    // Only the closed box is filtered: the opened list is a window of its own.
    if (event->type() == QEvent::Wheel)
        return true;
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    const auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    // These open the list, move the focus on, or leave.
    case Qt::Key_F4:
    case Qt::Key_Space:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
        return QObject::eventFilter(watched, event);
    case Qt::Key_Up:
    case Qt::Key_Down:
        // Alt+Down (Alt+Up) opens the list; the plain arrows would step the number.
        if (key->modifiers() & Qt::AltModifier)
            return QObject::eventFilter(watched, event);
        return event->type() == QEvent::KeyPress;
    default:
        // PageUp/PageDown, Home/End and typed digits would all pick a number unseen.
        return event->type() == QEvent::KeyPress && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    }
}

} // namespace zelt::ui
