/*
 * Implement the label, panel, edit and hint view interfaces with plain public fields, so a test
 * sets what a window would read and checks what code wrote into them. FakeEdit keeps every colour
 * set, in order, so a test can see the sequence, not only the last. The toString overload lets
 * QCOMPARE print Rgb values.
 */
#pragma once
// Widget-free stand-ins for the labels, panels, fields and hint of the windows.

#include "EditView.h"
#include "HintView.h"
#include "LabelView.h"
#include "PanelView.h"

#include <QList>
#include <QTest>

namespace zelt::test {

class FakeLabel final : public db::ILabelView {
public:
    QString text;
    // Distinct starting colours, so a test can tell whether code set a colour at all.
    db::Rgb bg{1, 2, 3};
    db::Rgb fg{4, 5, 6};
    QString caption() const override { return text; }
    void setCaption(const QString &t) override { text = t; }
    db::Rgb colour() const override { return bg; }
    void setColour(db::Rgb c) override { bg = c; }
    db::Rgb fontColour() const override { return fg; }
    void setFontColour(db::Rgb c) override { fg = c; }
};

class FakePanel final : public db::IPanelView {
public:
    bool shown = false;
    bool isShown() const override { return shown; }
    void setShown(bool s) override { shown = s; }
};

class FakeEdit final : public db::IEditView {
public:
    QString value;
    QList<db::Rgb> colours; // every colour set, in order
    QRect rect{100, 40, 60, 20};
    QString text() const override { return value; }
    void setColour(db::Rgb c) override { colours.append(c); }
    QRect geometry() const override { return rect; }
};

class FakeHint final : public db::IHintView {
public:
    QString text;
    QPoint at;
    bool shown = false;
    void setCaption(const QString &t) override { text = t; }
    void moveTo(QPoint p) override { at = p; }
    void show() override { shown = true; }
};

} // namespace zelt::test

namespace zelt::db {
// Lets QCOMPARE print colours.
inline char *toString(const Rgb &c)
{
    // QCOMPARE frees the returned string; QTest::toString allocates it in the form it expects.
    return QTest::toString(QStringLiteral("rgb(%1,%2,%3)").arg(c.r).arg(c.g).arg(c.b));
}
} // namespace zelt::db
