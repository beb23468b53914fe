/*
 * Places and sizes windows on their screen. CentreOver picks a screen and an owner rectangle for
 * the pure CentredPosition, which clamps the window into the free area. UsableSize estimates the
 * room inside a window frame, and both FitToScreen and ScrollableContent size to it.
 */
#include "WindowPlacement.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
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

QSize UsableSize(const QScreen *s)
{
    if (!s)
        s = QGuiApplication::primaryScreen();
    if (!s)
        return {};
    // A title bar and borders of some 32 and 4 device pixels (openbox, GNOME, Windows).
    const double dpr = std::max(1.0, s->devicePixelRatio());
    // Example at scale 1.5: the title 32/1.5+0.5 rounds to 21 and the border 4/1.5+0.5 to 3, so a
    // 1280x800 free area gives 1274x776.
    const int title = int(32 / dpr + 0.5);
    const int border = int(4 / dpr + 0.5);
    const QSize free = s->availableGeometry().size();
    return {std::max(1, free.width() - 2 * border), std::max(1, free.height() - title - border)};
}

void FitToScreen(QWidget *w)
{
    if (!w)
        return;
    const QSize room = UsableSize(w->screen());
    if (room.isValid())
        w->resize(w->size().boundedTo(room).expandedTo(w->minimumSize().boundedTo(room)));
}

QWidget *ScrollableContent(QDialog *dialog, QSize content)
{
    auto *container = new QWidget;
    container->setObjectName(QStringLiteral("Content"));
    container->setFixedSize(content);
    // Children are collected before the scroll area and layout exist, so only the original widgets
    // move. Geometry and hidden state are saved first because setParent leaves a widget hidden.
    for (QWidget *child : dialog->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QRect g = child->geometry();
        const bool hidden = child->isHidden();
        child->setParent(container);
        child->setGeometry(g);
        child->setHidden(hidden);
    }
    auto *area = new QScrollArea(dialog);
    area->setObjectName(QStringLiteral("ContentArea"));
    area->setFrameShape(QFrame::NoFrame);
    area->setFocusPolicy(Qt::NoFocus); // the tab order stays the fields' own
    area->setWidget(container);
    area->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(area);
    const QSize room = UsableSize(dialog->screen());
    const QSize size = room.isValid() ? content.boundedTo(room) : content;
    // The minimum is the smaller of the fitted size and 200x120, and the maximum is the content,
    // so the dialog never grows past what it shows.
    dialog->setMinimumSize(size.boundedTo(QSize(200, 120)));
    dialog->setMaximumSize(content);
    dialog->resize(size);
    return container;
}

} // namespace zelt::dialogs
