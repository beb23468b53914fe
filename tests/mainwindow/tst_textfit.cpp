// Every text of every window fits its control: the main window with eight modules read,
// the programming dialog of each module type and its calibration window, the port,
// exchange and password dialogs. A label's, button's or combo box item's text, measured in
// the control's own font, must fit the control's text area. And every window, frame
// included, fits the screen. Runs on a 1366x768 screen as it is and on a 1280x1024 screen
// with QT_SCALE_FACTOR=1.5 (the offscreen platform's screen from a config file).

#include "BackupsWindow.h"
#include "CompareWindow.h"
#include "FitLabel.h"
#include "JournalWindow.h"
#include "MonitorWindow.h"
#include "OverviewWindow.h"
#include "ScanWindow.h"
#include "TrendWindow.h"
#include "Fixture.h"
#include "FormPort.h"
#include "Obrnastr.h"
#include "Obrpar_mb.h"
#include "Prog_kalibr.h"
#include "Prog_zelt.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>

#include <array>

using namespace zelt;
using namespace zelt::test;

namespace {

QString name(const QWidget *w)
{
    QString path = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (const QWidget *p = w->parentWidget(); p && !p->isWindow())
        path = name(p) + u'/' + path;
    return path;
}

QString problem(const QWidget *w, const QString &text, int needed, int room)
{
    return QStringLiteral("%1: \"%2\" needs %3 px, has %4").arg(name(w), text).arg(needed).arg(room);
}

void checkLabel(const QLabel *l, QStringList &out)
{
    if (l->text().isEmpty())
        return;
    if (auto *fit = qobject_cast<dialogs::FitLabel *>(const_cast<QLabel *>(l))) {
        fit->grab(); // painted, as it is before the mouse can rest on it
        const int room = fit->contentsRect().width() - 4;
        const int needed = QFontMetrics(fit->ShownFont()).horizontalAdvance(fit->ShownText());
        if (needed > room)
            out << problem(l, fit->ShownText(), needed, room);
        if (fit->ShownFont().pixelSize() < dialogs::FitLabel::MinPixelSize &&
            QFontInfo(l->font()).pixelSize() >= dialogs::FitLabel::MinPixelSize)
            out << QStringLiteral("%1: shrunk to %2 px").arg(name(l)).arg(fit->ShownFont().pixelSize());
        if (fit->ShownText() != fit->text() && fit->toolTip() != fit->text())
            out << QStringLiteral("%1: cut without the whole text in its tooltip").arg(name(l));
        return;
    }
    const bool rich = l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text()));
    QString text = l->text();
    if (rich) {
        QTextDocument doc;
        doc.setHtml(text);
        text = doc.toPlainText();
    }
    const QFontMetrics fm = l->fontMetrics();
    const QRect area = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    const int indent = l->indent() >= 0 ? l->indent() : (l->frameWidth() > 0 ? fm.horizontalAdvance(u'x') / 2 : 0);
    const int room = area.width() - indent;
    if (l->wordWrap()) {
        // Broken at spaces: every word must fit, and all the lines the height.
        for (const QString &word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            if (fm.horizontalAdvance(word) > room)
                out << problem(l, word, fm.horizontalAdvance(word), room);
        const int height = l->heightForWidth(l->width());
        if (height > l->height())
            out << QStringLiteral("%1: \"%2\" needs %3 px of height, has %4").arg(name(l), text).arg(height).arg(l->height());
        return;
    }
    const QStringList lines = text.split(u'\n');
    for (const QString &line : lines)
        if (fm.horizontalAdvance(line) > room)
            out << problem(l, line, fm.horizontalAdvance(line), room);
    if (lines.size() * fm.height() > area.height() + 2)
        out << QStringLiteral("%1: \"%2\" needs %3 px of height, has %4")
                   .arg(name(l), text)
                   .arg(lines.size() * fm.height())
                   .arg(area.height());
}

void checkButton(const QAbstractButton *b, QStringList &out)
{
    QString text = b->text();
    text.remove(u'&');
    if (text.isEmpty())
        return;
    if (const auto *t = qobject_cast<const QToolButton *>(b); t && t->toolButtonStyle() == Qt::ToolButtonIconOnly)
        return;
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = text;
    opt.rect = b->rect();
    opt.icon = b->icon();
    opt.iconSize = b->iconSize();
    QRect area = b->rect();
    if (qobject_cast<const QPushButton *>(b))
        area = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
    int needed = b->fontMetrics().horizontalAdvance(text);
    if (!b->icon().isNull())
        needed += b->iconSize().width() + 4;
    if (needed > area.width())
        out << problem(b, text, needed, area.width());
}

void checkCombo(const QComboBox *c, QStringList &out)
{
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    opt.frame = c->hasFrame();
    opt.rect = c->rect();
    const QRect field = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
    // An edit field draws its text inside its own margins.
    const int room = field.width() - (c->isEditable() ? 4 : 0);
    for (int i = 0; i < c->count(); ++i) {
        const int needed = c->fontMetrics().horizontalAdvance(c->itemText(i));
        if (needed > room)
            out << problem(c, c->itemText(i), needed, room);
    }
}

// Problems of every visible label, button and combo box of the window.
QStringList misfits(QWidget *window)
{
    QStringList out;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || w->window() != window)
            continue;
        if (auto *l = qobject_cast<QLabel *>(w))
            checkLabel(l, out);
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            checkButton(b, out);
        else if (auto *c = qobject_cast<QComboBox *>(w))
            checkCombo(c, out);
    }
    return out;
}

// Shows the window, lets it paint (a fitting label sets its tooltip then) and checks it.
QStringList shownMisfits(QWidget *window)
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window))
        return {QStringLiteral("%1 not shown").arg(window->objectName())};
    window->grab();
    return misfits(window);
}

const std::array<int, 8> kEveryType{1, 2, 3, 4, 1, 2, 3, 4};

} // namespace

class TstTextFit : public QObject {
    Q_OBJECT
private slots:
    void mainWindowWithEightModules();
    void programmingAndCalibration_data();
    void programmingAndCalibration();
    void portExchangeAndPassword();
    void windowsFitTheScreen();
};

void TstTextFit::mainWindowWithEightModules()
{
    Fixture f;
    f.device.types = kEveryType;
    f.device.state = 0x03; // an alarm state: the longest texts of the panels
    f.form->Db().Dostup = 1;
    // A port by its long stable name.
    f.form->Port().ClosePort();
    f.form->Port().PortSettings.PortName = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    QCOMPARE(f.form->Port().OpenPort(), 0);
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    // The status bar while the exchange runs, too.
    QStringList during;
    f.line.responder = [&](const QByteArray &req) {
        if (during.isEmpty())
            during << QStringLiteral("(checked)") << misfits(f.form.get());
        return f.device.respond(req);
    };
    f.form->InPortClick();
    QVERIFY2(f.msg.shown.isEmpty(), qPrintable(f.msg.lastText()));
    QCOMPARE(during.value(0), QStringLiteral("(checked)"));
    during.removeFirst();
    QVERIFY2(during.isEmpty(), qPrintable(during.join(u'\n')));
    f.form->BtnPuskTimerClick(); // "запущен таймер"
    const QStringList after = shownMisfits(f.form.get());
    f.form->StopTimer();
    QVERIFY2(after.isEmpty(), qPrintable(after.join(u'\n')));
}

void TstTextFit::programmingAndCalibration_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("KORA") << 1;
    QTest::newRow("LUMA") << 2;
    QTest::newRow("FENO") << 3;
    QTest::newRow("PIRA") << 4;
}

void TstTextFit::programmingAndCalibration()
{
    QFETCH(int, type);
    Fixture f;
    f.device.types.fill(type);
    f.form->Db().Dostup = 1;
    f.form->InPortClick();
    QStringList prog;
    QStringList kalibr;
    f.runner.steps.push_back([&](QDialog &d) {
        prog = shownMisfits(&d);
        static_cast<dialogs::TFormPROG &>(d).ButKalibrClick();
        d.hide();
        d.setResult(dialogs::kResultCancel);
    });
    f.runner.steps.push_back([&](QDialog &d) {
        kalibr = shownMisfits(&d);
        d.hide();
        d.setResult(dialogs::kResultCancel);
    });
    f.form->Prog_ZELTClick(f.form->Prg(1));
    QCOMPARE(f.runner.shown, (QStringList{QStringLiteral("FormPROG"), QStringLiteral("FormKalibr")}));
    QVERIFY2(prog.isEmpty(), qPrintable(prog.join(u'\n')));
    QVERIFY2(kalibr.isEmpty(), qPrintable(kalibr.join(u'\n')));
}

void TstTextFit::portExchangeAndPassword()
{
    Fixture f;
    f.ports = QStringList{QStringLiteral("ttyUSB0"), QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R-if00-port0")};
    QStringList found;
    for (QDialog *d : std::initializer_list<QDialog *>{f.form->FormPort, f.form->FormNastr, f.form->FPSW}) {
        found << shownMisfits(d);
        d->hide();
    }
    // The password change shows its warning line.
    f.form->FPSW->Label1->show();
    found << shownMisfits(f.form->FPSW);
    f.form->FPSW->hide();
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u'\n')));
}

// Every window with its frame (a title bar of 32 and borders of 4 device pixels) inside the
// screen's free area; the main window's status bar on the screen.
void TstTextFit::windowsFitTheScreen()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QRect free = screen->availableGeometry();
    const double dpr = screen->devicePixelRatio();
    // The screens of the two runs: 1366x768 at 1.0, 1280x1024 at 1.5.
    QVERIFY2(free.width() * dpr <= 1366 + 1 && free.height() * dpr <= 1024 + 1,
             qPrintable(QStringLiteral("screen %1x%2 at %3").arg(free.width()).arg(free.height()).arg(dpr)));
    const int title = int(32 / dpr + 0.5);
    const int border = int(4 / dpr + 0.5);
    QStringList tooLarge;
    const auto check = [&](QWidget *w) {
        w->show();
        QCoreApplication::processEvents();
        const QSize outer = w->size() + QSize(2 * border, title + border);
        if (outer.width() > free.width() || outer.height() > free.height())
            tooLarge << QStringLiteral("%1: %2x%3 with its frame, the screen has %4x%5")
                            .arg(w->objectName())
                            .arg(outer.width())
                            .arg(outer.height())
                            .arg(free.width())
                            .arg(free.height());
    };

    Fixture f;
    f.device.types = kEveryType;
    // The log-in when the window is first shown: an empty entry, then full access.
    f.runner.steps.push_back([](QDialog &d) { d.done(0); });
    check(f.form.get());
    QTRY_COMPARE(f.runner.shown, QStringList{"FPSW"});
    f.form->Db().Dostup = 1;
    f.form->InPortClick();
    check(f.form.get());
    // The status bar lies inside the window, the window on the screen.
    const QRect bar = f.form->statusBar()->geometry();
    QVERIFY(f.form->rect().contains(bar));
    const auto look = [&](QDialog &d) {
        check(&d);
        d.hide();
        d.setResult(dialogs::kResultCancel);
    };
    f.runner.steps.push_back([&](QDialog &d) {
        look(d);
        // At scale 1.5 the programming form scrolls rather than leaving the screen.
        if (auto *area = d.findChild<QScrollArea *>(QStringLiteral("ContentArea")))
            QVERIFY(area->widget()->width() >= 900);
        f.runner.steps.push_front([&](QDialog &k) { look(k); });
        static_cast<dialogs::TFormPROG &>(d).ButKalibrClick();
    });
    f.form->Prog_ZELTClick(f.form->Prg(3));
    f.runner.steps.push_back([&](QDialog &d) {
        look(d);
        f.runner.steps.push_front([&](QDialog &k) { look(k); });
        static_cast<dialogs::TFormPort &>(d).Button1Click();
    });
    f.form->PortClick();
    f.msg.answers = {link::MsgAnswer::Yes};
    f.runner.steps.push_back([&](QDialog &d) { look(d); });
    f.form->N1ParolClick();
    for (auto open : std::initializer_list<void (ui::TForm1::*)()>{&ui::TForm1::ScanClick, &ui::TForm1::CompareClick,
                                                                   &ui::TForm1::BackupsClick}) {
        f.runner.steps.push_back([&](QDialog &d) { look(d); });
        if (!f.form->Port().IsOpen()) // the port dialog left with Cancel closes it
            f.form->Port().OpenPort();
        (f.form.get()->*open)();
    }
    f.form->MonitorClick();
    f.form->TrendsClick();
    check(f.form->Monitor());
    check(f.form->Trends());
    f.form->OverviewClick();
    f.form->JournalClick();
    check(f.form->Overview());
    check(f.form->Journal());
    QCOMPARE(f.runner.shown, (QStringList{"FPSW", "FormPROG", "FormKalibr", "FormPort", "FormNastr", "FPSW", "ScanWindow",
                                          "FormCompare", "FormBackups"}));
    QVERIFY2(tooLarge.isEmpty(), qPrintable(tooLarge.join(u'\n')));
}

QTEST_MAIN(TstTextFit)
#include "tst_textfit.moc"
