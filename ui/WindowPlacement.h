#pragma once
// Where a window opens and how large: a dialog centred over the window that owns it, a main
// window centred on its screen; always inside the screen's free area, frame included, and a
// window's content scrolls where the screen is smaller than it (a laptop at scale 1.5).

#include <QPoint>
#include <QRect>
#include <QSize>

class QDialog;
class QScreen;
class QWidget;

namespace zelt::dialogs {

// Top-left corner of a window of the given size centred over owner, moved into available
// as far as it fits (a window larger than available keeps its top-left corner visible).
QPoint CentredPosition(QSize size, const QRect &owner, const QRect &available);

// Moves w so that it is centred over owner (or, without one, over w's screen).
void CentreOver(QWidget *w, const QWidget *owner);

// The room a window's client area may take on screen s (the primary one when null): the free
// area less what a window manager puts around a window (title bar and borders).
QSize UsableSize(const QScreen *s);

// Shrinks a resizable window to the usable room of its screen.
void FitToScreen(QWidget *w);

// Puts every child widget of dialog into a container of content size inside a frameless
// scroll area that fills the dialog, and makes the dialog content size at most the usable
// room: on a screen too small the content scrolls, elsewhere nothing changes. The children
// keep their places relative to each other. Returns the container.
QWidget *ScrollableContent(QDialog *dialog, QSize content);

} // namespace zelt::dialogs
