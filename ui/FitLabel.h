#pragma once
// A static text that shrinks its font until the caption fits its width (the module type
// line carries a long identification string and the label's width is fixed). It never
// goes below a readable size: a caption still too long is cut with "…" and shown whole in
// the tooltip.

#include <QLabel>

namespace zelt::dialogs {

class FitLabel : public QLabel {
    Q_OBJECT
public:
    // Its text comes from a device or a file: always plain text, never markup.
    explicit FitLabel(QWidget *parent = nullptr) : QLabel(parent) { setTextFormat(Qt::PlainText); }
    explicit FitLabel(const QString &text, QWidget *parent = nullptr) : QLabel(text, parent)
    {
        setTextFormat(Qt::PlainText);
    }

    // The smallest font size, in pixels, that the label shrinks to.
    static constexpr int MinPixelSize = 10;

    // The font and the text that are drawn at the label's present size.
    QFont ShownFont() const;
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect textArea() const;
};

} // namespace zelt::dialogs
