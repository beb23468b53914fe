// Every window and dialog with the keyboard: Tab goes through the visible, enabled controls
// in reading order (row by row, left to right; a column of its own frame to the right may
// start again at the top), and a dialog with an OK answers Enter with its default button.
// (Esc is walked by the fit test; the questions' safe default answers by their own tests.)

#include "Fixture.h"

#include "FormPort.h"
#include "JournalWindow.h"
#include "MonitorWindow.h"
#include "OverviewWindow.h"
#include "Prog_zelt.h"
#include "TrendWindow.h"

#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>

using namespace zelt;

namespace {

// The frame a control stands in: its nearest group box or framed panel, else the window.
QWidget *frameOf(QWidget *w, QWidget *window)
{
    for (QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget()) {
        if (qobject_cast<QGroupBox *>(p))
            return p;
        if (auto *f = qobject_cast<QFrame *>(p); f && f->frameShape() != QFrame::NoFrame
                                                  && !qobject_cast<QAbstractScrollArea *>(p))
            return p;
    }
    return window;
}

QRect onScreen(QWidget *w)
{
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// The controls Tab stops at, in the order of the focus chain, starting at the one that reads
// first (top band, then leftmost).
QList<QWidget *> tabStops(QWidget *window)
{
    QList<QWidget *> stops;
    QWidget *w = window;
    do {
        w = w->nextInFocusChain();
        if (w == window || w->window() != window || !w->isVisibleTo(window) || !w->isEnabled()
            || !(w->focusPolicy() & Qt::TabFocus) || w->focusProxy())
            continue;
        // The editor inside an editable combo box or spin box is part of it.
        if (qobject_cast<QComboBox *>(w->parentWidget()) || qobject_cast<QAbstractSpinBox *>(w->parentWidget()))
            continue;
        if (!stops.contains(w))
            stops << w;
    } while (w != window);
    if (stops.isEmpty())
        return stops;
    const auto reading = [](QWidget *a, QWidget *b) {
        const QRect ra = onScreen(a), rb = onScreen(b);
        if (std::abs(ra.center().y() - rb.center().y()) > std::max(ra.height(), rb.height()) / 2)
            return ra.center().y() < rb.center().y();
        return ra.left() < rb.left();
    };
    const auto first = std::min_element(stops.begin(), stops.end(), reading);
    std::rotate(stops.begin(), first, stops.end());
    return stops;
}

// "a -> b" for every step of the chain that goes back against the reading order.
QStringList outOfOrder(QWidget *window)
{
    QStringList wrong;
    const QList<QWidget *> stops = tabStops(window);
    for (int i = 1; i < stops.size(); ++i) {
        QWidget *a = stops[i - 1];
        QWidget *b = stops[i];
        const QRect ra = onScreen(a), rb = onScreen(b);
        const bool sameBand = std::abs(ra.center().y() - rb.center().y()) <= std::max(ra.height(), rb.height()) / 2;
        const bool below = !sameBand && rb.center().y() > ra.center().y();
        const bool right = sameBand && rb.left() >= ra.left();
        // Up again into the next column: another frame, standing to the right of this one.
        const QWidget *fa = frameOf(a, window);
        const QWidget *fb = frameOf(b, window);
        const bool nextColumn = fa != fb && onScreen(const_cast<QWidget *>(fb)).left() >= onScreen(const_cast<QWidget *>(fa)).right() - 4;
        if (!below && !right && !nextColumn)
            wrong << window->objectName() + QStringLiteral(": ") + a->objectName() + QStringLiteral(" -> ") + b->objectName();
    }
    return wrong;
}

// A dialog that closes with OK has a default button for Enter. The programming dialog is the
// one exception: there Enter takes the engineer from field to field along the tab order, and
// presses OK when OK has the focus (as it has when the dialog opens).
QStringList withoutDefault(QDialog &d)
{
    if (qobject_cast<dialogs::TFormPROG *>(&d))
        return {};
    bool ok = false;
    for (QPushButton *b : d.findChildren<QPushButton *>()) {
        if (!b->isVisibleTo(&d))
            continue;
        if (b->isDefault())
            return {};
        const QString t = b->text().remove(u'&');
        ok = ok || t == QLatin1String("OK") || t == QStringLiteral("ОК");
        if (auto *box = qobject_cast<QDialogButtonBox *>(b->parentWidget()))
            ok = ok || box->buttonRole(b) == QDialogButtonBox::AcceptRole;
    }
    return ok ? QStringList{d.objectName() + QStringLiteral(": no default button")} : QStringList{};
}

} // namespace

class TestKeyboardWalk : public QObject {
    Q_OBJECT
private slots:
    void everyWindowByKeyboard();
};

void TestKeyboardWalk::everyWindowByKeyboard()
{
    test::Fixture f;
    f.device.types = {1, 2, 3, 4, 1, 2, 3, 4};
    ui::TForm1 &w = *f.form;
    QStringList wrong;
    QStringList walked;
    const auto look = [&](QWidget *window) {
        walked << window->objectName();
        wrong << outOfOrder(window);
        if (auto *d = qobject_cast<QDialog *>(window))
            wrong << withoutDefault(*d);
    };
    // A dialog to look at, shown as the program shows it; `more` runs in it afterwards (a
    // dialog opened from it is looked at next).
    const auto step = [&](std::function<void(QDialog &)> more = {}, bool next = false) {
        auto s = [&, more](QDialog &d) {
            d.show();
            look(&d);
            if (more)
                more(d);
            d.hide();
        };
        if (next)
            f.runner.steps.push_front(s);
        else
            f.runner.steps.push_back(s);
    };

    step(); // log-in
    w.show();
    w.FormShow();
    w.Db().Dostup = 1;
    w.InPortClick();
    QVERIFY2(f.msg.shown.isEmpty(), qPrintable(f.msg.texts().join(u'|')));
    look(&w);

    // Programming dialog of a KORA and of a FENO module, the calibration window from it.
    step();
    w.Prog_ZELTClick(w.Prg(1));
    step([&](QDialog &d) {
        step({}, true);
        static_cast<dialogs::TFormPROG &>(d).ButKalibrClick();
    });
    w.Prog_ZELTClick(w.Prg(3));

    // Port dialog and, from it, the exchange settings.
    step([&](QDialog &d) {
        step({}, true);
        static_cast<dialogs::TFormPort &>(d).Button1Click();
    });
    w.PortClick();
    w.Port().OpenPort();

    f.msg.answers = {link::MsgAnswer::Yes};
    step();
    w.N1ParolClick();
    step();
    w.ScanClick();
    step();
    w.CompareClick();
    step();
    w.BackupsClick();

    w.MonitorClick();
    w.TrendsClick();
    w.OverviewClick();
    w.JournalClick();
    for (QWidget *window : std::initializer_list<QWidget *>{w.Monitor(), w.Trends(), w.Overview(), w.Journal()}) {
        window->show();
        look(window);
    }
    journal::AckDialog ack(2, w.Journal());
    ack.show();
    look(&ack);

    QCOMPARE(walked, (QStringList{"FPSW", "Form1", "FormPROG", "FormPROG", "FormKalibr", "FormPort", "FormNastr", "FPSW",
                                  "ScanWindow", "FormCompare", "FormBackups", "MonitorWindow", "TrendWindow",
                                  "OverviewWindow", "JournalWindow", "AckDialog"}));
    wrong.removeDuplicates();
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
}

QTEST_MAIN(TestKeyboardWalk)
#include "tst_keyboard_walk.moc"
