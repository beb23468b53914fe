// The programming dialog on closing: the consistency check of scales and setpoints, storing
// the rows, and sending the block to the device.

#include "ProgRig.h"

#include "WidgetViews.h"

#include <QPushButton>

using namespace zelt;
using namespace zelt::test;
using link::MsgAnswer;

namespace {

// Every place the "ошибка" marker was put, as "field|caption": the field it names, which
// it must stand right under, inside the dialog. The dialog must be shown for the
// marker's moves to be seen.
class MarkerLog : public QObject {
public:
    // The filter sits on the ErrorText label alone, so every event it sees belongs to the marker.
    // Moves made before this object exists (while the module is loaded) are not logged, which is
    // why the tests show the dialog and build the log only after open().
    explicit MarkerLog(ProgRig &rig) : rig_(rig) { rig.w("ErrorText")->installEventFilter(this); }
    QStringList entries;

    // Only Move events are looked at, and false is returned in every case so the label still
    // handles each event itself; the log only watches.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Move)
            return false;
        // The cast relies on the filter being installed on ErrorText and nothing else.
        auto *marker = static_cast<QLabel *>(watched);
        const QRect mg = marker->geometry();
        // A move that puts the right edge at or past the parent's width counts as parking the
        // marker off to the side, not as a hint. For example, with a parent 936 wide a marker
        // whose right edge is 940 is skipped.
        if (mg.right() >= marker->parentWidget()->width())
            return false; // on its way to a place inside the dialog
        QString field = QStringLiteral("?");
        // The marker's buddy is the field it claims to name. The field's name is logged only if
        // the marker's top is exactly the field's bottom edge and the marker spans the point 5
        // pixels right of the field's left edge. For a field at y 100 with height 21 the marker
        // must sit at y 121. Otherwise the entry is "?", so a marker that names the right field
        // but sits in the wrong place still fails the comparison.
        if (const QWidget *f = marker->buddy()) {
            const QRect g = f->geometry();
            if (mg.y() == g.y() + g.height() && mg.left() <= g.x() + 5 && mg.right() > g.x() + 5)
                field = f->objectName();
        }
        // The caption is taken as shown, leading and trailing spaces included, so it must match
        // the constants below character for character.
        entries << field + QLatin1Char('|') + marker->text();
        return false;
    }

private:
    ProgRig &rig_;
};

// "Field=text;Field=text": texts the user enters (each accepted on leaving the field).
void enterTexts(ProgRig &rig, const QString &entries)
{
    // SkipEmptyParts makes an empty string enter nothing, as the data rows with "" need. Each pair
    // is split on '=', so a text may not contain '='. enter() types and then leaves, so each text
    // goes through the dialog's own exit check before the close check runs.
    for (const QString &pair : entries.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList kv = pair.split(QLatin1Char('='));
        rig.enter(kv.at(0), kv.at(1));
    }
}

// Parsing goes through the database's own number parser, so "80,00" and "80" compare equal. A text
// it refuses gives NaN rather than 0, so an unparsable field is never taken for zero.
double number(const QString &text)
{
    bool ok = false;
    const double v = db::parseNumber(text, &ok);
    return ok ? v : qQNaN();
}

// Marker captions exactly as the dialog shows them, with their surrounding spaces; ScaleError and
// InputError also end in a space.
const QString TypeMismatch = QStringLiteral(" Несоответствие типа уставки введенным значениям уставок");
const QString Setpoint1Outside = QStringLiteral(" Несоответствие уставки 1 диапазону шкал");
const QString Setpoint2Outside = QStringLiteral(" Несоответствие уставки 2 диапазону шкал");
const QString ScaleError = QStringLiteral(" Ошибка ввода шкал ");
const QString InputError = QStringLiteral(" Ошибка ввода ");

// A copy of the BlokSize raw bytes of module m's block; m is 0-based, so module 3 is m 2.
QByteArray blockBytes(const db::TProgZELTClass &d, int m)
{
    return QByteArray(reinterpret_cast<const char *>(d.Blok[m].data()), db::BlokSize);
}

} // namespace

class TstProgClose : public QObject {
    Q_OBJECT
private slots:
    void closeCheck_data();
    void closeCheck();
    void endingAfterFailedCheckStoresNothing();
    void emptyRangeBoxStopsTheCheck();
    void sensorChoiceSetsWhatTheCheckGoesBackTo();
    void fieldWithoutNumberKeepsDialogOpen();
    void escapeAndCloseBoxRunTheCheck();
    void fileModeStoresWithoutExchange();
    void decliningKeepsNumbersNotTags();
    void transferSendsTheBlockAndConfirms();
    void confirmationDeclined();
    void unansweredTransfer_data();
    void unansweredTransfer();
    void tagThatCannotBeStoredKeepsDialogOpen();
};

// Each row sets up input 1 of a type-1 module (the other five inputs keep the defaults) and names
// the entries typed before closing. hints lists the expected marker places in the order the check
// reports them, and after gives field texts as "Field=text;…". A field the check puts back is
// shown with two decimals and a comma ("80,00"), while a field it leaves alone keeps the text as
// loaded ("80").
void TstProgClose::closeCheck_data()
{
    QTest::addColumn<QString>("min");
    QTest::addColumn<QString>("max");
    QTest::addColumn<int>("tust");
    QTest::addColumn<QString>("u1");
    QTest::addColumn<QString>("u2");
    QTest::addColumn<QString>("typed");    // entries in row 1 before closing
    QTest::addColumn<QStringList>("hints"); // marker places, in order
    QTest::addColumn<QString>("after");    // texts afterwards

    // Nothing is entered and the defaults pass, so the dialog closes without markers.
    QTest::newRow("LH 20/80") << "0" << "100" << 0 << "20" << "80" << "" << QStringList() << "Usta1=80";
    // LH with equal setpoints 20/20 is refused. Setpoint 2 is the one restored, to its loaded 80,
    // and it is shown as "80,00".
    QTest::newRow("LH equal") << "0" << "100" << 0 << "20" << "80" << "Usta1=20"
                              << QStringList{"Usta1|" + TypeMismatch} << "Usta1=80,00";
    // LL with setpoint 1 above setpoint 2 (20 over 10) passes untouched.
    QTest::newRow("LL 20/10") << "0" << "100" << 1 << "20" << "10" << "" << QStringList() << "Ust1=20";
    // LL entered as 10/20 is refused. Setpoint 1 keeps the entered 10, and setpoint 2 returns to
    // its loaded 10, shown as "10,00".
    QTest::newRow("LL 10/20") << "0" << "100" << 1 << "20" << "10" << "Ust1=10;Usta1=20"
                              << QStringList{"Usta1|" + TypeMismatch} << "Ust1=10;Usta1=10,00";
    // Only setpoint 1 was changed: it is the one that goes back and gets the focus.
    QTest::newRow("LH setpoint 1 raised") << "0" << "100" << 0 << "20" << "80" << "Ust1=90"
                                          << QStringList{"Ust1|" + TypeMismatch} << "Ust1=20,00;Usta1=80";
    // HH loaded as 30/40 is accepted. Lowering setpoint 2 to 20 is refused and it returns to 40.
    QTest::newRow("HH 30/20") << "0" << "100" << 2 << "30" << "40" << "Usta1=20"
                              << QStringList{"Usta1|" + TypeMismatch} << "Usta1=40,00";
    // Two faults in one row give two markers in order. The equal scale 50..50 is refused first and
    // its maximum goes back to 100. The equal setpoints 50/50 are then refused under LH, and
    // setpoint 2 goes back to 80 while setpoint 1 keeps 50.
    QTest::newRow("scale 50..50") << "0" << "100" << 0 << "20" << "80" << "NSK1=50;VSK1=50;Ust1=50;Usta1=50"
                                  << QStringList{"VSK1|" + ScaleError, "Usta1|" + TypeMismatch}
                                  << "VSK1=100,00;Ust1=50;Usta1=80,00";
    // Setpoints equal to the scale limits (0 and 100) count as inside.
    QTest::newRow("inclusive limits") << "0" << "100" << 0 << "0" << "100" << "" << QStringList() << "Ust1=0";
    // 100,5 is just above the maximum of 100, so setpoint 1 returns to 80.
    QTest::newRow("100,5 outside") << "0" << "100" << 0 << "80" << "90" << "Ust1=100,5"
                                   << QStringList{"Ust1|" + Setpoint1Outside} << "Ust1=80,00";
    // With a minimum of -10, a setpoint 2 of -10,5 lies below the scale.
    QTest::newRow("setpoint 2 below") << "-10" << "100" << 1 << "20" << "10" << "Usta1=-10,5"
                                      << QStringList{"Usta1|" + Setpoint2Outside} << "Usta1=10,00";
    // A minimum of 150 over a maximum of 100 is refused by restoring the maximum, not the minimum,
    // which stays 150. Both setpoints are also reported and rewritten with their own values.
    QTest::newRow("minimum above maximum")
        << "0" << "100" << 0 << "20" << "80" << "NSK1=150"
        << QStringList{"VSK1|" + ScaleError, "Ust1|" + Setpoint1Outside, "Usta1|" + Setpoint2Outside}
        << "NSK1=150;VSK1=100,00;Ust1=20,00;Usta1=80,00";
    // What goes back must fit the 7-character field and be the number the block keeps.
    const QStringList allThree{"VSK1|" + ScaleError, "Ust1|" + Setpoint1Outside, "Usta1|" + Setpoint2Outside};
    // A stored maximum of 9999999 already fills the 7-character field, so it comes back without
    // decimals.
    QTest::newRow("stored maximum 9999999") << "0" << "9999999" << 0 << "20" << "80" << "VSK1=-5" << allThree
                                            << "VSK1=9999999;Ust1=20,00;Usta1=80,00";
    // "1234,56" is exactly 7 characters and comes back unchanged.
    QTest::newRow("stored maximum 1234,56") << "0" << "1234,56" << 0 << "20" << "80" << "VSK1=-5" << allThree
                                            << "VSK1=1234,56";
    // -10000 comes back without decimals; "-10000,00" would not fit the 7-character field.
    QTest::newRow("stored setpoint -10000") << "-20000" << "100" << 0 << "-10000" << "80" << "Ust1=200"
                                            << QStringList{"Ust1|" + Setpoint1Outside} << "Ust1=-10000";
}

// The row's setpoints and scale go into input 1 of module 1 of type 1. MarkerLog is built after
// show(), as it needs.
void TstProgClose::closeCheck()
{
    QFETCH(QString, min);
    QFETCH(QString, max);
    QFETCH(int, tust);
    QFETCH(QString, u1);
    QFETCH(QString, u2);
    QFETCH(QString, typed);
    QFETCH(QStringList, hints);
    QFETCH(QString, after);
    ProgRig rig;
    ModuleSetup setup = sameInputs();
    setup[0] = InputSetup{.tipUst = tust, .min = min, .max = max, .u1 = u1, .u2 = u2};
    rig.setModule(1, 1, setup);
    rig.open(1);
    rig.dlg->show();
    MarkerLog log(rig);
    enterTexts(rig, typed);
    // Each typed entry passes its own exit check, so the only messages possible come from the
    // close check.
    QVERIFY(rig.msg.shown.isEmpty());
    // With the block marked saved, a passing check closes without asking to transfer, so only the
    // check decides what happens.
    rig.db.BlokSaved[0] = 1; // only the check is looked at here
    // "No" answers the single question a failed check asks.
    rig.msg.answers = {MsgAnswer::No};

    rig.dlg->OKClick();
    QCOMPARE(log.entries, hints);
    // after is never empty in the data, so no SkipEmptyParts is needed here.
    for (const QString &pair : after.split(QLatin1Char(';'))) {
        const QStringList kv = pair.split(QLatin1Char('='));
        QCOMPARE(rig.edit(kv.at(0))->text(), kv.at(1));
    }
    // A refused entry is undone in the block too: fields and block agree.
    const db::TProgZELTClass &d = rig.db;
    // The fields and the stored texts are compared as numbers, because a restored field reads
    // "80,00" while the block may hold "80".
    QCOMPARE(number(d.GetMinSkText(0, 0)), number(rig.edit("NSK1")->text()));
    QCOMPARE(number(d.GetMaxSkText(0, 0)), number(rig.edit("VSK1")->text()));
    QCOMPARE(number(d.GetUst1Text(0, 0)), number(rig.edit("Ust1")->text()));
    QCOMPARE(number(d.GetUst2Text(0, 0)), number(rig.edit("Usta1")->text()));
    // The float copies of the setpoints must follow the restored texts too.
    QCOMPARE(double(d.Ust1F[0]), number(rig.edit("Ust1")->text()));
    QCOMPARE(double(d.Ust2F[0]), number(rig.edit("Usta1")->text()));
    QVERIFY(rig.line.written.isEmpty());
    // A passing check asks nothing, and the dialog ends with the cancel result.
    if (hints.isEmpty()) {
        QVERIFY(rig.msg.shown.isEmpty());
        QVERIFY(rig.closed());
        QCOMPARE(rig.result(), dialogs::kResultCancel);
        return;
    }
    // One question; "No" keeps the dialog open with the marker at the last failed field.
    QCOMPARE(rig.msg.shown.size(), 1);
    const link::Message &q = rig.msg.shown.first();
    QCOMPARE(q.text, QStringLiteral("Ошибка программирования \nЗакончить?"));
    QCOMPARE(q.caption, QStringLiteral("Подтвердите окончание программирования"));
    QCOMPARE(q.buttons, link::MsgButtons::YesNo);
    QCOMPARE(q.icon, link::MsgIcon::Question);
    // One beep per marker placed, so the beep count equals the number of hints.
    QCOMPARE(rig.msg.beeps, hints.size());
    QVERIFY(!rig.closed());
    QVERIFY(rig.dlg->isVisible());
    QVERIFY(rig.w("ErrorText")->isVisible());
    // The focus waits in the field the marker names.
    const QString last = hints.last().section(u'|', 0, 0);
    QCOMPARE(rig.dlg->focusWidget(), rig.w(last));
}

// Module 2 of type 4 is used. Ust1 and Usta1 entered as 10 each pass on their own but fail
// together as equal LH setpoints.
void TstProgClose::endingAfterFailedCheckStoresNothing()
{
    ProgRig rig;
    rig.setModule(2, 4, sameInputs());
    rig.open(2);
    rig.enter("Poz1", QStringLiteral("NEW"));
    rig.enter("Ust1", QStringLiteral("10"));
    rig.enter("Usta1", QStringLiteral("10")); // equal setpoints; each entry itself is accepted
    // "Yes" to the end-programming question closes the dialog after a failed check.
    rig.msg.answers = {MsgAnswer::Yes};
    rig.dlg->OKClick();
    QVERIFY(rig.closed());
    QCOMPARE(rig.result(), dialogs::kResultYes);
    // The tag was never stored: ending after a failed check does not store the rows.
    QCOMPARE(rig.db.GetPoz(1, 0), QStringLiteral("TI-1"));
    // The refused setpoint went back to what it was; the entry that passed stays.
    QCOMPARE(rig.db.GetUst1Text(1, 0), QStringLiteral("10"));
    QCOMPARE(rig.db.GetUst2Text(1, 0), QStringLiteral("80"));
    QCOMPARE(rig.edit("Usta1")->text(), QStringLiteral("80,00"));
    // Index 1 is module 2, left unsaved.
    QCOMPARE(rig.db.BlokSaved[1], 0);
    QVERIFY(rig.line.written.isEmpty());
}

// Module 1 is FENO, and every row has range 4 with scale 0..100.
void TstProgClose::emptyRangeBoxStopsTheCheck()
{
    ProgRig rig;
    ModuleSetup setup = sameInputs(InputSetup{.tipVh = 0, .diap = 4, .min = "0", .max = "100"});
    setup[1].diap = 40; // no such range: no maximum shown
    setup[3].u1 = QStringLiteral("500");
    rig.setModule(1, 3, setup);
    rig.open(1);
    // The answers come in order: Ok for the entry error box, then No for the end question.
    rig.msg.answers = {MsgAnswer::Ok, MsgAnswer::No};
    rig.dlg->OKClick();
    // The error box has an empty caption, unlike the question.
    QCOMPARE(rig.msg.texts(), (QStringList{InputError, QStringLiteral("Ошибка программирования \nЗакончить?")}));
    QCOMPARE(rig.msg.shown.first().caption, QString());
    // Row 4's setpoint 500 is outside 0..100 yet untouched, because the check stopped at row 2.
    QCOMPARE(rig.edit("Ust4")->text(), QStringLiteral("500")); // rows after it are not checked
    QVERIFY(!rig.closed());
}

// FENO module: choosing "50M" in Sk1 replaces the input's range with the sensor's scale.
void TstProgClose::sensorChoiceSetsWhatTheCheckGoesBackTo()
{
    ProgRig rig;
    rig.setModule(1, 3, sameInputs(InputSetup{.tipVh = 0, .diap = 4, .min = "0", .max = "100"}));
    rig.open(1);
    rig.chooseText("Sk1", QStringLiteral("50M"));
    // A minimum of 200 does not lie below the sensor's maximum of 200 and is refused.
    rig.enter("NSK1", QStringLiteral("200"));
    rig.msg.answers = {MsgAnswer::No};
    rig.dlg->OKClick();
    QVERIFY(!rig.closed());
    // Back to the sensor's scale, not to the range the input had before.
    QCOMPARE(rig.edit("VSK1")->text(), QStringLiteral("200,00"));
    QCOMPARE(rig.db.GetMaxSkText(0, 0), QStringLiteral("200"));
    // A minimum of -200 passes, so the check succeeds. "No" answers the transfer question, and the
    // dialog closes.
    rig.enter("NSK1", QStringLiteral("-200"));
    rig.msg.answers = {MsgAnswer::No};
    rig.dlg->OKClick();
    QVERIFY(rig.closed());
    QCOMPARE(rig.shown(link::MsgButtons::YesNoCancel).size(), 1);
    // The chosen item is stored as input type 15 together with the entered minimum.
    QCOMPARE(rig.db.GetTipVh(0, 0), 15);
    QCOMPARE(rig.db.GetMinSkText(0, 0), QStringLiteral("-200"));
}

// LUMA module: row 3 has an empty setpoint 1 in the block and row 5 a maximum "1x".
void TstProgClose::fieldWithoutNumberKeepsDialogOpen()
{
    ProgRig rig;
    ModuleSetup setup = sameInputs();
    setup[2].u1 = QString(); // empty in the block
    setup[4].max = QStringLiteral("1x");
    rig.setModule(1, 2, setup);
    rig.open(1);
    rig.dlg->show();
    MarkerLog log(rig);
    // Two attempts in a row give the same two markers each time. Neither field is rewritten, since
    // the block holds no number to restore.
    for (int attempt = 0; attempt < 2; ++attempt) {
        log.entries.clear();
        rig.msg.answers = {MsgAnswer::No};
        rig.dlg->OKClick();
        QVERIFY(!rig.closed());
        QCOMPARE(log.entries, (QStringList{"Ust3|" + InputError, "VSK5|" + InputError}));
        QCOMPARE(rig.edit("Ust3")->text(), QString());
        QCOMPARE(rig.edit("VSK5")->text(), QStringLiteral("1x"));
    }
    // Leaving the field without a number gives back what the block holds, not a made-up one.
    rig.leave("Ust3");
    QCOMPARE(rig.edit("Ust3")->text(), QString());
    rig.enter("Ust3", QStringLiteral("50"));
    rig.enter("VSK5", QStringLiteral("100"));
    // The answers come in the order asked: Yes to the transfer question, then No to the
    // confirmation request. The dialog then closes with the cancel result.
    rig.msg.answers = {MsgAnswer::Yes, MsgAnswer::No};
    rig.dlg->OKClick();
    QVERIFY(rig.closed());
    QCOMPARE(rig.result(), dialogs::kResultCancel);
    QCOMPARE(rig.db.GetUst1Text(0, 2), QStringLiteral("50"));
}

// Escape and the window's close both run the same close check as OK.
void TstProgClose::escapeAndCloseBoxRunTheCheck()
{
    ProgRig rig;
    rig.setModule(1, 1, sameInputs());
    rig.open(1);
    rig.dlg->show();
    QVERIFY(QTest::qWaitForWindowActive(rig.dlg.get()));
    // The field being edited is left first: its refused entry is undone before the check.
    rig.edit("Ust2")->setFocus();
    // "12," is typed with the focus in Ust2 and is not left before Escape.
    rig.type("Ust2", QStringLiteral("12,"));
    // Ok answers the entry error box and Cancel the transfer question, which keeps the dialog
    // open.
    rig.msg.answers = {MsgAnswer::Ok, MsgAnswer::Cancel};
    QTest::keyClick(rig.dlg.get(), Qt::Key_Escape);
    QCOMPARE(rig.msg.texts(), (QStringList{InputError, QStringLiteral("База  была изменена. Передать в прибор?")}));
    // The refused entry went back to the loaded 20 before the check ran.
    QCOMPARE(rig.edit("Ust2")->text(), QStringLiteral("20,00"));
    QVERIFY(rig.dlg->isVisible());

    rig.msg.clear();
    // setText emits no textEdited and leaves no field, so only the close check sees the 5. It is
    // below setpoint 1's 20 under LH.
    rig.edit("Usta3")->setText(QStringLiteral("5"));
    rig.msg.answers = {MsgAnswer::No};
    rig.dlg->close();
    QCOMPARE(rig.msg.texts(), QStringList{QStringLiteral("Ошибка программирования \nЗакончить?")});
    QVERIFY(rig.dlg->isVisible());
    QCOMPARE(rig.edit("Usta3")->text(), QStringLiteral("80,00")); // undone by the check
    rig.edit("Usta3")->setText(QStringLiteral("5"));
    // "Yes" to the end question closes, and finished is emitted once.
    rig.msg.answers = {MsgAnswer::Yes};
    rig.dlg->close();
    QVERIFY(!rig.dlg->isVisible());
    QCOMPARE(rig.finished->size(), 1);
    QCOMPARE(rig.result(), dialogs::kResultYes);
    QVERIFY(rig.line.written.isEmpty());
}

// In file mode closing stores the rows with no question and no line traffic.
void TstProgClose::fileModeStoresWithoutExchange()
{
    ProgRig rig;
    rig.serv.RegimFile = 1;
    rig.setModule(2, 1, sameInputs());
    // These labels play the main window's tag and unit labels for module 2. That module's rows sit
    // at indices 6..11 (module index 1 times 6, plus row).
    std::array<std::unique_ptr<QLabel>, 6> kv, rv;
    std::array<std::unique_ptr<dialogs::LabelView>, 12> views;
    for (int j = 0; j < 6; ++j) {
        kv[j] = std::make_unique<QLabel>(QStringLiteral("TI-1"));
        rv[j] = std::make_unique<QLabel>(QStringLiteral("old"));
        views[j] = std::make_unique<dialogs::LabelView>(kv[j].get());
        views[6 + j] = std::make_unique<dialogs::LabelView>(rv[j].get());
        rig.db.KVRef[6 + j] = views[j].get();
        rig.db.RVRef[6 + j] = views[6 + j].get();
    }
    rig.open(2);
    rig.enter("Poz1", QStringLiteral("NEW-1"));
    // Item 5 of Razm1 is unit code 5, and item 3 of TInp1 is signal 3, as checked below.
    rig.choose("Razm1", 5);
    rig.choose("TUst1", 2);
    rig.choose("TInp1", 3);
    rig.enter("Ust1", QStringLiteral("30"));
    rig.dlg->OKClick();
    QVERIFY(rig.closed());
    QCOMPARE(rig.result(), dialogs::kResultCancel);
    QVERIFY(rig.msg.shown.isEmpty());
    QVERIFY(rig.line.written.isEmpty());
    // Row 1's labels show the new tag and unit. Row 2's unit label is rewritten from its stored
    // unit 0.
    QCOMPARE(kv[0]->text(), QStringLiteral("NEW-1"));
    QCOMPARE(rv[0]->text(), rig.db.GetRazmName(5));
    QCOMPARE(rv[1]->text(), rig.db.GetRazmName(0));
    QCOMPARE(rig.db.GetPoz(1, 0), QStringLiteral("NEW-1"));
    QCOMPARE(rig.db.GetRazmKod(1, 0), 5);
    QCOMPARE(rig.db.GetTipUst(1, 0), 2);
    QCOMPARE(rig.db.GetSignal(1, 0), 3);
    QCOMPARE(rig.db.GetUst1Text(1, 0), QStringLiteral("30"));
    QCOMPARE(rig.db.GetZona(1, 0), 0); // the bits beside those stored stay
}

// Module 3 of type 1, with a number, a tag and a unit changed.
void TstProgClose::decliningKeepsNumbersNotTags()
{
    ProgRig rig;
    rig.setModule(3, 1, sameInputs());
    rig.open(3);
    rig.enter("Ust1", QStringLiteral("30"));
    rig.enter("Poz1", QStringLiteral("NEW"));
    rig.choose("Razm1", 3);
    // No answer is queued, so the message's default answer is what counts.
    rig.dlg->OKClick(); // the question's preselected answer is No
    const auto questions = rig.shown(link::MsgButtons::YesNoCancel);
    QCOMPARE(questions.size(), 1);
    QCOMPARE(questions.first().text, QStringLiteral("База  была изменена. Передать в прибор?"));
    QCOMPARE(questions.first().caption, QStringLiteral("Подтвердите передачу базы данных"));
    QCOMPARE(questions.first().defaultAnswer, MsgAnswer::No);
    QVERIFY(rig.closed());
    QCOMPARE(rig.result(), dialogs::kResultCancel);
    // Declining the transfer keeps the entered setpoint but not the tag or the unit. The block
    // stays marked saved.
    QCOMPARE(rig.db.GetUst1Text(2, 0), QStringLiteral("30"));
    QCOMPARE(rig.db.GetPoz(2, 0), QStringLiteral("TI-1"));
    QCOMPARE(rig.db.GetRazmKod(2, 0), 0);
    QCOMPARE(rig.db.BlokSaved[2], 1);
    QVERIFY(rig.line.written.isEmpty());
}

// Device index 2 answers at address 3 (NUstr + 1). A pending number 5 makes the confirmation go to
// address 6 (NUstrZ + 1).
void TstProgClose::transferSendsTheBlockAndConfirms()
{
    ProgRig rig;
    rig.serv.NUstr = 2;
    rig.serv.NUstrZ = 5; // a number change is under way
    rig.setModule(3, 1, sameInputs(), 2);
    rig.open(3);
    rig.enter("Poz2", QStringLiteral("PT-9"));
    rig.enter("Usta1", QStringLiteral("90"));
    // Cancel on the transfer question keeps the dialog open and sends nothing.
    rig.msg.answers = {MsgAnswer::Cancel};
    rig.dlg->OKClick();
    QVERIFY(!rig.closed());
    QVERIFY(rig.line.written.isEmpty());

    rig.msg.clear();
    // Yes to the transfer, then Yes to the confirmation request.
    rig.msg.answers = {MsgAnswer::Yes, MsgAnswer::Yes};
    rig.dlg->OKClick();
    QVERIFY(rig.closed());
    QCOMPARE(rig.result(), dialogs::kResultCancel);
    QCOMPARE(rig.msg.texts(), (QStringList{QStringLiteral("База  была изменена. Передать в прибор?"),
                                           QStringLiteral("Данные переданы. Запросить подтверждение?")}));
    QCOMPARE(rig.msg.shown.last().caption, QStringLiteral("Подтвердите необходимость запроса"));
    // The device held what was sent.
    QVERIFY2(rig.dlg->lastReadBack.ok(), qPrintable(rig.dlg->lastReadBack.text()));
    QCOMPARE(rig.dlg->lastReadBack.text(), QStringLiteral("Записано и проверено: модуль 3"));

    // The backup first (identify, unit list, the block), then the write, the confirmation at
    // the new number and the block read back there.
    QCOMPARE(rig.line.written.size(), 6);
    QCOMPARE(rig.line.written.at(0), FakeSerialLine::withCrc(FakeSerialLine::bytes({3, 0x11})));
    QCOMPARE(rig.line.written.at(5), FakeSerialLine::withCrc(FakeSerialLine::bytes({6, 0x44, 3})));
    // The three backup frames are dropped from both lists, so index 0 is the write and index 1 the
    // confirmation.
    rig.line.written.remove(0, 3);
    rig.line.writtenAt.remove(0, 3);
    const QByteArray write = rig.line.written.at(0);
    // The address, the function, 230 payload bytes and the 2 CRC bytes.
    QCOMPARE(write.size(), 2 + 230 + 2);
    QCOMPARE(quint8(write.at(0)), quint8(3)); // NUstr + 1
    QCOMPARE(quint8(write.at(1)), quint8(0x45));
    const QByteArray payload = write.mid(2, 230);
    QCOMPARE(payload, blockBytes(rig.db, 2));
    // Payload byte 0 is the module number and byte 1 the device index set by setModule.
    QCOMPARE(quint8(payload.at(0)), quint8(3));
    QCOMPARE(quint8(payload.at(1)), quint8(2));
    // Row 2's tag lies at offset 182 + 8, padded with spaces to 8 characters.
    QCOMPARE(payload.mid(182 + 8, 8), QByteArray("PT-9    "));
    // Row 1's setpoint 2 lies at offset 2 + 23, padded to 7 characters.
    QCOMPARE(payload.mid(2 + 23, 7), QByteArray("90     "));
    QVERIFY(FakeSerialLine::crcOk(write));
    QCOMPARE(rig.line.written.at(1), FakeSerialLine::withCrc(FakeSerialLine::bytes({6, 0x0E})));
    // At least 3000 units of the fake clock pass between the write and the confirmation request.
    QVERIFY(rig.line.writtenAt.at(1) - rig.line.writtenAt.at(0) >= 3000);
    // After the confirmation the device number becomes the pending one, and the main window's
    // selector is moved to it.
    QCOMPARE(rig.serv.NUstr, 5);
    QCOMPARE(rig.selected, QList<int>{5});
    QCOMPARE(rig.db.BlokSaved[2], 1);
}

// Module 1 of type 2; the block is written, but declining the confirmation sends no 0x0E.
void TstProgClose::confirmationDeclined()
{
    ProgRig rig;
    rig.setModule(1, 2, sameInputs());
    rig.open(1);
    rig.enter("Ust6", QStringLiteral("25"));
    rig.msg.answers = {MsgAnswer::Yes, MsgAnswer::No};
    rig.dlg->OKClick();
    QVERIFY(rig.closed());
    QCOMPARE(rig.line.framesOf(0x45).size(), 1);
    QVERIFY(rig.line.framesOf(0x0E).isEmpty());
    QCOMPARE(rig.db.BlokSaved[0], 1);
}

// status is the link::Status whose message the dialog is expected to show. frames 0 means no 0x45
// frame may go out; -1 means the confirmation request must have been sent.
void TstProgClose::unansweredTransfer_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("frames");
    // Without a port nothing can be read for the backup: nothing is written.
    QTest::newRow("port closed") << "closed" << int(link::Status::PortNotOpen) << 0;
    QTest::newRow("port error") << "write" << int(link::Status::PortIoError) << 0;
    QTest::newRow("no confirmation") << "silent" << int(link::Status::NoAnswer) << -1;
}

// Module 4 of type 4, with one setpoint changed so the transfer question is asked.
void TstProgClose::unansweredTransfer()
{
    QFETCH(QString, fault);
    QFETCH(int, status);
    QFETCH(int, frames);
    ProgRig rig;
    rig.setModule(4, 4, sameInputs());
    rig.open(4);
    rig.enter("Ust1", QStringLiteral("21"));
    if (fault == QLatin1String("closed")) {
        // With the port closed the backup cannot read, so the block is never written.
        rig.line.close();
    } else if (fault == QLatin1String("write")) {
        // The block write itself fails, after the backup's reads.
        const auto device = rig.line.responder;
        // The wrapper keeps the device's replies but sets a write error once the backup reads
        // block 4. That makes the next frame, the block write, fail.
        rig.line.responder = [&rig, device](const QByteArray &req) {
            if (quint8(req.at(1)) == 0x44 && quint8(req.at(2)) == 4) // the backup's last read
                rig.line.writeError = QStringLiteral("Input/output error");
            return device(req);
        };
    } else {
        // The device ignores 0x0E, so the confirmation goes unanswered.
        rig.device0E = false;
    }
    rig.msg.answers = {MsgAnswer::Yes, MsgAnswer::Yes};
    rig.dlg->OKClick();
    QVERIFY(rig.closed());
    QCOMPARE(rig.result(), dialogs::kResultCancel);
    if (fault == QLatin1String("closed"))
        QVERIFY(rig.msg.lastText().startsWith(QStringLiteral("Резервная копия не сделана")));
    else
        QCOMPARE(rig.msg.lastText(), rig.port.StatusMessage(rig.serv.NUstr, status).text);
    // In every case the transfer is recorded as failed and module 4 (index 3) stays unsaved.
    QCOMPARE(rig.dlg->lastTransfer, dialogs::TFormPROG::Transfer::Failed);
    QCOMPARE(rig.db.BlokSaved[3], 0);
    if (frames == 0)
        QVERIFY(rig.line.framesOf(0x45).isEmpty());
    else
        QVERIFY(!rig.line.framesOf(0x0E).isEmpty());
}

// File mode: a tag that cannot be stored stops the close before any row is stored.
void TstProgClose::tagThatCannotBeStoredKeepsDialogOpen()
{
    ProgRig rig;
    rig.serv.RegimFile = 1;
    rig.setModule(1, 1, sameInputs());
    rig.open(1);
    const QByteArray before = blockBytes(rig.db, 0);
    // setText emits no textEdited, so only the close check sees these tags.
    rig.edit("Poz2")->setText(QStringLiteral("ok"));
    rig.edit("Poz3")->setText(QString::fromUtf8("T\xE2\x82\xB9")); // a rupee sign
    rig.dlg->OKClick();
    QVERIFY(!rig.closed());
    QCOMPARE(rig.msg.shown.size(), 1);
    QVERIFY(rig.msg.lastText().contains(QStringLiteral("Windows-1251")));
    // Row 2's storable tag "ok" is not stored either, since the block bytes are unchanged.
    QCOMPARE(blockBytes(rig.db, 0), before); // no tag of any row stored
}

QTEST_MAIN(TstProgClose)
#include "tst_progclose.moc"
