#pragma once
// The frame of a window that watches the line in a table (overview, journal): its controls on
// top, the table taking the room, a status line under it; opened at a given size but fitted
// to the screen (a laptop at scale 1.5), closed with Esc.

#include <QSize>

class QLabel;
class QLayout;
class QWidget;

namespace zelt::dialogs {

// Lays out w as above and returns its status line (objectName "State").
QLabel *LayOutTableWindow(QWidget *w, QLayout *top, QWidget *table, QSize size);

} // namespace zelt::dialogs
