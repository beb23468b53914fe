// The calibration window against a scripted device: the reads that open it, the coil
// commands of its buttons, what it shows, and how it fails.

#include "KalDevice.h"
#include "Obrport.h"
#include "Prog_kalibr.h"
#include "Prog_zelt.h"
#include "ScriptedProgram.h"
#include "ScriptedRunner.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace zelt;
using dialogs::TFormKalibr;
using link::MsgAnswer;
using test::FakeSerialLine;
using test::KalDevice;
using test::ScriptedRunner;

namespace {

// One device on a fake line, the program's shared objects, a programming dialog as the
// source of tags and units, and the calibration window.
struct Bench : test::ScriptedProgram {
    // Shows the window without a modal loop and runs the test's script inside exec; execs counts
    // how many openings actually reached exec.
    ScriptedRunner runner;
    KalDevice device;
    std::unique_ptr<dialogs::TFormPROG> prog;
    std::unique_ptr<TFormKalibr> form;

    // A module of `type` in slot `module` of device number 1.
    Bench(int type, int module)
    {
        // Each request is forwarded to the device at the moment it is sent, so fault flags or
        // onRequest set later inside a script take effect on the very next request.
        line.responder = [this](const QByteArray &request) { return device.answer(request); };
        // The same type goes to the fake device and to the program's module table, so the channels
        // the window asks for match what the device will answer; for example, only type 3 answers
        // the extra channel.
        device.types[module - 1] = type;
        db.TipModul[module - 1] = type;
        db.TipPribor = db::IdentifiedZelt;
        // The module the window works on; rowsByModuleType switches it between two openings of the
        // same form.
        db.NModProg = module;
        // With index 0 the frames carry address 1, the default address of KalDevice;
        // calibrateOneInput checks the first byte of every 0x05 frame for this.
        serv.NUstr = 0;
        // Open goes through this runner, so a test never blocks in a real dialog loop.
        ctx.runner = &runner;
        prog = std::make_unique<dialogs::TFormPROG>(ctx);
        form = std::make_unique<TFormKalibr>(ctx);
        // Gives every row a distinct tag POZ-1..POZ-6 and unit ед1..ед6 in the programming
        // dialog's controls, unsaved, so a wrong row or source shows up as a wrong text.
        for (int r = 1; r <= 6; ++r) {
            poz(r)->setText(QStringLiteral("POZ-%1").arg(r));
            setRazm(r, QStringLiteral("ед%1").arg(r));
        }
        typeLabel()->setText(QStringLiteral("Тип %1").arg(type));
    }
    ~Bench()
    {
        // The window goes first, then the programming dialog it reads its tags and units from.
        form.reset();
        prog.reset();
    }

    // The programming dialog's fields by their names.
    template <class W>
    W *progChild(const QString &name)
    {
        // Looks the control up by object name in the whole child tree; a missing name aborts the
        // run at once instead of handing a null pointer to the test.
        W *w = prog->findChild<W *>(name);
        if (!w)
            qFatal("no control %s in the programming dialog", qPrintable(name));
        return w;
    }
    QLineEdit *poz(int r) { return progChild<QLineEdit>(QStringLiteral("Poz%1").arg(r)); }
    QComboBox *razm(int r) { return progChild<QComboBox>(QStringLiteral("Razm%1").arg(r)); }
    QLabel *typeLabel() { return progChild<QLabel>(QStringLiteral("LabTMod")); }
    void setRazm(int r, const QString &unit)
    {
        // Selects the unit if the combo box already lists it, or else appends it and selects the
        // new last item; for example, "кПа" not yet listed becomes item count-1.
        QComboBox *box = razm(r);
        int i = box->findText(unit);
        if (i < 0) {
            box->addItem(unit);
            i = box->count() - 1;
        }
        box->setCurrentIndex(i);
    }

    void open(std::function<void(TFormKalibr &)> user = {})
    {
        // The script runs only if Open reaches the runner's exec; when the opening reads fail it
        // is never called.
        runner.user = std::move(user);
        form->Open(*prog);
    }

    template <class W>
    W *control(const QString &name) const
    {
        // May return null; label() turns that into "<missing name>" so a comparison fails with a
        // readable value instead of crashing.
        return form->findChild<W *>(name);
    }
    QString label(const QString &name) const
    {
        const auto *l = control<QLabel>(name);
        return l ? l->text() : QStringLiteral("<missing %1>").arg(name);
    }

    // Payloads of the requests of one function.
    QList<QByteArray> payloads(int func) const
    {
        // Collects, in send order, what test::payloadOf keeps of each frame of this function; for
        // 0x05 the tests compare four bytes: command, module and row, FF or 00, and 00.
        QList<QByteArray> out;
        for (const QByteArray &f : line.framesOf(func))
            out.append(test::payloadOf(f));
        return out;
    }

    QStringList enabledScaleButtons() const
    {
        // Lists the enabled scale buttons of rows 1..7, Min before Max within a row; an empty list
        // means none can be pressed.
        QStringList out;
        for (int r = 1; r <= 7; ++r) {
            if (form->minButton(r)->isEnabled())
                out << QStringLiteral("KalMin%1").arg(r);
            if (form->maxButton(r)->isEnabled())
                out << QStringLiteral("KalMax%1").arg(r);
        }
        return out;
    }
};

QByteArray bytes(std::initializer_list<int> b)
{
    return FakeSerialLine::bytes(b);
}

// Both scale questions, start and end, carry this caption.
const QString kQuestionCaption = QStringLiteral("Подтвердите готовность к калибровке шкалы");

} // namespace

class TestKalibr : public QObject {
    Q_OBJECT
private slots:
    void calibrateOneInput_data();
    void calibrateOneInput();
    void answeringNoSendsNoScaleCommand();
    void secondSpeedButtonSendsOnlyItsOnCommand();
    void closingWhileRow4IsHeldSwitchesItOff();
    void rowsByModuleType_data();
    void rowsByModuleType();
    void openingFailureIsShownAndDialogStaysClosed_data();
    void openingFailureIsShownAndDialogStaysClosed();
    void tagsAndUnitsAsTheProgrammingDialogShowsThem();
    void deviceTextsAreNeverMarkup();
    void periodicReadFailures_data();
    void periodicReadFailures();
    void failedModeCommands();
    void failedScaleCommandIsShownWhileTheTimerRuns();
    void timerTickDuringAnExchangeIsSkipped();
};

void TestKalibr::calibrateOneInput_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("module");
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<QByteArray>>("reads");
    QTest::addColumn<int>("low");

    // The low byte packs the module in the high nibble and the row in the low one: module 2 input
    // 3 gives 0x23. The opening read asks for the module's six channels from (module-1)*6, so
    // module 2 gives {6, 6}.
    QTest::newRow("LUMA module 2 input 3") << 2 << 2 << 3 << QList<QByteArray>{bytes({6, 6})} << 0x23;
    QTest::newRow("KORA module 1 input 6") << 1 << 1 << 6 << QList<QByteArray>{bytes({0, 6})} << 0x16;
    // A FENO module also reads its extra channel, 0x80 + module - 1 with a count of 1: module 8
    // gives {135, 1} after {42, 6}.
    QTest::newRow("FENO module 8 row 7") << 3 << 8 << 7 << QList<QByteArray>{bytes({42, 6}), bytes({135, 1})} << 0x87;
}

// Mode on, the letter "к" on the next read, Min and Max after Yes, mode off on closing.
void TestKalibr::calibrateOneInput()
{
    QFETCH(int, type);
    QFETCH(int, module);
    QFETCH(int, row);
    QFETCH(QList<QByteArray>, reads);
    QFETCH(int, low);

    Bench b(type, module);
    QString letterInMode, valueInMode;
    QStringList scaleButtonsInMode;
    b.open([&](TFormKalibr &f) {
        // Opening read, then FormShow's read.
        QCOMPARE(b.payloads(0x47), reads + reads);
        f.speedButton(row)->click();
        // Pressing a row's button sends only the mode-on command for that row and holds the row.
        QCOMPARE(b.payloads(0x05), QList<QByteArray>{bytes({0x10, low, 0xFF, 0x00})});
        QCOMPARE(b.db.KalHoldN, row);
        scaleButtonsInMode = b.enabledScaleButtons();
        // Calls the timer handler directly instead of waiting out the interval; the device now has
        // bit 5 set in that input's state byte, so the window marks the row with the letter "к".
        f.Timer1Timer();
        letterInMode = b.label(QStringLiteral("AV%1M1").arg(row));
        valueInMode = b.label(QStringLiteral("V%1M1").arg(row));

        // Answers are taken in order, one for the start-of-scale question and one for the
        // end-of-scale question.
        b.msg.answers = {MsgAnswer::Yes, MsgAnswer::Yes};
        f.minButton(row)->click();
        f.maxButton(row)->click();
    });

    QCOMPARE(scaleButtonsInMode, (QStringList{QStringLiteral("KalMin%1").arg(row), QStringLiteral("KalMax%1").arg(row)}));
    QCOMPARE(letterInMode, QStringLiteral("к"));
    QVERIFY(!valueInMode.trimmed().isEmpty());
    // Mode on (0x10, FF), start of scale (0x11), end of scale (0x12), then mode off (0x10, 00)
    // when the window closes.
    const QList<QByteArray> expected{bytes({0x10, low, 0xFF, 0x00}), bytes({0x11, low, 0xFF, 0x00}),
                                     bytes({0x12, low, 0xFF, 0x00}), bytes({0x10, low, 0x00, 0x00})};
    QCOMPARE(b.payloads(0x05), expected);
    for (const QByteArray &f : b.line.framesOf(0x05))
        QCOMPARE(quint8(f.at(0)), quint8(1)); // device number 1

    // Two questions while the window is up and one final message after it closes.
    QCOMPARE(b.msg.shown.size(), 3);
    const link::Message &minQuestion = b.msg.shown.at(0);
    QCOMPARE(minQuestion.text, QStringLiteral("Внимание! Сейчас будет произведена калибровка\nначала шкалы измерения \n"
                                              "Убедитесь, подан ли на вход сигнал,\nсоответствующий началу шкалы?"));
    QCOMPARE(minQuestion.caption, kQuestionCaption);
    QCOMPARE(minQuestion.icon, link::MsgIcon::Question);
    QCOMPARE(minQuestion.buttons, link::MsgButtons::YesNo);
    QCOMPARE(b.msg.shown.at(1).text, QStringLiteral("Внимание! Сейчас будет произведена калибровка\nконца шкалы измерения \n"
                                                    "Убедитесь, подан ли на вход сигнал,\nсоответствующий концу шкалы?"));
    QCOMPARE(b.msg.shown.at(1).caption, kQuestionCaption);
    QCOMPARE(b.msg.shown.at(2).text, QStringLiteral("калибровка закончена"));
    QCOMPARE(b.msg.shown.at(2).caption, QStringLiteral("Подтверждение"));
    QCOMPARE(b.msg.shown.at(2).icon, link::MsgIcon::Information);
    QCOMPARE(b.db.KalHoldN, 0);
    QVERIFY(b.enabledScaleButtons().isEmpty());
}

void TestKalibr::answeringNoSendsNoScaleCommand()
{
    Bench b(2, 2);
    b.open([&](TFormKalibr &f) {
        f.speedButton(3)->click();
        b.msg.answers = {MsgAnswer::No, MsgAnswer::No};
        f.minButton(3)->click();
        f.maxButton(3)->click();
    });
    // Only the mode on and off commands go out; answering No to both questions sends neither 0x11
    // nor 0x12.
    QCOMPARE(b.payloads(0x05), (QList<QByteArray>{bytes({0x10, 0x23, 0xFF, 0x00}), bytes({0x10, 0x23, 0x00, 0x00})}));
    // A stray Enter on the question must not overwrite a scale.
    QCOMPARE(b.msg.shown.at(0).defaultAnswer, MsgAnswer::No);
}

void TestKalibr::secondSpeedButtonSendsOnlyItsOnCommand()
{
    Bench b(2, 2);
    b.open([&](TFormKalibr &f) {
        f.speedButton(1)->click();
        f.speedButton(2)->click();
        // Taking over row 2 sends no off command for row 1; the window only moves the checked
        // state and the enabled scale buttons to row 2.
        QCOMPARE(b.payloads(0x05), (QList<QByteArray>{bytes({0x10, 0x21, 0xFF, 0x00}), bytes({0x10, 0x22, 0xFF, 0x00})}));
        QVERIFY(!f.speedButton(1)->isChecked());
        QVERIFY(f.speedButton(2)->isChecked());
        QCOMPARE(b.db.KalHoldN, 2);
        QCOMPARE(b.enabledScaleButtons(), (QStringList{"KalMin2", "KalMax2"}));

        // Releasing the held row switches it off and closes every scale button.
        f.speedButton(2)->click();
        QCOMPARE(b.payloads(0x05).last(), bytes({0x10, 0x22, 0x00, 0x00}));
        QCOMPARE(b.db.KalHoldN, 0);
        QVERIFY(b.enabledScaleButtons().isEmpty());
    });
    // Two on commands and one off, with nothing held when the window closes.
    QCOMPARE(b.payloads(0x05).size(), 3); // nothing held at closing: no further command
}

void TestKalibr::closingWhileRow4IsHeldSwitchesItOff()
{
    // A type 4 module in slot 5: row 4 gives the low byte 0x54.
    Bench b(4, 5);
    b.open([&](TFormKalibr &f) {
        QVERIFY(f.timer()->isActive());
        f.speedButton(4)->click();
        QCOMPARE(b.enabledScaleButtons(), (QStringList{"KalMin4", "KalMax4"}));
        // The window hides itself, so the runner finds it invisible and does not call done on it
        // again.
        QTest::keyClick(&f, Qt::Key_Escape); // the engineer closes the window
        QVERIFY(!f.isVisible());
        QCOMPARE(b.msg.shown.size(), 0); // the final message comes after the dialog
    });
    QCOMPARE(b.payloads(0x05), (QList<QByteArray>{bytes({0x10, 0x54, 0xFF, 0x00}), bytes({0x10, 0x54, 0x00, 0x00})}));
    QVERIFY(b.enabledScaleButtons().isEmpty());
    QVERIFY(!b.form->speedButton(4)->isChecked());
    QCOMPARE(b.db.KalHoldN, 0);
    QVERIFY(!b.form->timer()->isActive());
    // Closing leaves the same state as stopping the timer with Button1 in periodicReadFailures:
    // one error report counted and Label1 hidden.
    QCOMPARE(b.form->KalErrReports, 1);
    QVERIFY(b.control<QLabel>("Label1")->isHidden());
    QCOMPARE(b.msg.texts(), QStringList{"калибровка закончена"});

    // The next opening starts with the timer and no held row.
    b.open([&](TFormKalibr &f) {
        QVERIFY(f.timer()->isActive());
        QCOMPARE(f.timer()->interval(), 3000);
        QCOMPARE(f.KalErrReports, 0);
        QVERIFY(!b.control<QLabel>("Label1")->isHidden());
        QVERIFY(!f.speedButton(4)->isChecked());
        QVERIFY(b.enabledScaleButtons().isEmpty());
    });
    // The second opening sends no coil command at all.
    QCOMPARE(b.payloads(0x05).size(), 2);
}

void TestKalibr::rowsByModuleType_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("row7");
    // Only the FENO type, 3, has a seventh row.
    QTest::newRow("KORA") << 1 << false;
    QTest::newRow("LUMA") << 2 << false;
    QTest::newRow("FENO") << 3 << true;
    QTest::newRow("PIRA") << 4 << false;
}

void TestKalibr::rowsByModuleType()
{
    QFETCH(int, type);
    QFETCH(bool, row7);
    Bench b(type, 3);
    // The dialog is reused: a FENO module shown before must leave nothing behind.
    b.device.types[0] = 3;
    b.db.TipModul[0] = 3;
    b.db.NModProg = 1;
    b.open();
    b.db.NModProg = 3;

    QStringList row7Shown, row7Hidden, rows1to6Hidden;
    b.open([&](TFormKalibr &) {
        // Six label prefixes over seven rows; row 7 has six labels plus its three buttons, which
        // gives the nine widgets counted below.
        for (const char *c : {"Vh", "KV", "V", "RV", "NV", "AV"}) {
            for (int r = 1; r <= 7; ++r) {
                auto *w = b.control<QWidget>(QStringLiteral("%1%2M1").arg(QLatin1String(c)).arg(r));
                QVERIFY(w);
                if (r < 7 && w->isHidden())
                    rows1to6Hidden << w->objectName();
                if (r == 7)
                    (w->isHidden() ? row7Hidden : row7Shown) << w->objectName();
            }
        }
        for (const char *c : {"SpBut7", "KalMin7", "KalMax7"})
            (b.control<QWidget>(QLatin1String(c))->isHidden() ? row7Hidden : row7Shown) << QLatin1String(c);
    });
    QVERIFY(rows1to6Hidden.isEmpty());
    QCOMPARE(row7Shown.size(), row7 ? 9 : 0);
    QCOMPARE(row7Hidden.size(), row7 ? 0 : 9);
    // The row 7 input caption and the row 1 caption are set whether or not the row is shown.
    QCOMPARE(b.label("Vh7M1"), QStringLiteral("Тхс"));
    QCOMPARE(b.label("Vh1M1"), QStringLiteral("Вход 1"));
    if (row7) {
        QCOMPARE(b.label("KV7M1"), QStringLiteral("TXC"));
        QCOMPARE(b.label("RV7M1"), QStringLiteral("град.C"));
        // The device's extra value for slot 3 is " 22.4 C", seven characters; the device pads it
        // to eight with a space, and the window shows the seven.
        QCOMPARE(b.label("V7M1"), QStringLiteral(" 22.4 C")); // seven characters of the extra channel
    }
}

void TestKalibr::openingFailureIsShownAndDialogStaysClosed_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("silentModule");
    QTest::addColumn<bool>("silentExtra");
    QTest::addColumn<int>("status");
    // In both cases the window must not reach exec and shows the port's message for the status
    // instead.
    QTest::newRow("module read unanswered") << 2 << true << false << int(link::Status::NoAnswer);
    QTest::newRow("FENO extra channel unanswered") << 3 << false << true << int(link::Status::NoAnswer);
}

void TestKalibr::openingFailureIsShownAndDialogStaysClosed()
{
    QFETCH(int, type);
    QFETCH(bool, silentModule);
    QFETCH(bool, silentExtra);
    QFETCH(int, status);
    Bench b(type, 2);
    b.device.silentModuleReads = silentModule;
    b.device.silentExtraReads = silentExtra;
    b.open();
    QCOMPARE(b.runner.execs, 0);
    QCOMPARE(b.msg.texts(), QStringList{b.port.StatusMessage(0, status).text});
    QCOMPARE(b.msg.shown.at(0).caption, b.port.StatusMessage(0, status).caption);
    QVERIFY(!b.form->timer()->isActive());
    // A failed opening sends no mode command.
    QVERIFY(b.line.framesOf(0x05).isEmpty());
}

void TestKalibr::tagsAndUnitsAsTheProgrammingDialogShowsThem()
{
    // Tags, units and the type line are taken from the programming dialog's controls as they
    // stand, not from stored data.
    Bench b(1, 4);
    // Edits that the programming dialog has not stored.
    b.poz(1)->setText(QStringLiteral("FT-101"));
    b.setRazm(1, QStringLiteral("кПа"));
    b.setRazm(6, QStringLiteral("атм"));
    b.typeLabel()->setText(QStringLiteral("Тип 1 KORA-3  100001.001  ПО.V3  0x5E1F0A21"));

    QStringList before, after;
    b.open([&](TFormKalibr &f) {
        // Row 6 has a new unit but keeps the tag from the constructor, POZ-6.
        before << b.label("KV1M1") << b.label("RV1M1") << b.label("KV6M1") << b.label("RV6M1") << b.label("TipMod");
        b.poz(2)->setText(QStringLiteral("PT-7"));
        // A timer tick takes the tags again, so an edit made while the window is up shows on the
        // next tick.
        f.Timer1Timer();
        after << b.label("KV2M1");
    });
    QCOMPARE(before, (QStringList{"FT-101", "кПа", "POZ-6", "атм", "Тип 1 KORA-3  100001.001  ПО.V3  0x5E1F0A21"}));
    QCOMPARE(after, QStringList{"PT-7"});
    // Showing the edits stored nothing in the database.
    QCOMPARE(b.db.GetPoz(3, 0).trimmed(), QString()); // nothing was stored
}

// Tags, units and the type line come from the device or a file: shown as they are, in the
// calibration window and in the programming dialog alike.
void TestKalibr::deviceTextsAreNeverMarkup()
{
    Bench b(1, 4);
    // Each text would render differently as rich text, so comparing the shown text and the text
    // format proves it is shown as given.
    b.poz(1)->setText(QStringLiteral("<s>X</s>"));
    b.setRazm(1, QStringLiteral("<b>u"));
    b.typeLabel()->setText(QStringLiteral("<h1>BIG"));
    QVERIFY(b.typeLabel()->textFormat() == Qt::PlainText);
    QStringList seen;
    b.open([&](TFormKalibr &) {
        for (const char *name : {"KV1M1", "RV1M1", "TipMod"}) {
            const auto *l = b.control<QLabel>(QLatin1String(name));
            QVERIFY(l);
            seen << l->text();
            QVERIFY2(l->textFormat() == Qt::PlainText, name);
        }
    });
    QCOMPARE(seen, (QStringList{"<s>X</s>", "<b>u", "<h1>BIG"}));
}

void TestKalibr::periodicReadFailures_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("extraFails");
    QTest::addColumn<bool>("timerRunning");
    QTest::addColumn<bool>("shown");
    // A failed module read while the timer runs shows no message; with the timer stopped it does;
    // a failed FENO extra channel read is shown even while the timer runs.
    QTest::newRow("module read, timer running") << 2 << false << true << false;
    QTest::newRow("module read, timer stopped") << 2 << false << false << true;
    QTest::newRow("FENO extra channel, timer running") << 3 << true << true << true;
}

void TestKalibr::periodicReadFailures()
{
    QFETCH(int, type);
    QFETCH(bool, extraFails);
    QFETCH(bool, timerRunning);
    QFETCH(bool, shown);
    Bench b(type, 6);
    b.open([&](TFormKalibr &f) {
        if (!timerRunning) {
            // Button1 stops the timer and hides Label1.
            b.control<QPushButton>("Button1")->click();
            QVERIFY(!f.timer()->isActive());
            QCOMPARE(f.KalErrReports, 1);
            QVERIFY(b.control<QLabel>("Label1")->isHidden());
        }
        (extraFails ? b.device.silentExtraReads : b.device.silentModuleReads) = true;
        // Reads at once, without waiting for a tick.
        f.InClick();
        QCOMPARE(b.msg.shown.size(), shown ? 1 : 0);
        if (shown)
            QCOMPARE(b.msg.lastText(), b.port.StatusMessage(0, link::Status::NoAnswer).text);
    });
}

void TestKalibr::failedModeCommands()
{
    Bench b(2, 1);
    // With coilException set, the device answers every 0x05 request with exception 4, and this is
    // the port's text for it.
    const QString refused = b.port.StatusMessage(0, 4).text;
    b.open([&](TFormKalibr &f) {
        // Switching on fails: the button goes back up, nothing else changes.
        b.device.coilException = 4;
        f.speedButton(3)->click();
        QCOMPARE(b.msg.texts(), QStringList{refused});
        QVERIFY(!f.speedButton(3)->isChecked());
        QCOMPARE(b.db.KalHoldN, 0);
        QVERIFY(b.enabledScaleButtons().isEmpty());

        // With row 1 held, a refused row 3 leaves row 1 held and shown as held.
        b.device.coilException = 0;
        f.speedButton(1)->click();
        b.device.coilException = 4;
        f.speedButton(3)->click();
        QCOMPARE(b.msg.texts().size(), 2);
        QVERIFY(f.speedButton(1)->isChecked());
        QVERIFY(!f.speedButton(3)->isChecked());
        QCOMPARE(b.db.KalHoldN, 1);
        QCOMPARE(b.enabledScaleButtons(), (QStringList{"KalMin1", "KalMax1"}));

        // Switching off fails: shown, the button stays up, no row is held any more.
        f.speedButton(1)->click();
        QCOMPARE(b.msg.texts().size(), 3);
        QVERIFY(!f.speedButton(1)->isChecked());
        QCOMPARE(b.db.KalHoldN, 0);
        QVERIFY(b.enabledScaleButtons().isEmpty());
    });
    // On for row 3 (refused), on for row 1, on for row 3 (refused), then off for row 1 (refused
    // too, since the exception is still set).
    QCOMPARE(b.payloads(0x05), (QList<QByteArray>{bytes({0x10, 0x13, 0xFF, 0x00}), bytes({0x10, 0x11, 0xFF, 0x00}),
                                                  bytes({0x10, 0x13, 0xFF, 0x00}), bytes({0x10, 0x11, 0x00, 0x00})}));
}

void TestKalibr::failedScaleCommandIsShownWhileTheTimerRuns()
{
    Bench b(4, 2);
    // Only the 0x11 and 0x12 commands are refused; mode on with 0x10 still succeeds.
    b.device.scaleException = 3; // the scale would become empty
    b.open([&](TFormKalibr &f) {
        f.speedButton(2)->click();
        QVERIFY(f.timer()->isActive());
        b.msg.answers = {MsgAnswer::Yes};
        f.maxButton(2)->click();
    });
    // The first message is the Yes/No question, so the refusal is the second.
    QCOMPARE(b.msg.texts().mid(1, 1), QStringList{b.port.StatusMessage(0, 3).text});
}

void TestKalibr::timerTickDuringAnExchangeIsSkipped()
{
    // A FENO module in slot 1: each tick reads the module and its extra channel, two 0x47 frames.
    Bench b(3, 1);
    int ticksInside = 0;
    b.open([&](TFormKalibr &f) {
        const qsizetype reads = b.line.framesOf(0x47).size();
        // Fires while the mode command is on the wire and the port is busy; a tick called then
        // must not start a read of its own.
        b.device.onRequest = [&](const QByteArray &request) {
            if (quint8(request.at(1)) == 0x05) {
                ++ticksInside;
                QVERIFY(b.port.IsBusy());
                f.Timer1Timer();
            }
        };
        f.speedButton(5)->click();
        b.device.onRequest = {};
        // No read was added, so the tick during the exchange did nothing.
        QCOMPARE(b.line.framesOf(0x47).size(), reads);
        f.Timer1Timer(); // outside an exchange the tick reads again (module and extra channel)
        QCOMPARE(b.line.framesOf(0x47).size(), reads + 2);
    });
    // Exactly one 0x05 request went out during the button press.
    QCOMPARE(ticksInside, 1);
}

// A full application object, since the window and the programming dialog are widgets.
QTEST_MAIN(TestKalibr)
#include "tst_kalibr.moc"
