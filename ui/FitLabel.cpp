#include "FitLabel.h"

#include <QPainter>

#include <algorithm>

namespace zelt::dialogs {

QRect FitLabel::textArea() const
{
    return contentsRect().adjusted(2, 0, -2, 0);
}

QFont FitLabel::ShownFont() const
{
    QFont f = font();
    const int start = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
    const int width = textArea().width();
    int px = start;
    for (; px > std::min(start, MinPixelSize); --px) {
        f.setPixelSize(px);
        if (QFontMetrics(f).horizontalAdvance(text()) <= width)
            break;
    }
    f.setPixelSize(px);
    return f;
}

QString FitLabel::ShownText() const
{
    return QFontMetrics(ShownFont()).elidedText(text(), Qt::ElideRight, textArea().width());
}

void FitLabel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event); // frame; the background is filled by the widget itself
    const QString shown = ShownText();
    // The whole caption stays readable in the tooltip when it had to be cut.
    const QString tip = shown == text() ? QString() : text();
    if (toolTip() != tip)
        setToolTip(tip);
    QPainter p(this);
    p.setFont(ShownFont());
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(textArea(), static_cast<int>(alignment()), shown);
}

} // namespace zelt::dialogs
