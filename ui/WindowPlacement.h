#pragma once
// Where a window opens: a dialog centred over the window that owns it, a main window
// centred on its screen; always inside the screen's free area.

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace zelt::dialogs {

// Top-left corner of a window of the given size centred over owner, moved into available
// as far as it fits (a window larger than available keeps its top-left corner visible).
QPoint CentredPosition(QSize size, const QRect &owner, const QRect &available);

// Moves w so that it is centred over owner (or, without one, over w's screen).
void CentreOver(QWidget *w, const QWidget *owner);

} // namespace zelt::dialogs
