/*
 * Stacks the top controls, the table taking all spare height and a new status label in a vertical
 * layout on w, then sizes it, fits it to the screen and closes it on Esc.
 */
#include "TableWindow.h"

#include "WindowKeys.h"
#include "WindowPlacement.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zelt::dialogs {

QLabel *LayOutTableWindow(QWidget *w, QLayout *top, QWidget *table, QSize size)
{
    auto *state = new QLabel(w);
    state->setObjectName(QStringLiteral("State"));
    auto *layout = new QVBoxLayout(w);
    layout->addLayout(top);
    layout->addWidget(table, 1);
    layout->addWidget(state);
    w->resize(size);
    FitToScreen(w);
    CloseOnEscape(w);
    return state;
}

} // namespace zelt::dialogs
