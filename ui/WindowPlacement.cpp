#include "WindowPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace zelt::dialogs {

QPoint CentredPosition(QSize size, const QRect &owner, const QRect &available)
{
    QRect r(QPoint(0, 0), size);
    r.moveCenter(owner.center());
    if (!available.isValid())
        return r.topLeft();
    // Right and bottom edges first, so that the left and top ones win for a large window.
    int x = std::min(r.x(), available.right() + 1 - size.width());
    int y = std::min(r.y(), available.bottom() + 1 - size.height());
    x = std::max(x, available.x());
    y = std::max(y, available.y());
    return {x, y};
}

void CentreOver(QWidget *w, const QWidget *owner)
{
    if (!w)
        return;
    const QWidget *top = owner ? owner->window() : nullptr;
    QScreen *screen = top ? top->screen() : w->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    const QRect over = top && top->isVisible() ? top->geometry() : available;
    // The frame counts once the window manager has told its size.
    w->move(CentredPosition(w->frameGeometry().size().expandedTo(w->size()), over, available));
}

} // namespace zelt::dialogs
