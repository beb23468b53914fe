#pragma once
// Keys every window of the program answers the same way.

class QWidget;

namespace zelt::dialogs {

// Esc closes the window w (a non-modal window that is no dialog: dialogs do it themselves).
void CloseOnEscape(QWidget *w);

} // namespace zelt::dialogs
