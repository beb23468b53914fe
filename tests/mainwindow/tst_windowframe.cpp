// The main window's frame: the status bar (where the program is, what it is doing, the
// actions' status tips), where the windows open, how the panel area follows the window's
// size, and the plain look of the unit list editor's controls.

#include "Fixture.h"
#include "Obrpar_mb.h"
#include "WindowPlacement.h"

#include <QAction>
#include <QScreen>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>

#include <algorithm>

using namespace zelt;
using namespace zelt::test;

class TstWindowFrame : public QObject {
    Q_OBJECT
private slots:
    void statusBarFollowsTheWork();
    void statusTipsShowInTheBar();
    void centredPosition_data();
    void centredPosition();
    void passwordDialogCentredOverMainWindow();
    void panelAreaFollowsWindowSize();
    void unitEditorControlsArePlain();
};

void TstWindowFrame::statusBarFollowsTheWork()
{
    Fixture f(false);
    ui::TForm1 &w = *f.form;
    f.device.types = {1, 2, 0, 0, 0, 0, 0, 0};
    QCOMPARE(w.StatusText(), QStringLiteral("порт не выбран | доступ: просмотр | устройство 1 | не прочитано"));

    w.Port().PortSettings.PortName = QStringLiteral("ttyUSB0");
    QCOMPARE(w.Port().OpenPort(), 0);
    w.Db().Dostup = 1;
    // While a transaction waits for its reply, the bar says with whom and the cursor waits.
    QStringList during;
    QList<Qt::CursorShape> cursors;
    f.line.responder = [&](const QByteArray &req) {
        during << w.StatusText();
        cursors << (QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor);
        return f.device.respond(req);
    };
    f.clock.date = QDateTime(QDate(2026, 12, 12), QTime(9, 5, 7));
    w.InPortClick();
    QVERIFY(f.msg.shown.isEmpty());
    QVERIFY(!during.isEmpty());
    QCOMPARE(during.first(), QStringLiteral("обмен с устройством 1... | порт ttyUSB0, 9600 бит/с, 8N2 | доступ: полный | "
                                            "устройство 1 | не прочитано"));
    QVERIFY(std::all_of(cursors.begin(), cursors.end(), [](Qt::CursorShape c) { return c == Qt::WaitCursor; }));
    // Once the read has ended: the time of the read, no exchange, the normal cursor.
    QTRY_COMPARE(w.StatusText(), QStringLiteral("порт ttyUSB0, 9600 бит/с, 8N2 | доступ: полный | устройство 1 | "
                                                "прочитано в 09:05:07"));
    QVERIFY(!QApplication::overrideCursor());

    // A failed read leaves the time of the last good one; another device has not been read.
    f.device.silentOn = [](const QByteArray &) { return true; };
    f.form->ErrReports = 0;
    w.InPortClick();
    QTRY_VERIFY(!QApplication::overrideCursor());
    QVERIFY(!w.StatusText().contains(QStringLiteral("обмен")));
    QVERIFY(w.StatusText().endsWith(QStringLiteral("прочитано в 09:05:07")));
    w.CBoxUstr->setCurrentIndex(4);
    w.CBoxUstrClick();
    QVERIFY(w.StatusText().endsWith(QStringLiteral("устройство 5 | не прочитано")));
    w.Port().ClosePort();
    w.CBoxUstr->setCurrentIndex(0);
    w.CBoxUstrClick();
    QCOMPARE(w.StatusText(), QStringLiteral("порт не выбран | доступ: полный | устройство 1 | прочитано в 09:05:07"));
}

void TstWindowFrame::statusTipsShowInTheBar()
{
    Fixture f(false);
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    QVERIFY(f.form->AInPort->showStatusText(f.form.get()));
    QCOMPARE(f.form->statusBar()->currentMessage(), QStringLiteral("Ввод с СОМ-порта"));
}

void TstWindowFrame::centredPosition_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("owner");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("expected");
    const QRect screen(0, 0, 1280, 1024);
    QTest::newRow("over the owner") << QSize(300, 64) << QRect(256, 145, 767, 733) << screen << QPoint(490, 480);
    QTest::newRow("owner at the left edge") << QSize(300, 64) << QRect(-600, 100, 767, 733) << screen << QPoint(0, 435);
    QTest::newRow("owner past the bottom right")
        << QSize(300, 64) << QRect(1100, 900, 767, 733) << screen << QPoint(980, 960);
    QTest::newRow("larger than the screen") << QSize(1400, 1100) << screen << screen << QPoint(0, 0);
    QTest::newRow("screen with a panel on top")
        << QSize(767, 733) << QRect(0, 0, 1280, 1024) << QRect(0, 30, 1280, 994) << QPoint(256, 145);
}

void TstWindowFrame::centredPosition()
{
    QFETCH(QSize, size);
    QFETCH(QRect, owner);
    QFETCH(QRect, available);
    QFETCH(QPoint, expected);
    QCOMPARE(dialogs::CentredPosition(size, owner, available), expected);
}

void TstWindowFrame::passwordDialogCentredOverMainWindow()
{
    Fixture f(false);
    f.form->move(20, 10);
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    QTRY_COMPARE(f.runner.shown, QStringList{QStringLiteral("FPSW")}); // the log-in, done as a script
    dialogs::TFPSW &p = *f.form->FPSW;
    p.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p));
    const QRect screen = f.form->screen()->availableGeometry();
    QCOMPARE(p.pos(), dialogs::CentredPosition(p.frameGeometry().size(), f.form->geometry(), screen));
    // Shown again, it knows its frame: the whole of it stays on the screen.
    p.hide();
    p.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p));
    QVERIFY(screen.contains(p.frameGeometry()));
    QVERIFY(f.form->geometry().contains(p.geometry().center()));
    p.hide();
}

void TstWindowFrame::panelAreaFollowsWindowSize()
{
    Fixture f;
    f.device.types = {1, 2, 3, 4, 1, 2, 3, 4};
    ui::TForm1 &w = *f.form;
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Nothing read yet: an empty panel area has nothing to scroll.
    QCOMPARE(w.ScrollBox1->verticalScrollBar()->maximum(), 0);
    w.InPortClick();
    const QWidget *client = w.ScrollBox1->parentWidget();

    // Enlarged: all eight panels without scrolling, no empty band below the panel area.
    w.resize(900, 1000);
    QTRY_COMPARE(w.height(), 1000);
    QVERIFY(w.ScrollBox1->viewport()->height() >= w.PanelMain->height());
    QVERIFY(client->height() - w.ScrollBox1->geometry().bottom() < 10);
    QVERIFY(w.ScrollBox1->viewport()->width() >= w.PanelMain->width());

    // Shrunk as far as it goes: the panels scroll, no control of the top rows is cut.
    w.resize(100, 100);
    QTRY_COMPARE(w.size(), w.minimumSize());
    QVERIFY(w.ScrollBox1->verticalScrollBar()->maximum() > 0);
    QVERIFY(w.ScrollBox1->height() > 0);
    for (const QWidget *c : {static_cast<QWidget *>(w.GBoxRazm), static_cast<QWidget *>(w.BtnPuskTimer),
                             static_cast<QWidget *>(w.CBoxUstrZ), static_cast<QWidget *>(w.ScrollBox1)})
        QVERIFY2(client->rect().contains(c->geometry()), qPrintable(c->objectName()));
}

void TstWindowFrame::unitEditorControlsArePlain()
{
    Fixture f(false);
    ui::TForm1 &w = *f.form;
    QVERIFY(w.GBoxRazm->font().bold() && w.GBoxRazm->font().underline());
    for (const QWidget *c : {static_cast<QWidget *>(w.CBoxRazmChange), static_cast<QWidget *>(w.ButRazm),
                             static_cast<QWidget *>(w.ButDefault)}) {
        QVERIFY2(!c->font().bold() && !c->font().underline(), qPrintable(c->objectName()));
        QVERIFY2(c->palette().color(QPalette::WindowText) != w.GBoxRazm->palette().color(QPalette::WindowText),
                 qPrintable(c->objectName()));
    }
    QVERIFY(w.CBoxRazmChange->maxVisibleItems() >= 16); // the whole list drops down
}

QTEST_MAIN(TstWindowFrame)
#include "tst_windowframe.moc"
