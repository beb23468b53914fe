// The main window as it starts, its polling timer, its closing, and the rule that one
// command runs at a time (ticks skipped, a close deferred until the command ends).

#include "Fixture.h"
#include "PortLossWatch.h"
#include "Obrnastr.h"
#include "WidgetViews.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolTip>

using namespace zelt;
using namespace zelt::test;

class TstMainWindow : public QObject {
    Q_OBJECT
private slots:
    void startState();
    void controlsNamedAndReferenced_data();
    void controlsNamedAndReferenced();
    void actionsAndMenu();
    void timerTakesIntervalFromExchangeSettings();
    void closingShowsWorkFinished();
    void tickDuringCommandIsSkipped();
    void closeDuringCommandWaitsForItsEnd();
    void portLostKeepsTheWindow();
    void comboRunsHandlerOnlyOnUserChoice();
    void passwordMenuRunsChangeWhenOpened();
};

void TstMainWindow::startState()
{
    Fixture f(false);
    ui::TForm1 &w = *f.form;
    QCOMPARE(w.windowTitle(), QStringLiteral("Сервисная программа ZELT-3"));
    QCOMPARE(w.CBoxUstr->currentText(), QStringLiteral("1"));
    QCOMPARE(w.CBoxUstrZ->currentText(), QStringLiteral("1"));
    QCOMPARE(w.CBoxUstr->count(), 31);
    QCOMPARE(w.Serv().NUstr, 0);
    QCOMPARE(w.Serv().NUstrZ, 0);
    QCOMPARE(w.Serv().RegimFile, 0);
    QCOMPARE(w.ErrReports, 1);
    QVERIFY(!w.Timer1->isActive());
    QCOMPARE(w.Timer1->interval(), 5000);
    for (int n = 1; n <= 8; ++n)
        QVERIFY(w.Panel(n)->isHidden());
    QVERIFY(!w.GBoxRazm->isEnabled());
    QVERIFY(!w.ButRazm->isEnabled() && !w.ButDefault->isEnabled() && !w.CBoxRazmChange->isEnabled());
    QVERIFY(w.Label1->isHidden());
    QVERIFY(w.LabelFile->isHidden());
    QVERIFY(w.ProgressBar1->isHidden());
    QCOMPARE(w.ProgressBar1->maximum(), 240);
    QVERIFY(w.CBoxRazmDef->isHidden());
    QCOMPARE(w.CBoxRazmDef->count(), 16);
    QCOMPARE(w.CBoxRazmDef->itemText(4), QStringLiteral("кг/cм2"));
    QVERIFY(w.CBoxRazmChange->isEditable());
    QCOMPARE(w.CBoxRazmChange->lineEdit()->maxLength(), 6);
    QCOMPARE(w.Db().Dostup, 0);
    // No port is opened and no request sent before the port dialog is confirmed.
    QCOMPARE(f.line.opens, 0);
    QVERIFY(f.line.written.isEmpty());
    QVERIFY(f.msg.shown.isEmpty());
    // The neutral label colour is the system's tooltip colour.
    QCOMPARE(w.Db().InfoBackground,
             dialogs::fromQColor(QToolTip::palette().color(QPalette::Inactive, QPalette::ToolTipBase)));

    // The dialogs exist, created in order after the main window.
    QStringList dialogs;
    for (QObject *c : w.children())
        if (auto *d = qobject_cast<QDialog *>(c))
            dialogs << d->objectName();
    QCOMPARE(dialogs, (QStringList{"FPSW", "FormPROG", "FormPort", "FormKalibr", "FormNastr"}));
}

void TstMainWindow::controlsNamedAndReferenced_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("module");  // 1..8
    QTest::addColumn<int>("input");   // 1..6, 0 = a module control
    QTest::newRow("V3M2") << "V3M2" << 2 << 3;
    QTest::newRow("AV6M8") << "AV6M8" << 8 << 6;
    QTest::newRow("KV1M1") << "KV1M1" << 1 << 1;
    QTest::newRow("NV4M5") << "NV4M5" << 5 << 4;
    QTest::newRow("RV2M7") << "RV2M7" << 7 << 2;
    QTest::newRow("Mod3") << "Mod3" << 3 << 0;
    QTest::newRow("TipMod6") << "TipMod6" << 6 << 0;
}

void TstMainWindow::controlsNamedAndReferenced()
{
    QFETCH(QString, name);
    QFETCH(int, module);
    QFETCH(int, input);
    Fixture f(false);
    ui::TForm1 &w = *f.form;
    auto *label = w.findChild<QLabel *>(name);
    QVERIFY(label);
    // The database reaches the same label by module and input.
    db::TProgZELTClass &db = w.Db();
    db::ILabelView *ref = nullptr;
    const int k = (module - 1) * 6 + (input - 1);
    if (name.startsWith("V"))
        ref = db.VRef[k];
    else if (name.startsWith("AV"))
        ref = db.AVRef[k];
    else if (name.startsWith("KV"))
        ref = db.KVRef[k];
    else if (name.startsWith("NV"))
        ref = db.NVRef[k];
    else if (name.startsWith("RV"))
        ref = db.RVRef[k];
    else if (name.startsWith("Mod"))
        ref = db.ModRef[module - 1];
    else
        ref = db.TipModRef[module - 1];
    QVERIFY(ref);
    ref->setCaption(QStringLiteral("x%1").arg(k));
    QCOMPARE(label->text(), QStringLiteral("x%1").arg(k));
    // The label sits in its module's panel: odd modules left, even right, four rows.
    QFrame *panel = w.Panel(module);
    QVERIFY(panel->isAncestorOf(label));
    QCOMPARE(panel->parentWidget(), w.PanelMain);
    const QFrame *first = w.Panel(1);
    QCOMPARE(panel->x() > first->x(), module % 2 == 0);
    QCOMPARE(panel->y() > first->y(), module > 2);
    QCOMPARE(panel->size(), QSize(350, 180));
    QCOMPARE(w.Db().PrgRef[module - 1], static_cast<QObject *>(w.Prg(module)));
    QCOMPARE(w.Prg(module)->text(), QStringLiteral("Prg"));
}

void TstMainWindow::actionsAndMenu()
{
    Fixture f(false);
    ui::TForm1 &w = *f.form;
    struct A {
        QAction *a;
        const char *caption;
        QKeySequence key;
    };
    const A actions[] = {
        {w.ACreatFile, "Создание файла конфигурации", {}},
        {w.AOpenFile, "Открыть файл конфигурации", QKeySequence(Qt::Key_F3)},
        {w.ASaveFile, "Сохранить как ...", QKeySequence(Qt::Key_F2)},
        {w.AInPort, "Ввод с СОМ-порта", QKeySequence(Qt::Key_F9)},
        {w.AOutPort, "Вывод на СОМ-порт", QKeySequence(Qt::Key_F10)},
        {w.APort, "Настройка СОМ порта", {}},
        {w.AParol, "Замена пароля", QKeySequence(Qt::Key_F8)},
    };
    for (const A &a : actions) {
        QCOMPARE(a.a->text(), QString::fromUtf8(a.caption));
        QCOMPARE(a.a->shortcut(), a.key);
    }
    QCOMPARE(w.ASaveFile->toolTip(), QStringLiteral("Сохранить схему"));
    QCOMPARE(w.N2->title(), QStringLiteral("Файл            "));
    QCOMPARE(w.N2Port->title(), QStringLiteral("Порт   "));
    QCOMPARE(w.Parol->title(), QStringLiteral("         Пароль"));
    // The port's own commands come first; the windows that watch the line follow them.
    QCOMPARE(w.N2Port->actions().mid(0, 3), (QList<QAction *>{w.AInPort, w.AOutPort, w.APort}));
    QVERIFY(w.ToolBar1->actions().contains(w.AInPort));

    // The function keys reach their commands: F9 the read (the port is not open: status 256
    // is reported), F8 the password change (refused at level 0).
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTRY_VERIFY(!w.CommandRunning()); // the log-in that showing queues
    f.msg.clear();
    QTest::keyClick(&w, Qt::Key_F9);
    QCOMPARE(f.msg.texts(), QStringList{QStringLiteral("Не выбран COM-порт.")});
    QTest::keyClick(&w, Qt::Key_F8);
    QCOMPARE(f.msg.lastText(), QStringLiteral("Ваш уровень доступа не позволяет\nменять пароль"));
}

void TstMainWindow::timerTakesIntervalFromExchangeSettings()
{
    Fixture f;
    ui::TForm1 &w = *f.form;
    w.BtnPuskTimerClick();
    QVERIFY(w.Timer1->isActive());
    QCOMPARE(w.Timer1->interval(), 3000);
    QCOMPARE(w.ErrReports, 0);
    QVERIFY(!w.Label1->isHidden());
    w.BtnPuskTimerClick();
    QVERIFY(!w.Timer1->isActive());
    QCOMPARE(w.ErrReports, 1);
    QVERIFY(w.Label1->isHidden());

    w.FormNastr->Interval_T->setCurrentIndex(0);
    w.BtnPuskTimer->click();
    QCOMPARE(w.Timer1->interval(), 500);
    w.StopTimer();
    QVERIFY(!w.Timer1->isActive());
    QCOMPARE(w.ErrReports, 1);
    w.StopTimer(); // stopped already: nothing toggles
    QCOMPARE(w.ErrReports, 1);
}

void TstMainWindow::closingShowsWorkFinished()
{
    Fixture f;
    f.form->show();
    QVERIFY(f.form->close());
    QCOMPARE(f.msg.texts(), QStringList{QStringLiteral("Работа закончена")});
    QCOMPARE(f.msg.shown.last().caption, QStringLiteral("Подтверждение"));
    QCOMPARE(f.msg.shown.last().icon, link::MsgIcon::Information);
    QVERIFY(!f.form->isVisible());
}

void TstMainWindow::tickDuringCommandIsSkipped()
{
    Fixture f;
    ui::TForm1 &w = *f.form;
    w.BtnPuskTimerClick();
    // While the port dialog is open (a command), a tick reads nothing.
    f.runner.steps.push_back([&](QDialog &d) {
        QVERIFY(w.CommandRunning());
        w.Timer1Timer();
        d.reject();
    });
    w.PortClick();
    QVERIFY(f.line.written.isEmpty());
    QVERIFY(!w.CommandRunning());
    // Outside a command the tick reads.
    w.Port().OpenPort();
    w.Timer1Timer();
    QVERIFY(!f.line.framesOf(0x11).isEmpty());
    QCOMPARE(w.Db().CiklRead, 0);
}

void TstMainWindow::closeDuringCommandWaitsForItsEnd()
{
    Fixture f;
    ui::TForm1 &w = *f.form;
    w.show();
    f.runner.steps.push_back([&](QDialog &d) {
        QVERIFY(!w.close()); // refused for now
        QVERIFY(w.ClosePending());
        QVERIFY(f.msg.shown.isEmpty());
        d.reject();
    });
    w.PortClick();
    QVERIFY(w.isVisible());
    QTRY_VERIFY(!w.isVisible());
    QCOMPARE(f.msg.texts(), QStringList{QStringLiteral("Работа закончена")});
}

void TstMainWindow::portLostKeepsTheWindow()
{
    Fixture f;
    ui::TForm1 &w = *f.form;
    w.show();
    f.device.types = {1, 0, 0, 0, 0, 0, 0, 0};
    f.line.unplug();
    w.InPortClick();
    // One message in the program's words; the window stays with the port closed and lost.
    QCOMPARE(f.msg.shown.size(), 1);
    QVERIFY(f.msg.texts().value(0).startsWith(QStringLiteral("Связь с портом ttyUSB0 потеряна.")));
    QVERIFY(!w.Port().IsOpen());
    QVERIFY(w.PortLoss()->IsLost());
    QTest::qWait(100);
    QVERIFY(w.isVisible());
    QVERIFY(!f.msg.texts().contains(QStringLiteral("Работа закончена")));
    // The adapter is back: one click opens the same port again.
    f.line.replug();
    QVERIFY(w.PortLoss()->Reopen());
    QVERIFY(w.Port().IsOpen());
    w.InPortClick();
    QCOMPARE(f.msg.shown.size(), 1);
}

void TstMainWindow::comboRunsHandlerOnlyOnUserChoice()
{
    Fixture f;
    ui::TForm1 &w = *f.form;
    w.SelectDevice(4); // from the program: no handler
    QCOMPARE(w.Serv().NUstr, 0);
    w.CBoxUstr->setCurrentIndex(2); // still from the program
    QCOMPARE(w.Serv().NUstr, 0);
    emit w.CBoxUstr->activated(2); // the user's choice
    QCOMPARE(w.Serv().NUstr, 2);
}

void TstMainWindow::passwordMenuRunsChangeWhenOpened()
{
    Fixture f;
    emit f.form->Parol->aboutToShow();
    QTRY_COMPARE(f.msg.texts(), QStringList{QStringLiteral("Ваш уровень доступа не позволяет\nменять пароль")});
    QCOMPARE(f.msg.shown.last().caption, QStringLiteral("Предупреждение"));
}

QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
