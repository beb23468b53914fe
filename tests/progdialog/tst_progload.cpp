// The programming dialog: loading each module type, access levels, tab order and keys, and
// the rules of every field while it is edited.

#include "ProgRig.h"

#include <QMouseEvent>
#include <QPushButton>

using namespace zelt;
using namespace zelt::test;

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
    void numericKeysAreFiltered();
    void numericExitRules_data();
    void numericExitRules();
    void freeScaleSensorsKeepMinus200To200();
    void fenoSensorAndRangeChoice();
    void emptyRangeBoxOnExit();
    void changesClearSavedFlags();
    void unitAndTagMarkBlockForRead();
    void tagOutsideCodePageIsRefused();
    void markerHidesOnMouseMove();
    void calibrationReadsShownTexts();
};

void TstProgLoad::layoutHasEveryNamedControl()
{
    ProgRig rig;
    QCOMPARE(rig.dlg->windowTitle(), QStringLiteral("Программирование ZELT"));
    QCOMPARE(rig.dlg->size(), QSize(936, 390));
    for (const char *prefix : {"Poz", "TInp", "Sk", "Razm", "NSK", "MinSk", "VSK", "MaxSk", "TUst", "Ust", "Usta",
                               "ZonaIns", "Label"})
        for (int n = 1; n <= 6; ++n)
            QVERIFY2(rig.dlg->findChild<QWidget *>(QLatin1String(prefix) + QString::number(n)), prefix);
    for (const char *name : {"LabMod", "LabNMod", "LabTMod", "ErrorText", "LabVh", "Label7", "Label10", "LabKodSk",
                             "LabelRazm", "Label8", "Label9", "LabTUst", "LabUst1", "LabUst2", "Label11", "ComboBox1",
                             "ComboBox2", "ComboBox3", "ComboBox4", "OK", "ButKalibr", "Save"})
        QVERIFY2(rig.dlg->findChild<QWidget *>(QLatin1String(name)), name);
    QVERIFY(rig.w("ErrorText")->isHidden());
    QVERIFY(rig.w("Save")->isHidden());
    for (int i = 1; i <= 4; ++i)
        QVERIFY(rig.w(QStringLiteral("ComboBox%1").arg(i))->isHidden());
    QCOMPARE(rig.box("ComboBox1")->count(), 16);
    QCOMPARE(rig.box("ComboBox3")->itemText(1), QStringLiteral("0,2-1 кгс/см2"));
    QCOMPARE(rig.box("ComboBox4")->itemText(4), QStringLiteral("0 - 1 В"));
    QCOMPARE(rig.edit("Poz1")->maxLength(), 8);
    QCOMPARE(rig.edit("Usta6")->maxLength(), 7);
    // The row table finds a row's controls in its own order.
    QCOMPARE(rig.dlg->RowControl(2, dialogs::TFormPROG::ColUsta), rig.w("Usta3"));
    QCOMPARE(rig.dlg->RowControl(5, dialogs::TFormPROG::ColSk), rig.w("Sk6"));
}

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

void TstProgLoad::loadsEachModuleType()
{
    QFETCH(int, type);
    QFETCH(QString, signalItem);
    QFETCH(QString, skItem);
    ProgRig rig;
    InputSpec s;
    s.razm = 4;
    s.tipVh = 1;
    s.tipUst = 2;
    s.zona = 2;
    s.signal = 2;
    s.diap = 3; // -50..200 on the 13-entry table of sensor 1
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
    QCOMPARE(rig.db.MinSkF[4 * 6 + 2], -12.5f);
    QCOMPARE(rig.db.Ust1F[4 * 6 + 2], 30.0f);

    const bool feno = type == 3;
    QCOMPARE(rig.box("Sk3")->count(), feno ? 16 : 2);
    QCOMPARE(rig.w("TInp3")->isHidden(), signalItem.isEmpty());
    QCOMPARE(rig.w("Label10")->isHidden(), signalItem.isEmpty());
    if (!signalItem.isEmpty()) {
        QCOMPARE(rig.box("TInp1")->currentText(), signalItem);
        QCOMPARE(rig.box("TInp1")->count(), 5);
    }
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

void TstProgLoad::fenoRowsFollowTheirSensor()
{
    ProgRig rig;
    ModuleSpec spec = sameInputs();
    spec[2].tipVh = 14; // "100M": free scale
    spec[2].min = QStringLiteral("-200");
    spec[2].max = QStringLiteral("200");
    spec[4].tipVh = 5;  // 0..1300, 500..1300
    spec[4].diap = 1;
    rig.setModule(1, 3, spec);
    rig.open(1);
    QVERIFY(!rig.w("NSK3")->isHidden());
    QVERIFY(!rig.w("VSK3")->isHidden());
    QVERIFY(rig.w("MinSk3")->isHidden());
    QVERIFY(rig.w("NSK1")->isHidden());
    QVERIFY(!rig.w("MinSk1")->isHidden());
    QCOMPARE(rig.box("Sk3")->currentText(), QStringLiteral("100M"));
    QCOMPARE(rig.box("MinSk5")->currentText(), QStringLiteral("500"));
    QCOMPARE(rig.box("MaxSk5")->currentText(), QStringLiteral("1300"));
    for (const char *hidden : {"TInp1", "ZonaIns1", "Label10", "Label11"})
        QVERIFY2(rig.w(QLatin1String(hidden))->isHidden(), hidden);
}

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
            if (!c->isHidden())
                QVERIFY2(c->isEnabled() == full, scale);
        }
        // A hidden control keeps its previous state.
        if (type == 3)
            QVERIFY(rig.w("NSK" + r)->isEnabled());
        for (const char *always : {"Poz", "Razm", "TUst", "Ust", "Usta"})
            QVERIFY2(rig.w(QLatin1String(always) + r)->isEnabled(), always);
    }
    if (type == 3)
        QVERIFY(!rig.w("MinSk1")->isHidden());
}

void TstProgLoad::tabOrderAndEnter()
{
    ProgRig rig;
    rig.setModule(1, 2, sameInputs()); // LUMA: no input signal column
    rig.open(1);
    // The focus chain: OK, the rows, the item sources, Save, ButKalibr, the dead zones.
    QStringList chain;
    QWidget *w = rig.w("OK");
    do {
        if (w->focusPolicy() != Qt::NoFocus)
            chain << w->objectName();
        w = w->nextInFocusChain();
    } while (w != rig.w("OK"));
    QStringList expected{QStringLiteral("OK")};
    for (int n = 1; n <= 6; ++n)
        for (const char *c : {"Poz", "TInp", "Sk", "Razm", "NSK", "MinSk", "VSK", "MaxSk", "TUst", "Ust", "Usta"})
            expected << QLatin1String(c) + QString::number(n);
    expected << QStringLiteral("ComboBox1") << QStringLiteral("ComboBox2") << QStringLiteral("ComboBox3")
             << QStringLiteral("ComboBox4") << QStringLiteral("Save") << QStringLiteral("ButKalibr");
    for (int n = 1; n <= 6; ++n)
        expected << QStringLiteral("ZonaIns%1").arg(n);
    QCOMPARE(chain.mid(0, expected.size()), expected);

    // Enter follows it and skips hidden controls; it never closes the dialog.
    rig.dlg->show();
    QVERIFY(QTest::qWaitForWindowActive(rig.dlg.get()));
    rig.edit("Poz1")->setFocus();
    QTest::keyClick(rig.w("Poz1"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), rig.w("Sk1"));
    rig.edit("Ust2")->setFocus();
    QTest::keyClick(rig.w("Ust2"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), rig.w("Usta2"));
    QVERIFY(!rig.closed());
    QVERIFY(rig.msg.shown.isEmpty());
    // Enter on an empty numeric field is refused and stays.
    rig.edit("Usta2")->clear();
    QTest::keyClick(rig.w("Usta2"), Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(QApplication::focusWidget(), rig.w("Usta2"));
    QCOMPARE(rig.msg.texts(), QStringList{QStringLiteral(" Ошибка ввода ")});
}

void TstProgLoad::numericKeysAreFiltered()
{
    ProgRig rig;
    rig.setModule(1, 1, sameInputs());
    rig.open(1);
    QLineEdit *ust = rig.edit("Ust1");
    ust->clear();
    QTest::keyClicks(ust, QStringLiteral("-12,5"));
    QCOMPARE(ust->text(), QStringLiteral("-12,5"));
    QVERIFY(rig.msg.shown.isEmpty());
    QCOMPARE(rig.db.BlokSaved[0], 0); // typing is an edit
    QTest::keyClick(ust, Qt::Key_A);
    QTest::keyClick(ust, Qt::Key_Period);
    QCOMPARE(ust->text(), QStringLiteral("-12,5"));
    QCOMPARE(rig.msg.shown.size(), 2);
    QCOMPARE(rig.msg.shown.first().caption, QStringLiteral("Ошибка"));
    // A position tag takes any key.
    QTest::keyClicks(rig.edit("Poz1"), QStringLiteral("ab.c"));
    QCOMPARE(rig.edit("Poz1")->text(), QStringLiteral("TI-1ab.c"));
    QCOMPARE(rig.msg.shown.size(), 2);
}

void TstProgLoad::numericExitRules_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");  // text after leaving
    QTest::addColumn<QString>("stored"); // block text afterwards
    QTest::addColumn<bool>("refused");
    // The block holds 0..100 with setpoints 20 and 80, dead zone 2; Ust1 was 12.5.
    QTest::newRow("setpoint accepted") << "Ust1" << "-5" << "-5" << "-5" << false;
    QTest::newRow("comma last") << "Ust1" << "12," << "12,50" << "12,5" << true;
    QTest::newRow("two commas") << "NSK1" << "1,2,3" << "0,00" << "0" << true;
    QTest::newRow("minus inside") << "VSK1" << "5-" << "100,00" << "100" << true;
    QTest::newRow("above 32767") << "Usta1" << "32768" << "80,00" << "80" << true;
    QTest::newRow("letters") << "Usta1" << "1a" << "80,00" << "80" << true;
    QTest::newRow("limit") << "VSK1" << "32767" << "32767" << "32767" << false;
    QTest::newRow("empty") << "Ust1" << "" << "12,50" << "12,5" << true;
    QTest::newRow("zone 3") << "ZonaIns1" << "3" << "3" << "" << false;
    QTest::newRow("zone 4") << "ZonaIns1" << "4" << "2" << "" << true;
    QTest::newRow("zone -1") << "ZonaIns1" << "-1" << "2" << "" << true;
}

void TstProgLoad::numericExitRules()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    QFETCH(bool, refused);
    ProgRig rig;
    ModuleSpec spec = sameInputs();
    spec[0].u1 = QStringLiteral("12.5");
    spec[0].zona = 2;
    rig.setModule(2, 1, spec);
    rig.open(2);
    rig.enter(field, typed);
    QCOMPARE(rig.edit(field)->text(), shown);
    if (refused) {
        QCOMPARE(rig.msg.shown.size(), 1);
        QCOMPARE(rig.msg.lastText(), QStringLiteral(" Ошибка ввода "));
        QCOMPARE(rig.msg.shown.last().caption, QStringLiteral("Ошибка"));
    } else {
        QVERIFY(rig.msg.shown.isEmpty());
    }
    const int m = 1;
    if (field == QLatin1String("ZonaIns1")) {
        QCOMPARE(rig.db.GetZona(m, 0), refused ? 2 : 3);
        return;
    }
    const QString blockText = field == QLatin1String("NSK1")   ? rig.db.GetMinSkText(m, 0)
                              : field == QLatin1String("VSK1") ? rig.db.GetMaxSkText(m, 0)
                              : field == QLatin1String("Ust1") ? rig.db.GetUst1Text(m, 0)
                                                               : rig.db.GetUst2Text(m, 0);
    QCOMPARE(blockText, stored);
}

void TstProgLoad::freeScaleSensorsKeepMinus200To200()
{
    ProgRig rig;
    rig.setModule(1, 3, sameInputs());
    rig.open(1);
    rig.chooseText("Sk2", QStringLiteral("100M"));
    QVERIFY(!rig.w("NSK2")->isHidden());
    QVERIFY(rig.w("MaxSk2")->isHidden());
    QCOMPARE(rig.edit("NSK2")->text(), QStringLiteral("-200"));
    QCOMPARE(rig.edit("VSK2")->text(), QStringLiteral("200"));
    QCOMPARE(rig.db.GetTipVh(0, 1), 14);
    QCOMPARE(rig.db.GetMinSkText(0, 1), QStringLiteral("-200"));
    QCOMPARE(rig.db.GetMaxSkText(0, 1), QStringLiteral("200"));
    QCOMPARE(rig.db.GetDiap(0, 1), 0);
    QCOMPARE(rig.db.MaxSkF[1], 200.0f);

    rig.enter("VSK2", QStringLiteral("250"));
    QCOMPARE(rig.edit("VSK2")->text(), QStringLiteral("200,00"));
    QCOMPARE(rig.db.GetMaxSkText(0, 1), QStringLiteral("200"));
    auto *marker = rig.w<QLabel>("ErrorText");
    QVERIFY(!marker->isHidden());
    QCOMPARE(marker->text(), QStringLiteral(" Ошибка ввода "));
    const QRect vsk = rig.w("VSK2")->geometry();
    QCOMPARE(marker->pos(), QPoint(vsk.x() + 5, vsk.bottom() + 1 - 5));
    QVERIFY(rig.msg.shown.isEmpty()); // the marker, no box
    QCOMPARE(rig.msg.beeps, 1);

    rig.enter("NSK2", QStringLiteral("-200,5"));
    QCOMPARE(rig.edit("NSK2")->text(), QStringLiteral("-200,00"));
    rig.enter("NSK2", QStringLiteral("-150"));
    QCOMPARE(rig.db.GetMinSkText(0, 1), QStringLiteral("-150"));
    QCOMPARE(rig.db.MinSkF[1], -150.0f);

    // Choosing the sensor it already has changes nothing.
    rig.chooseText("Sk2", QStringLiteral("100M"));
    QCOMPARE(rig.edit("NSK2")->text(), QStringLiteral("-150"));
}

void TstProgLoad::fenoSensorAndRangeChoice()
{
    ProgRig rig;
    ModuleSpec spec = sameInputs();
    spec[0].tipVh = 5; // 0..1300
    spec[0].min = QStringLiteral("0");
    spec[0].max = QStringLiteral("1300");
    rig.setModule(3, 3, spec);
    rig.open(3);
    rig.choose("Sk1", 0); // "ХК(L)": the 13-entry table, range 0 shown
    QCOMPARE(rig.db.GetTipVh(2, 0), 0);
    QCOMPARE(rig.box("MinSk1")->count(), 5);
    QCOMPARE(rig.box("MinSk1")->currentText(), QStringLiteral("-120"));
    QCOMPARE(rig.box("MaxSk1")->currentText(), QStringLiteral("30"));
    QCOMPARE(rig.db.GetMinSkText(2, 0), QStringLiteral("-120"));
    QCOMPARE(rig.db.MaxSkF[12], 30.0f);

    rig.chooseText("MinSk1", QStringLiteral("-50"));
    QStringList maxima;
    for (int i = 0; i < rig.box("MaxSk1")->count(); ++i)
        maxima << rig.box("MaxSk1")->itemText(i);
    QCOMPARE(maxima, (QStringList{"100", "150", "200"}));
    QCOMPARE(rig.box("MaxSk1")->currentText(), QStringLiteral("100"));
    QCOMPARE(rig.db.GetDiap(2, 0), 1);
    QCOMPARE(rig.db.GetMaxSkText(2, 0), QStringLiteral("100"));

    rig.chooseText("MaxSk1", QStringLiteral("200"));
    QCOMPARE(rig.db.GetDiap(2, 0), 3);
    QCOMPARE(rig.db.GetMinSkText(2, 0), QStringLiteral("-50"));
    QCOMPARE(rig.db.GetMaxSkText(2, 0), QStringLiteral("200"));
    QCOMPARE(rig.db.MinSkF[12], -50.0f);
    QCOMPARE(rig.db.MaxSkF[12], 200.0f);
    QCOMPARE(rig.db.GetTipUst(2, 0), 0); // the other bits of the record byte stay
    QCOMPARE(rig.db.BlokSaved[2], 0);
    QVERIFY(rig.msg.shown.isEmpty());
}

void TstProgLoad::emptyRangeBoxOnExit()
{
    ProgRig rig;
    ModuleSpec spec = sameInputs();
    spec[1].diap = 40; // no such range: the maximum box stays without a choice
    rig.setModule(1, 3, spec);
    rig.open(1);
    QVERIFY(rig.box("MaxSk2")->currentText().isEmpty());
    rig.dlg->MinSk1Exit(rig.w("MinSk2"));
    QVERIFY(rig.msg.shown.isEmpty());
    rig.dlg->MinSk1Exit(rig.w("MaxSk2"));
    QCOMPARE(rig.msg.shown.size(), 1);
    QCOMPARE(rig.msg.lastText(), QStringLiteral(" Ошибка ввода "));
    QCOMPARE(rig.msg.shown.last().caption, QString()); // a plain box
    QCOMPARE(rig.msg.beeps, 1);
    QCOMPARE(rig.w("MaxSk2")->palette().color(QPalette::Base), QColor(255, 255, 255));
}

void TstProgLoad::changesClearSavedFlags()
{
    ProgRig rig;
    rig.setModule(2, 1, sameInputs());
    rig.open(2, 3); // block last read for module 3 (a number change)
    rig.db.BlokSaved.fill(1);
    rig.type("Poz4", QStringLiteral("X"));
    QCOMPARE(rig.db.BlokSaved[1], 0);
    QCOMPARE(rig.db.BlokSaved[2], 0);
    QCOMPARE(rig.db.BlokSaved[0], 1);

    rig.db.SetNModBlok(0);
    rig.db.BlokSaved.fill(1);
    rig.choose("TUst1", 2);
    QCOMPARE(rig.db.BlokSaved[1], 0);
    rig.db.BlokSaved.fill(1);
    rig.choose("TInp1", 1);
    QCOMPARE(rig.db.BlokSaved[1], 0);
    rig.db.BlokSaved.fill(1);
    rig.choose("Sk1", rig.box("Sk1")->currentIndex()); // same item again: no change
    QCOMPARE(rig.db.BlokSaved[1], 1);
    rig.choose("Sk1", 1);
    QCOMPARE(rig.db.BlokSaved[1], 0);
    QCOMPARE(rig.db.GetTipVh(1, 0), 1);
    QCOMPARE(rig.db.BlokSaved[2], 1); // NModBlok 0 names no module
}

void TstProgLoad::unitAndTagMarkBlockForRead()
{
    ProgRig rig;
    rig.setModule(6, 4, sameInputs());
    rig.open(6);
    rig.db.BlokRead.fill(1);
    rig.choose("Razm2", 5);
    QCOMPARE(rig.db.BlokRead[5], 0);
    QCOMPARE(rig.db.GetRazmKod(5, 1), 0); // stored only on closing
    rig.db.BlokRead.fill(1);
    rig.enter("Poz2", QStringLiteral("FT-2"));
    QCOMPARE(rig.db.BlokRead[5], 0);
    QCOMPARE(rig.db.GetPoz(5, 1), QStringLiteral("TI-1"));
    QCOMPARE(rig.db.BlokRead[0], 1);
}

void TstProgLoad::tagOutsideCodePageIsRefused()
{
    ProgRig rig;
    rig.setModule(1, 1, sameInputs());
    rig.open(1);
    rig.enter("Poz1", QStringLiteral("TI") + QString::fromUtf8("\xF0\x9F\x98\x80"));
    QCOMPARE(rig.msg.shown.size(), 1);
    QVERIFY(rig.msg.lastText().contains(QStringLiteral("Windows-1251")));
    QCOMPARE(rig.edit("Poz1")->text(), QStringLiteral("TI-1"));
    rig.enter("Poz1", QStringLiteral("ТЕ-Ж")); // Cyrillic is fine
    QCOMPARE(rig.msg.shown.size(), 1);
    QCOMPARE(rig.edit("Poz1")->text(), QStringLiteral("ТЕ-Ж"));
}

void TstProgLoad::markerHidesOnMouseMove()
{
    ProgRig rig;
    rig.setModule(1, 3, sameInputs(InputSpec{.tipVh = 15, .min = "-200", .max = "200"}));
    rig.open(1);
    rig.enter("NSK1", QStringLiteral("-300"));
    auto *marker = rig.w<QLabel>("ErrorText");
    QVERIFY(!marker->isHidden());
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), marker->mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(marker, &move);
    QVERIFY(marker->isHidden());
    // Loading a module never shows a marker of the previous one.
    rig.enter("NSK1", QStringLiteral("-300"));
    rig.open(1);
    QVERIFY(marker->isHidden());
}

void TstProgLoad::calibrationReadsShownTexts()
{
    ProgRig rig;
    rig.setModule(2, 1, sameInputs());
    rig.open(2);
    rig.type("Poz6", QStringLiteral("NEW"));
    rig.choose("Razm6", 3);
    QCOMPARE(rig.dlg->PozText(5), QStringLiteral("NEW"));
    QCOMPARE(rig.dlg->RazmText(5), rig.db.GetRazmName(3));
    QCOMPARE(rig.dlg->TypeText(), rig.w<QLabel>("LabTMod")->text());
    QCOMPARE(rig.dlg->PozText(6), QString());
    rig.dlg->ButKalibrClick(); // no calibration dialog given: nothing happens
}

QTEST_MAIN(TstProgLoad)
#include "tst_progload.moc"
