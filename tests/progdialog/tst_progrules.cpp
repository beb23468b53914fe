// The programming dialog: the rules of every field while it is edited, the scale controls
// of temperature inputs, the change flags and the error marker.

#include "ProgRig.h"

#include <QLocale>
#include <QMouseEvent>
#include <QScopeGuard>

using namespace zelt;
using namespace zelt::test;

// Each slot builds its own ProgRig, so no dialog, block or recorded message carries over from one
// test to the next; each _data slot feeds its rows to the slot of the same name without the
// suffix.
class TstProgRules : public QObject {
    Q_OBJECT
private slots:
    void numericExitRules_data();
    void numericExitRules();
    void numbersInTheLanguage_data();
    void numbersInTheLanguage();
    void refusedEntryGetsBackTheStoredNumber();
    void freeScaleSensorsKeepMinus200To200();
    void fenoSensorAndRangeChoice();
    void emptyRangeBoxOnExit();
    void changesClearSavedFlags();
    void unitAndTagMarkBlockForRead();
    void tagOutsideCodePageIsRefused();
    void markerHidesOnMouseMove();
    void markerGoesWhenItsFieldPasses();
    void calibrationReadsShownTexts();
};

// Each row types one text into one field of module 2 and leaves the field. A refused entry puts
// back the previous number in two-decimal form: Ust1 held 12.5, so typing "12," shows "12,50"
// while the block keeps "12,5".
void TstProgRules::numericExitRules_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");  // text after leaving
    QTest::addColumn<QString>("stored"); // block text afterwards
    QTest::addColumn<bool>("refused");
    // The block holds 0..100 with setpoints 20 and 80, dead zone 2; Ust1 was 12.5.
    QTest::newRow("setpoint accepted") << "Ust1" << "-5" << "-5" << "-5" << false;
    // A trailing decimal mark is refused rather than read as 12.
    QTest::newRow("comma last") << "Ust1" << "12," << "12,50" << "12,5" << true;
    // NSK1 comes back as the block's minimum 0, shown as "0,00".
    QTest::newRow("two commas") << "NSK1" << "1,2,3" << "0,00" << "0" << true;
    QTest::newRow("minus inside") << "VSK1" << "5-" << "100,00" << "100" << true;
    // 32768 is one above the highest value taken; the "limit" row shows 32767 itself accepted.
    QTest::newRow("above 32767") << "Usta1" << "32768" << "80,00" << "80" << true;
    QTest::newRow("letters") << "Usta1" << "1a" << "80,00" << "80" << true;
    // An accepted number keeps the text as typed; only a restored one gets two decimals.
    QTest::newRow("limit") << "VSK1" << "32767" << "32767" << "32767" << false;
    QTest::newRow("empty") << "Ust1" << "" << "12,50" << "12,5" << true;
    // The zone rows leave the stored column empty because the test reads the zone as an integer; 4
    // and -1 are refused and the field returns to the dead zone 2.
    QTest::newRow("zone 3") << "ZonaIns1" << "3" << "3" << "" << false;
    QTest::newRow("zone 4") << "ZonaIns1" << "4" << "2" << "" << true;
    QTest::newRow("zone -1") << "ZonaIns1" << "-1" << "2" << "" << true;
}

// The block is read at index m = 1 for module 2, so here the block's index is the module number
// minus one.
void TstProgRules::numericExitRules()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    QFETCH(bool, refused);
    ProgRig rig;
    // Ust1 and the dead zone get values other than the defaults, so a refusal visibly restores
    // them.
    ModuleSetup setup = sameInputs();
    setup[0].u1 = QStringLiteral("12.5");
    setup[0].zona = 2;
    rig.setModule(2, 1, setup);
    rig.open(2);
    rig.enter(field, typed);
    QCOMPARE(rig.edit(field)->text(), shown);
    // A refusal here is one message box with a caption; compare freeScaleSensorsKeepMinus200To200,
    // where a refusal on a scale field shows the inline marker and no box.
    if (refused) {
        QCOMPARE(rig.msg.shown.size(), 1);
        QCOMPARE(rig.msg.lastText(), QStringLiteral(" Ошибка ввода "));
        QCOMPARE(rig.msg.shown.last().caption, QStringLiteral("Ошибка"));
    } else {
        QVERIFY(rig.msg.shown.isEmpty());
    }
    const int m = 1;
    // The zone is compared as a number: 2 is kept on refusal, 3 is stored otherwise.
    if (field == QLatin1String("ZonaIns1")) {
        QCOMPARE(rig.db.GetZona(m, 0), refused ? 2 : 3);
        return;
    }
    // Usta1 falls through to the Ust2 getter. The block text uses a comma as its decimal mark;
    // numbersInTheLanguage shows this holds in either language.
    const QString blockText = field == QLatin1String("NSK1")   ? rig.db.GetMinSkText(m, 0)
                              : field == QLatin1String("VSK1") ? rig.db.GetMaxSkText(m, 0)
                              : field == QLatin1String("Ust1") ? rig.db.GetUst1Text(m, 0)
                                                               : rig.db.GetUst2Text(m, 0);
    QCOMPARE(blockText, stored);
}

// Only the shown text follows the language; each language also takes the other's mark, so "1,5" in
// English becomes "1.5". A second decimal mark of either kind is refused and 12.50 comes back in
// the language's form.
void TstProgRules::numbersInTheLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("loaded"); // Ust1 as the dialog opens (the block holds 12.5)
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");  // after leaving the field
    QTest::addColumn<QString>("stored"); // the block's text afterwards, the same in both
    QTest::addColumn<bool>("refused");
    QTest::newRow("en point") << "en" << "12.5" << "1.5" << "1.5" << "1,5" << false;
    QTest::newRow("en comma") << "en" << "12.5" << "1,5" << "1.5" << "1,5" << false;
    QTest::newRow("en refused") << "en" << "12.5" << "1.5." << "12.50" << "12,5" << true;
    QTest::newRow("ru point") << "ru" << "12,5" << "1.5" << "1,5" << "1,5" << false;
    QTest::newRow("ru comma") << "ru" << "12,5" << "1,5" << "1,5" << "1,5" << false;
    QTest::newRow("ru refused") << "ru" << "12,5" << "1,5," << "12,50" << "12,5" << true;
}

// The fields show the language's decimal mark, take either and store the same number.
void TstProgRules::numbersInTheLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, loaded);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    QFETCH(bool, refused);
    // The scope guard restores the default locale even when a failed QCOMPARE returns early;
    // without it the later tests would run in the chosen language.
    const QLocale before;
    QLocale::setDefault(language == QLatin1String("en") ? QLocale(QLocale::English, QLocale::UnitedStates)
                                                        : QLocale(QLocale::Russian, QLocale::Russia));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    ProgRig rig;
    ModuleSetup setup = sameInputs();
    setup[0].u1 = QStringLiteral("12.5");
    // The maximum is 100.25 so that Usta1 can be set right at the limit for the close check.
    setup[0].max = QStringLiteral("100.25");
    rig.setModule(1, 1, setup);
    rig.open(1);
    QCOMPARE(rig.edit("Ust1")->text(), loaded);
    rig.enter("Ust1", typed);
    QCOMPARE(rig.edit("Ust1")->text(), shown);
    QCOMPARE(rig.db.GetUst1Text(0, 0), stored);
    QCOMPARE(rig.msg.shown.size(), refused ? 1 : 0);

    // The close check reads the shown numbers: the setpoints lie within 0..100.25.
    rig.enter("Usta1", language == QLatin1String("en") ? QStringLiteral("100.25") : QStringLiteral("100,25"));
    // The box recorded by a refused row is cleared, so the close check starts from none.
    rig.msg.shown.clear();
    rig.dlg->show();
    rig.db.BlokSaved[0] = 1;
    // OK must close the dialog with no box; the Usta1 and VSK1 texts are stored with a comma
    // whichever language typed them.
    rig.dlg->OKClick();
    QVERIFY2(rig.msg.shown.isEmpty(), qPrintable(rig.msg.lastText()));
    QVERIFY(rig.closed());
    QCOMPARE(rig.db.GetUst2Text(0, 0), QStringLiteral("100,25"));
    QCOMPARE(rig.db.GetMaxSkText(0, 0), QStringLiteral("100,25"));
}

void TstProgRules::refusedEntryGetsBackTheStoredNumber()
{
    // Numbers from the device whose two-decimal form would not fit the 7-character field.
    ProgRig rig;
    ModuleSetup setup = sameInputs();
    setup[0].min = QStringLiteral("-10000");
    setup[0].max = QStringLiteral("9999999");
    rig.setModule(1, 1, setup);
    rig.open(1);
    // 40000 is above 32767 and is refused; the field gets back exactly 9999999, with no
    // two-decimal form that would not fit seven characters.
    rig.enter("VSK1", "40000");
    QCOMPARE(rig.edit("VSK1")->text(), QStringLiteral("9999999"));
    rig.enter("NSK1", "1a");
    QCOMPARE(rig.edit("NSK1")->text(), QStringLiteral("-10000"));
    QCOMPARE(rig.msg.shown.size(), 2);
    // What came back is the number the block keeps, and the field takes it again ("-10000,"
    // would be refused on every exit).
    rig.leave("NSK1");
    QCOMPARE(rig.msg.shown.size(), 2);
    // Neither refusal changed the block's limits.
    QCOMPARE(rig.db.GetMinSkText(0, 0), QStringLiteral("-10000"));
    QCOMPARE(rig.db.GetMaxSkText(0, 0), QStringLiteral("9999999"));
}

void TstProgRules::freeScaleSensorsKeepMinus200To200()
{
    ProgRig rig;
    rig.setModule(1, 3, sameInputs());
    rig.open(1);
    // Choosing 100M on input 2 shows the NSK2/VSK2 edit fields, hides the MaxSk2 box and resets
    // the scale to -200..200 in the field texts, the block texts and the float MaxSkF at once.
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

    // 250 lies beyond the bound 200: the field gets back "200,00", the block keeps "200", and the
    // marker sits 5 px right of the field's left edge, one pixel below it, with one beep.
    rig.enter("VSK2", QStringLiteral("250"));
    QCOMPARE(rig.edit("VSK2")->text(), QStringLiteral("200,00"));
    QCOMPARE(rig.db.GetMaxSkText(0, 1), QStringLiteral("200"));
    auto *marker = rig.w<QLabel>("ErrorText");
    QVERIFY(!marker->isHidden());
    QCOMPARE(marker->text(), QStringLiteral(" Ошибка ввода "));
    const QRect vsk = rig.w("VSK2")->geometry();
    QCOMPARE(marker->pos(), QPoint(vsk.x() + 5, vsk.bottom() + 1));
    QVERIFY(rig.msg.shown.isEmpty()); // the marker, no box
    QCOMPARE(rig.msg.beeps, 1);

    // -200.5 lies just below the bound -200 and is refused in the same way.
    rig.enter("NSK2", QStringLiteral("-200,5"));
    QCOMPARE(rig.edit("NSK2")->text(), QStringLiteral("-200,00"));
    // An accepted value updates both the block text and the float MinSkF.
    rig.enter("NSK2", QStringLiteral("-150"));
    QCOMPARE(rig.db.GetMinSkText(0, 1), QStringLiteral("-150"));
    QCOMPARE(rig.db.MinSkF[1], -150.0f);

    // Choosing the sensor it already has changes nothing.
    rig.chooseText("Sk2", QStringLiteral("100M"));
    // The field keeps -150: the reset to -200..200 happens only when the sensor really changes.
    QCOMPARE(rig.edit("NSK2")->text(), QStringLiteral("-150"));
}

void TstProgRules::fenoSensorAndRangeChoice()
{
    ProgRig rig;
    ModuleSetup setup = sameInputs();
    setup[0].tipVh = 5; // 0..1300
    setup[0].min = QStringLiteral("0");
    setup[0].max = QStringLiteral("1300");
    rig.setModule(3, 3, setup);
    rig.open(3);
    rig.choose("Sk1", 0); // "ХК(L)": the 13-entry table, range 0 shown
    QCOMPARE(rig.db.GetTipVh(2, 0), 0);
    // After choosing sensor 0, the minimum box holds 5 entries with -120 chosen and the maximum
    // box has 30; the block's text and float take these at once.
    QCOMPARE(rig.box("MinSk1")->count(), 5);
    QCOMPARE(rig.box("MinSk1")->currentText(), QStringLiteral("-120"));
    QCOMPARE(rig.box("MaxSk1")->currentText(), QStringLiteral("30"));
    QCOMPARE(rig.db.GetMinSkText(2, 0), QStringLiteral("-120"));
    QCOMPARE(rig.db.MaxSkF[12], 30.0f);

    // Choosing -50 refills the maximum box with the maxima that go with it and selects the first,
    // 100, which gives range 1.
    rig.chooseText("MinSk1", QStringLiteral("-50"));
    QStringList maxima;
    for (int i = 0; i < rig.box("MaxSk1")->count(); ++i)
        maxima << rig.box("MaxSk1")->itemText(i);
    QCOMPARE(maxima, (QStringList{"100", "150", "200"}));
    QCOMPARE(rig.box("MaxSk1")->currentText(), QStringLiteral("100"));
    QCOMPARE(rig.db.GetDiap(2, 0), 1);
    QCOMPARE(rig.db.GetMaxSkText(2, 0), QStringLiteral("100"));

    // The range number counts on through the table: -120..30 gives 0, -50..100 gives 1, and
    // -50..200 gives 3.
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

void TstProgRules::emptyRangeBoxOnExit()
{
    ProgRig rig;
    ModuleSetup setup = sameInputs();
    setup[1].diap = 40; // no such range: the maximum box stays without a choice
    rig.setModule(1, 3, setup);
    rig.open(1);
    QVERIFY(rig.box("MaxSk2")->currentText().isEmpty());
    // MinSk1Exit takes the box being left as its argument, and both boxes are checked through it;
    // the minimum box passes, while the empty maximum box raises a box without a caption and one
    // beep.
    rig.dlg->MinSk1Exit(rig.w("MinSk2"));
    QVERIFY(rig.msg.shown.isEmpty());
    rig.dlg->MinSk1Exit(rig.w("MaxSk2"));
    QCOMPARE(rig.msg.shown.size(), 1);
    QCOMPARE(rig.msg.lastText(), QStringLiteral(" Ошибка ввода "));
    QCOMPARE(rig.msg.shown.last().caption, QString()); // a plain box
    QCOMPARE(rig.msg.beeps, 1);
    // The refusal leaves the field's background white.
    QCOMPARE(rig.w("MaxSk2")->palette().color(QPalette::Base), QColor(255, 255, 255));
}

void TstProgRules::changesClearSavedFlags()
{
    ProgRig rig;
    rig.setModule(2, 1, sameInputs());
    rig.open(2, 3); // block last read for module 3 (a number change)
    rig.db.BlokSaved.fill(1);
    // Typing in Poz4 clears the saved flag of the opened module (index 1) and of module 3, last
    // read (index 2); module index 0 keeps its flag.
    rig.type("Poz4", QStringLiteral("X"));
    QCOMPARE(rig.db.BlokSaved[1], 0);
    QCOMPARE(rig.db.BlokSaved[2], 0);
    QCOMPARE(rig.db.BlokSaved[0], 1);

    // With NModBlok at 0, only the opened module's flag can change in the steps below.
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

void TstProgRules::unitAndTagMarkBlockForRead()
{
    ProgRig rig;
    rig.setModule(6, 4, sameInputs());
    rig.open(6);
    rig.db.BlokRead.fill(1);
    // Choosing a unit clears the read flag of module 6 (index 5), but its code reaches the block
    // only when the dialog closes.
    rig.choose("Razm2", 5);
    QCOMPARE(rig.db.BlokRead[5], 0);
    QCOMPARE(rig.db.GetRazmKod(5, 1), 0); // stored only on closing
    rig.db.BlokRead.fill(1);
    // The tag behaves the same way: the block keeps "TI-1" until closing, and other modules' read
    // flags stay set.
    rig.enter("Poz2", QStringLiteral("FT-2"));
    QCOMPARE(rig.db.BlokRead[5], 0);
    QCOMPARE(rig.db.GetPoz(5, 1), QStringLiteral("TI-1"));
    QCOMPARE(rig.db.BlokRead[0], 1);
}

void TstProgRules::tagOutsideCodePageIsRefused()
{
    ProgRig rig;
    rig.setModule(1, 1, sameInputs());
    rig.open(1);
    // The appended character is outside Windows-1251, so the tag is refused with a box naming that
    // code page, and the field returns to the stored "TI-1".
    rig.enter("Poz1", QStringLiteral("TI") + QString::fromUtf8("\xF0\x9F\x98\x80"));
    QCOMPARE(rig.msg.shown.size(), 1);
    QVERIFY(rig.msg.lastText().contains(QStringLiteral("Windows-1251")));
    QCOMPARE(rig.edit("Poz1")->text(), QStringLiteral("TI-1"));
    rig.enter("Poz1", QStringLiteral("ТЕ-Ж")); // Cyrillic is fine
    QCOMPARE(rig.msg.shown.size(), 1);
    QCOMPARE(rig.edit("Poz1")->text(), QStringLiteral("ТЕ-Ж"));
}

void TstProgRules::markerHidesOnMouseMove()
{
    ProgRig rig;
    rig.setModule(1, 3, sameInputs(InputSetup{.tipVh = 15, .min = "-200", .max = "200"}));
    rig.open(1);
    rig.enter("NSK1", QStringLiteral("-300"));
    auto *marker = rig.w<QLabel>("ErrorText");
    QVERIFY(!marker->isHidden());
    // A mouse move with no buttons, sent straight to the label, is enough to hide it.
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), marker->mapToGlobal(QPointF(3, 3)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(marker, &move);
    QVERIFY(marker->isHidden());
    // Loading a module never shows a marker of the previous one.
    rig.enter("NSK1", QStringLiteral("-300"));
    // Reopening the module right after a fresh refusal must leave the marker hidden.
    rig.open(1);
    QVERIFY(marker->isHidden());
}

void TstProgRules::markerGoesWhenItsFieldPasses()
{
    ProgRig rig;
    rig.setModule(1, 3, sameInputs(InputSetup{.tipVh = 15, .min = "-200", .max = "200"}));
    rig.open(1);
    auto *marker = rig.w<QLabel>("ErrorText");
    rig.enter("VSK6", QStringLiteral("300"));
    QVERIFY(!marker->isHidden());
    const QRect vsk = rig.w("VSK6")->geometry();
    // The marker sits one pixel below the refused field.
    QCOMPARE(marker->y(), vsk.bottom() + 1);
    // Another field passing its check leaves the marker at the refused one.
    rig.enter("Ust6", QStringLiteral("10"));
    QVERIFY(!marker->isHidden());
    // Only a passing check of the refused field itself hides the marker.
    rig.enter("VSK6", QStringLiteral("150"));
    QVERIFY(marker->isHidden());
}

void TstProgRules::calibrationReadsShownTexts()
{
    ProgRig rig;
    rig.setModule(2, 1, sameInputs());
    rig.open(2);
    rig.type("Poz6", QStringLiteral("NEW"));
    rig.choose("Razm6", 3);
    // PozText and RazmText give the texts as they stand in the dialog, before anything is stored,
    // indexed by input from zero (Poz6 is 5); index 6 has no field and gives an empty string.
    QCOMPARE(rig.dlg->PozText(5), QStringLiteral("NEW"));
    QCOMPARE(rig.dlg->RazmText(5), rig.db.GetRazmName(3));
    QCOMPARE(rig.dlg->TypeText(), rig.w<QLabel>("LabTMod")->text());
    QCOMPARE(rig.dlg->PozText(6), QString());
    rig.dlg->ButKalibrClick(); // no calibration dialog given: nothing happens
}

QTEST_MAIN(TstProgRules)
#include "tst_progrules.moc"
