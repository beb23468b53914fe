/*
 * Paints the label's text itself at the largest pixel size that fits the contents width minus 2 px
 * on each side. Below 8 px it stops shrinking, and any text still too wide is elided at the right.
 */
#include "FitLabel.h"

#include <QPainter>

namespace zelt::ui {

void FitLabel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event); // frame; the background is filled by the widget itself
    QPainter p(this);
    const QRect area = contentsRect().adjusted(2, 0, -2, 0);
    QFont f = font();
    // pixelSize() is -1 for a font given in points, so QFontInfo supplies the size actually used.
    int px = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
    // For example, text measuring 300 px at 14 px in a 200 px area shrinks step by step. If even 7
    // px is too wide, that size is kept and the text is elided.
    for (; px > 7; --px) {
        f.setPixelSize(px);
        if (QFontMetrics(f).horizontalAdvance(text()) <= area.width())
            break;
    }
    f.setPixelSize(px);
    p.setFont(f);
    p.setPen(palette().color(QPalette::WindowText));
    const QString shown = QFontMetrics(f).elidedText(text(), Qt::ElideRight, area.width());
    p.drawText(area, static_cast<int>(alignment()), shown);
}

} // namespace zelt::ui
