/*
 * Gives a window an Esc shortcut, owned by that window, that closes it while the window is active.
 */
#include "WindowKeys.h"

#include <QKeySequence>
#include <QShortcut>
#include <QWidget>

namespace zelt::dialogs {

void CloseOnEscape(QWidget *w)
{
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), w);
    esc->setObjectName(QStringLiteral("CloseOnEscape"));
    esc->setContext(Qt::WindowShortcut);
    QObject::connect(esc, &QShortcut::activated, w, &QWidget::close);
}

} // namespace zelt::dialogs
