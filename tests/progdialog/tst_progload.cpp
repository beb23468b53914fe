// The programming dialog: layout, loading each module type, access levels, tab order and
// the key filter of the fields.

#include "ProgRig.h"

#include <QPushButton>

using namespace zelt;
using namespace zelt::test;

// Each test builds its own rig, so no state carries over from one test to the next.
class TstProgLoad : public QObject {
    Q_OBJECT
private slots:
    void layoutHasEveryNamedControl();
    void loadsEachModuleType_data();
    void loadsEachModuleType();
    void fenoRowsFollowTheirSensor();
    void lumaAfterKoraHidesInputSignals();
    void loadingIsNoEdit();
    void accessLevelEnablesScaleColumns_data();
    void accessLevelEnablesScaleColumns();
    void tabOrderAndEnter();
    void numericKeys_data();
    void numericKeys();
};

// A rig with no module set up is enough for the layout checks.
void TstProgLoad::layoutHasEveryNamedControl()
{
    ProgRig rig;
    QCOMPARE(rig.dlg->windowTitle(), QStringLiteral("Программирование ZELT"));
    // The form's content keeps its size; the dialog takes at most the screen and scrolls.
    QCOMPARE(rig.w("Content")->size(), QSize(936, 390));
    QVERIFY(rig.dlg->width() <= 936 && rig.dlg->height() <= 390);
    for (const char *prefix : {"Poz", "TInp", "Sk", "Razm", "NSK", "MinSk", "VSK", "MaxSk", "TUst", "Ust", "Usta",
                               "ZonaIns", "Label"})
        for (int n = 1; n <= 6; ++n)
            QVERIFY2(rig.dlg->findChild<QWidget *>(QLatin1String(prefix) + QString::number(n)), prefix);
    for (const char *name : {"LabMod", "LabNMod", "LabTMod", "ErrorText", "LabVh", "Label7", "Label10", "LabKodSk",
                             "LabelRazm", "Label8", "Label9", "LabTUst", "LabUst1", "LabUst2", "Label11", "ComboBox1",
                             "ComboBox2", "ComboBox3", "ComboBox4", "OK", "ButKalibr", "Save"})
        QVERIFY2(rig.dlg->findChild<QWidget *>(QLatin1String(name)), name);
    // The marker, Save and the four item-source boxes start hidden.
    QVERIFY(rig.w("ErrorText")->isHidden());
    QVERIFY(rig.w("Save")->isHidden());
    for (int i = 1; i <= 4; ++i)
        QVERIFY(rig.w(QStringLiteral("ComboBox%1").arg(i))->isHidden());
    QCOMPARE(rig.box("ComboBox1")->count(), 16);
    QCOMPARE(rig.box("ComboBox3")->itemText(1), QStringLiteral("0,2-1 кгс/см2"));
    QCOMPARE(rig.box("ComboBox4")->itemText(4), QStringLiteral("0 - 1 В"));
    // Tags take 8 characters and numeric fields 7, matching the widths the block keeps.
    QCOMPARE(rig.edit("Poz1")->maxLength(), 8);
    QCOMPARE(rig.edit("Usta6")->maxLength(), 7);
    // The row table finds a row's controls in its own order.
    QCOMPARE(rig.dlg->RowControl(2, dialogs::TFormPROG::ColUsta), rig.w("Usta3"));
    QCOMPARE(rig.dlg->RowControl(5, dialogs::TFormPROG::ColSk), rig.w("Sk6"));
}

// signalItem is TInp1's expected item, with "" meaning the column is hidden. skItem is Sk3's
// expected item.
void TstProgLoad::loadsEachModuleType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("signalItem"); // item shown in TInp1 ("" = column hidden)
    QTest::addColumn<QString>("skItem");
    QTest::newRow("KORA") << 1 << QStringLiteral("0,2-1 атм") << QStringLiteral("корневая");
    QTest::newRow("LUMA") << 2 << QString() << QStringLiteral("корневая");
    QTest::newRow("PIRA") << 4 << QStringLiteral("0 - 5 мА") << QStringLiteral("корневая");
    QTest::newRow("FENO") << 3 << QString() << QStringLiteral("XK(E)");
}

// All six inputs get the same setup; the checks look at row 3 and, for the signal, row 1.
void TstProgLoad::loadsEachModuleType()
{
    QFETCH(int, type);
    QFETCH(QString, signalItem);
    QFETCH(QString, skItem);
    ProgRig rig;
    InputSetup s;
    s.razm = 4;
    s.tipVh = 1;
    s.tipUst = 2;
    s.zona = 2;
    s.signal = 2;
    s.diap = 3; // -50..200 on the 13-entry table of sensor 1
    // The point in "-12.5" is shown as a comma in the field.
    s.min = QStringLiteral("-12.5");
    s.u1 = QStringLiteral("30");
    s.poz = QStringLiteral("PT-7");
    rig.setModule(5, type, sameInputs(s));
    rig.open(5);

    QCOMPARE(rig.w<QLabel>("LabNMod")->text(), QStringLiteral("5"));
    QVERIFY(rig.w<QLabel>("LabTMod")->text().startsWith(QStringLiteral("Тип %1").arg(type)));
    QCOMPARE(rig.edit("Poz3")->text(), QStringLiteral("PT-7"));
    QCOMPARE(rig.box("Razm3")->currentText(), rig.db.GetRazmName(4));
    QCOMPARE(rig.box("Razm3")->count(), 16);
    QCOMPARE(rig.box("TUst3")->currentText(), QStringLiteral("HH"));
    QCOMPARE(rig.box("Sk3")->currentText(), skItem);
    QCOMPARE(rig.edit("NSK3")->text(), QStringLiteral("-12,5"));
    QCOMPARE(rig.edit("Ust3")->text(), QStringLiteral("30"));
    // The float arrays are indexed module * 6 + row. Module 5, row 3 is 4 * 6 + 2 = 26.
    QCOMPARE(rig.db.MinSkF[4 * 6 + 2], -12.5f);
    QCOMPARE(rig.db.Ust1F[4 * 6 + 2], 30.0f);

    const bool feno = type == 3;
    // FENO offers 16 sensor items in Sk; the other types offer 2.
    QCOMPARE(rig.box("Sk3")->count(), feno ? 16 : 2);
    QCOMPARE(rig.w("TInp3")->isHidden(), signalItem.isEmpty());
    QCOMPARE(rig.w("Label10")->isHidden(), signalItem.isEmpty());
    if (!signalItem.isEmpty()) {
        QCOMPARE(rig.box("TInp1")->currentText(), signalItem);
        QCOMPARE(rig.box("TInp1")->count(), 5);
    }
    // FENO shows range boxes in place of the scale fields and has no dead zone.
    QCOMPARE(rig.w("ZonaIns3")->isHidden(), feno);
    QCOMPARE(rig.w("Label11")->isHidden(), feno);
    QCOMPARE(rig.w("NSK3")->isHidden(), feno);
    QCOMPARE(rig.w("VSK3")->isHidden(), feno);
    QCOMPARE(rig.w("MinSk3")->isHidden(), !feno);
    QCOMPARE(rig.w("MaxSk3")->isHidden(), !feno);
    if (feno) {
        QCOMPARE(rig.box("MinSk3")->currentText(), QStringLiteral("-50"));
        QCOMPARE(rig.box("MaxSk3")->currentText(), QStringLiteral("200"));
        QCOMPARE(rig.box("MinSk3")->count(), 5);
    } else {
        QCOMPARE(rig.edit("ZonaIns3")->text(), QStringLiteral("2"));
    }
    QVERIFY(rig.msg.shown.isEmpty());
}

// Inside one FENO module each row shows scale fields or range boxes by its own sensor type.
void TstProgLoad::fenoRowsFollowTheirSensor()
{
    ProgRig rig;
    ModuleSetup setup = sameInputs();
    setup[2].tipVh = 14; // "100M": free scale
    setup[2].min = QStringLiteral("-200");
    setup[2].max = QStringLiteral("200");
    setup[4].tipVh = 5;  // 0..1300, 500..1300
    setup[4].diap = 1;
    rig.setModule(1, 3, setup);
    rig.open(1);
    QVERIFY(!rig.w("NSK3")->isHidden());
    QVERIFY(!rig.w("VSK3")->isHidden());
    QVERIFY(rig.w("MinSk3")->isHidden());
    // Row 1 keeps the default sensor 0, so it shows range boxes.
    QVERIFY(rig.w("NSK1")->isHidden());
    QVERIFY(!rig.w("MinSk1")->isHidden());
    QCOMPARE(rig.box("Sk3")->currentText(), QStringLiteral("100M"));
    QCOMPARE(rig.box("MinSk5")->currentText(), QStringLiteral("500"));
    QCOMPARE(rig.box("MaxSk5")->currentText(), QStringLiteral("1300"));
    for (const char *hidden : {"TInp1", "ZonaIns1", "Label10", "Label11"})
        QVERIFY2(rig.w(QLatin1String(hidden))->isHidden(), hidden);
}

// Opening another module must reset every column's visibility left by the previous one.
void TstProgLoad::lumaAfterKoraHidesInputSignals()
{
    ProgRig rig;
    rig.setModule(1, 1, sameInputs());
    rig.setModule(2, 2, sameInputs());
    rig.setModule(3, 3, sameInputs());
    rig.open(1);
    QVERIFY(!rig.w("TInp6")->isHidden());
    rig.open(2);
    QVERIFY(rig.w("TInp6")->isHidden());
    QVERIFY(rig.w("Label10")->isHidden());
    QVERIFY(!rig.w("ZonaIns6")->isHidden());
    // A FENO module after them, then KORA again: nothing of the previous module remains.
    rig.open(3);
    QVERIFY(rig.w("NSK1")->isHidden());
    rig.open(1);
    QVERIFY(!rig.w("NSK1")->isHidden());
    QVERIFY(rig.w("MinSk1")->isHidden());
    QCOMPARE(rig.box("Sk1")->count(), 2);
}

// Module 4 is the one programmed while block 7 is the one named. Loading marks only the programmed
// module's block (index 3) saved.
void TstProgLoad::loadingIsNoEdit()
{
    ProgRig rig;
    rig.setModule(4, 1, sameInputs());
    rig.db.BlokSaved[6] = 0;
    rig.db.SetNModProg(4);
    rig.db.SetNModBlok(7);
    rig.db.BlokSaved[3] = 0;
    rig.dlg->LoadModule();
    QCOMPARE(rig.db.BlokSaved[3], 1);
    QCOMPARE(rig.db.BlokSaved[6], 0);
    // Closing at once asks nothing and sends nothing.
    rig.dlg->OKClick();
    QVERIFY(rig.closed());
    QCOMPARE(rig.result(), dialogs::kResultCancel);
    QVERIFY(rig.msg.shown.isEmpty());
    QVERIFY(rig.line.written.isEmpty());
}

void TstProgLoad::accessLevelEnablesScaleColumns_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("dostup");
    QTest::newRow("FENO view only") << 3 << 0;
    QTest::newRow("FENO full") << 3 << 1;
    QTest::newRow("KORA view only") << 1 << 0;
    QTest::newRow("PIRA full") << 4 << 1;
}

// FormShow applies the access level: Dostup 1 enables the calibration button and the scale
// columns, and 0 disables them.
void TstProgLoad::accessLevelEnablesScaleColumns()
{
    QFETCH(int, type);
    QFETCH(int, dostup);
    ProgRig rig;
    rig.setModule(1, type, sameInputs());
    rig.db.Dostup = dostup;
    rig.open(1);
    rig.dlg->FormShow();
    const bool full = dostup == 1;
    QCOMPARE(rig.w("ButKalibr")->isEnabled(), full);
    for (int n = 1; n <= 6; ++n) {
        const QString r = QString::number(n);
        for (const char *scale : {"Sk", "TInp", "NSK", "VSK", "MinSk", "MaxSk"}) {
            QWidget *c = rig.w(QLatin1String(scale) + r);
            // Hidden controls are skipped here.
            if (!c->isHidden())
                QVERIFY2(c->isEnabled() == full, scale);
        }
        // A hidden control keeps its previous state.
        if (type == 3)
            QVERIFY(rig.w("NSK" + r)->isEnabled());
        // Tags, units, setpoint types and setpoints stay editable at either level.
        for (const char *always : {"Poz", "Razm", "TUst", "Ust", "Usta"})
            QVERIFY2(rig.w(QLatin1String(always) + r)->isEnabled(), always);
    }
    if (type == 3)
        QVERIFY(!rig.w("MinSk1")->isHidden());
}

// LUMA module: its input signal column is hidden, yet it stays in the chain.
void TstProgLoad::tabOrderAndEnter()
{
    ProgRig rig;
    rig.setModule(1, 2, sameInputs()); // LUMA: no input signal column
    rig.open(1);
    // The focus chain: OK, the rows as they stand (the dead zone last), the item sources,
    // Save, ButKalibr.
    QStringList chain;
    // The walk goes around the focus chain from OK back to OK and keeps only focusable widgets; it
    // does not skip hidden ones.
    QWidget *w = rig.w("OK");
    do {
        if (w->focusPolicy() != Qt::NoFocus)
            chain << w->objectName();
        w = w->nextInFocusChain();
    } while (w != rig.w("OK"));
    QStringList expected{QStringLiteral("OK")};
    for (int n = 1; n <= 6; ++n)
        for (const char *c : {"Poz", "TInp", "Sk", "Razm", "NSK", "MinSk", "VSK", "MaxSk", "TUst", "Ust", "Usta", "ZonaIns"})
            expected << QLatin1String(c) + QString::number(n);
    expected << QStringLiteral("ComboBox1") << QStringLiteral("ComboBox2") << QStringLiteral("ComboBox3")
             << QStringLiteral("ComboBox4") << QStringLiteral("Save") << QStringLiteral("ButKalibr");
    // Only the start of the chain is compared, so widgets after ButKalibr do not matter.
    QCOMPARE(chain.mid(0, expected.size()), expected);

    // Enter follows it and skips hidden controls; it never closes the dialog.
    rig.dlg->show();
    QVERIFY(QTest::qWaitForWindowActive(rig.dlg.get()));
    QCOMPARE(QApplication::focusWidget(), rig.w("OK")); // the chain's first stop
    rig.edit("Poz1")->setFocus();
    // Enter from Poz1 skips the hidden TInp1 and lands on Sk1.
    QTest::keyClick(rig.w("Poz1"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), rig.w("Sk1"));
    rig.edit("Ust2")->setFocus();
    QTest::keyClick(rig.w("Ust2"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), rig.w("Usta2"));
    QTest::keyClick(rig.w("Usta2"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), rig.w("ZonaIns2"));
    rig.edit("Usta2")->setFocus();
    QVERIFY(!rig.closed());
    QVERIFY(rig.msg.shown.isEmpty());
    // Enter on an empty numeric field is refused and stays.
    rig.edit("Usta2")->clear();
    // The keypad Enter behaves like Return. On an empty field it shows the entry error box and
    // keeps the focus.
    QTest::keyClick(rig.w("Usta2"), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(QApplication::focusWidget(), rig.w("Usta2"));
    QCOMPARE(rig.msg.texts(), QStringList{QStringLiteral(" Ошибка ввода ")});

    // Shown again after a field had the focus: OK first again, and no field is left by it.
    rig.dlg->hide();
    rig.msg.clear();
    // The field is refilled before showing again, so no error box appears when it is left.
    rig.edit("Usta2")->setText(QStringLiteral("80"));
    rig.edit("Ust2")->setFocus();
    rig.dlg->show();
    QVERIFY(QTest::qWaitForWindowActive(rig.dlg.get()));
    QCOMPARE(rig.dlg->focusWidget(), rig.w("OK")); // what gets the focus as the dialog becomes active
    QVERIFY(rig.msg.shown.isEmpty());
}

void TstProgLoad::numericKeys_data()
{
    // Keys typed into a field that holds "12,5": no key brings up a message; only a
    // character no number holds is dropped (with a beep). What leaving the field shows.
    QTest::addColumn<QString>("keys"); // see press() below
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("left");
    QTest::addColumn<int>("beeps");
    // The field starts as "12,5" with the cursor at 0. typed is the text after the keys, and left
    // is the text after leaving the field.
    QTest::newRow("home, minus") << "<home>-" << "-12,5" << "-12,5" << 0;
    QTest::newRow("end, digit") << "<end>0" << "12,50" << "12,50" << 0;
    QTest::newRow("ctrl+a, retype") << "<ctrl+a>7" << "7" << "7" << 0;
    QTest::newRow("shift+left, backspace") << "<end><shift+left><shift+left><back>" << "12" << "12" << 0;
    QTest::newRow("shift+home, delete") << "<end><shift+home><del>3" << "3" << "3" << 0;
    QTest::newRow("backspace everything") << "<end><back><back><back><back>1" << "1" << "1" << 0;
    // A point is kept while typing and shown as a comma once the field is left.
    QTest::newRow("point as decimal mark") << "<ctrl+a>3.75" << "3.75" << "3,75" << 0;
    // Only the letter is dropped, and it gives the one beep.
    QTest::newRow("letter dropped") << "<end>a" << "12,5" << "12,5" << 1;
    QTest::newRow("up and down") << "<up><down>" << "12,5" << "12,5" << 0;
}

void TstProgLoad::numericKeys()
{
    QFETCH(QString, keys);
    QFETCH(QString, typed);
    QFETCH(QString, left);
    QFETCH(int, beeps);
    ProgRig rig;
    ModuleSetup setup = sameInputs();
    // The point in "12.5" shows as "12,5" after loading.
    setup[0].u1 = QStringLiteral("12.5");
    rig.setModule(1, 1, setup);
    rig.open(1);
    QLineEdit *ust = rig.edit("Ust1");
    QCOMPARE(ust->text(), QStringLiteral("12,5"));
    // The cursor starts at 0, so keys without a move go to the front.
    ust->setCursorPosition(0);
    const struct {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    } named[] = {{"<home>", Qt::Key_Home, Qt::NoModifier},         {"<end>", Qt::Key_End, Qt::NoModifier},
                 {"<ctrl+a>", Qt::Key_A, Qt::ControlModifier},      {"<shift+left>", Qt::Key_Left, Qt::ShiftModifier},
                 {"<shift+home>", Qt::Key_Home, Qt::ShiftModifier}, {"<back>", Qt::Key_Backspace, Qt::NoModifier},
                 {"<del>", Qt::Key_Delete, Qt::NoModifier},         {"<up>", Qt::Key_Up, Qt::NoModifier},
                 {"<down>", Qt::Key_Down, Qt::NoModifier}};
    // At each position the first named token that matches is sent as one key. Anything else is
    // sent as a single character, so an unknown "<…>" would be typed letter by letter.
    for (qsizetype i = 0; i < keys.size();) {
        bool found = false;
        for (const auto &n : named) {
            const QString name = QString::fromLatin1(n.name);
            if (keys.mid(i).startsWith(name)) {
                QTest::keyClick(ust, n.key, n.mods);
                i += name.size();
                found = true;
                break;
            }
        }
        if (!found)
            QTest::keyClicks(ust, keys.mid(i++, 1));
    }
    QCOMPARE(ust->text(), typed);
    QVERIFY2(rig.msg.shown.isEmpty(), qPrintable(rig.msg.texts().join(u'|')));
    QCOMPARE(rig.msg.beeps, beeps);
    rig.leave("Ust1");
    QCOMPARE(ust->text(), left);
    QVERIFY(rig.msg.shown.isEmpty());
    // A position tag takes any key.
    QTest::keyClicks(rig.edit("Poz1"), QStringLiteral("ab.c"));
    QVERIFY(rig.edit("Poz1")->text().endsWith(QStringLiteral("ab.c")));
}

QTEST_MAIN(TstProgLoad)
#include "tst_progload.moc"
