#pragma once
// A static text that shrinks its font until the caption fits its width (the module type
// line carries a long identification string and the label's width is fixed).

#include <QLabel>

namespace zelt::ui {

class FitLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace zelt::ui
