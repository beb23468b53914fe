// The COM port setup dialog and the exchange settings dialog: the port closed while the
// dialog is open, the refused combination, the list, the settings applied on OK.

#include "Fixture.h"
#include "FormPort.h"
#include "Obrnastr.h"
#include "SystemPortList.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace zelt;
using namespace zelt::test;
using link::MsgAnswer;

namespace {

// A runner step: choose the format in the port dialog and press OK.
std::function<void(QDialog &)> choose(int skor, int parit, int stbit, const QString &typedPort = {})
{
    // The captures are by value, because the returned step runs later, when the runner opens the
    // dialog.
    return [=](QDialog &d) {
        auto &p = static_cast<dialogs::TFormPort &>(d);
        p.Skor->setCurrentIndex(skor);
        p.Parit->setCurrentIndex(parit);
        p.StBit->setCurrentIndex(stbit);
        if (!typedPort.isEmpty())
            p.CBoxPort->setEditText(typedPort);
        // Clicking OK goes through the dialog's own button handling, the same way as a user's
        // click.
        p.OK->click();
    };
}

} // namespace

class TstPortDialogs : public QObject {
    Q_OBJECT
private slots:
    void confirmOpensChosenPort_data();
    void confirmOpensChosenPort();
    void evenParityWithTwoStopBitsRefused();
    void cancelReopensPortThatWasOpen();
    void listRefreshedFirstPreselectedPathTyped();
    void serialServerNameSaysTheServerSetsTheSpeed();
    void noPortOrFailingPort();
    void typedPathThatDoesNotOpenIsRefused();
    void exchangeSettingsUpDownLimits();
    void exchangeSettingsCancelledKeepOldValues();
    void exchangeSettingsApplyEvenIfPortDialogCancelled();
    void phantomLegacyPortsLeftOut_data();
    void phantomLegacyPortsLeftOut();
};

void TstPortDialogs::confirmOpensChosenPort_data()
{
    QTest::addColumn<int>("skor");
    QTest::addColumn<int>("parit");
    QTest::addColumn<int>("stbit");
    QTest::addColumn<QString>("baud");
    QTest::addColumn<QString>("parity");
    QTest::addColumn<QString>("stop");
    QTest::addColumn<int>("lineParity");
    // The rows show how list positions map to values. For Skor, 0, 1, 2 and 3 give 9600, 19200,
    // 57600 and 115200. For Parit, 0, 1 and 2 give N, O and E. For StBit, 0 and 1 give 1 and 2
    // stop bits.
    QTest::newRow("defaults") << 0 << 0 << 1 << "9600" << "N" << "2" << int(link::LineParity::None);
    QTest::newRow("even, 1 stop") << 1 << 2 << 0 << "19200" << "E" << "1" << int(link::LineParity::Even);
    QTest::newRow("odd, 2 stop") << 3 << 1 << 1 << "115200" << "O" << "2" << int(link::LineParity::Odd);
    QTest::newRow("none, 1 stop") << 2 << 0 << 0 << "57600" << "N" << "1" << int(link::LineParity::None);
}

void TstPortDialogs::confirmOpensChosenPort()
{
    QFETCH(int, skor);
    QFETCH(int, parit);
    QFETCH(int, stbit);
    QFETCH(QString, baud);
    QFETCH(QString, parity);
    QFETCH(QString, stop);
    QFETCH(int, lineParity);
    // Fixture(false) starts with the port closed; the plain Fixture used elsewhere opens it.
    Fixture f(false);
    f.ports = {QStringLiteral("ttyUSB3")};
    f.runner.steps.push_back(choose(skor, parit, stbit));
    f.form->PortClick();
    const link::TPortSettings &s = f.form->Port().PortSettings;
    QCOMPARE(s.Baud, baud);
    QCOMPARE(s.Parity, parity);
    QCOMPARE(s.StopBits, stop);
    QCOMPARE(s.PortName, QStringLiteral("ttyUSB3"));
    QVERIFY(f.form->Port().IsOpen());
    // Both the stored settings and the values handed to the fake line are checked, so a mistake in
    // either conversion shows up.
    QCOMPARE(f.line.settings.portName, QStringLiteral("ttyUSB3"));
    QCOMPARE(f.line.settings.baud, baud.toInt());
    QCOMPARE(int(f.line.settings.parity), lineParity);
    QCOMPARE(f.line.settings.stopBits, stop.toInt());
    QVERIFY(f.msg.shown.isEmpty());
    // The selections are kept for the next opening.
    f.form->FormPort->FormShow();
    QCOMPARE(f.form->FormPort->Skor->currentIndex(), skor);
    QCOMPARE(f.form->FormPort->Parit->currentIndex(), parit);
    QCOMPARE(f.form->FormPort->StBit->currentIndex(), stbit);
}

void TstPortDialogs::evenParityWithTwoStopBitsRefused()
{
    Fixture f; // the port is open
    const link::TPortSettings before = f.form->Port().PortSettings;
    // Position 1, 2, 1 is 19200, even parity and 2 stop bits; that is the combination the dialog
    // refuses.
    f.runner.steps.push_back(choose(1, 2, 1));
    f.msg.answers = {MsgAnswer::Cancel};
    f.form->PortClick();
    QCOMPARE(f.msg.texts(), QStringList{QStringLiteral("Ошибочные данные ")});
    QCOMPARE(f.msg.shown.first().buttons, link::MsgButtons::RetryCancel);
    QCOMPARE(f.msg.shown.first().caption, QStringLiteral("Ошибка"));
    QCOMPARE(f.msg.shown.first().icon, link::MsgIcon::Error);
    // The port stays closed and nothing was stored.
    QVERIFY(!f.form->Port().IsOpen());
    QCOMPARE(f.form->Port().PortSettings.Parity, before.Parity);
    QCOMPARE(f.form->Port().PortSettings.Baud, before.Baud);
    f.form->FormPort->FormShow();
    // The refused parity was not kept: the next opening shows position 0 again.
    QCOMPARE(f.form->FormPort->Parit->currentIndex(), 0);

    // Retry brings the dialog back; an accepted choice then opens the port.
    f.msg.clear();
    // The first choice is again even parity with 2 stop bits and is refused; Retry reopens the
    // dialog, and odd parity with 2 stop bits is then accepted.
    f.runner.steps.push_back(choose(0, 2, 1));
    f.runner.steps.push_back(choose(0, 1, 1));
    f.msg.answers = {MsgAnswer::Retry};
    f.form->PortClick();
    // runner.shown was not cleared after the first call: 1 opening there and 2 here make 3.
    QCOMPARE(f.runner.shown.count(QStringLiteral("FormPort")), 3);
    QCOMPARE(f.form->Port().PortSettings.Parity, QStringLiteral("O"));
    QVERIFY(f.form->Port().IsOpen());
}

void TstPortDialogs::cancelReopensPortThatWasOpen()
{
    Fixture f;
    const int opens = f.line.opens;
    bool closedWhileShown = false;
    f.runner.steps.push_back([&](QDialog &d) {
        // This reads the port's state while the dialog is open, to check that the port was closed
        // before the dialog was shown.
        closedWhileShown = !f.form->Port().IsOpen();
        static_cast<dialogs::TFormPort &>(d).Parit->setCurrentIndex(1); // changed, then cancelled
        d.reject();
    });
    f.form->PortClick();
    QVERIFY(closedWhileShown);
    QVERIFY(f.form->Port().IsOpen());
    // Cancel reopens the port exactly once, with the settings it had before the parity was changed
    // in the dialog.
    QCOMPARE(f.line.opens, opens + 1);
    QCOMPARE(f.line.settings.parity, link::LineParity::None); // unchanged settings

    // A port that was closed stays closed after Cancel.
    f.form->Port().ClosePort();
    f.form->PortClick();
    QVERIFY(!f.form->Port().IsOpen());
    // The open count is unchanged, so a port that was closed was not opened by Cancel.
    QCOMPARE(f.line.opens, opens + 1);
}

void TstPortDialogs::listRefreshedFirstPreselectedPathTyped()
{
    Fixture f(false);
    f.ports = {QStringLiteral("ttyS0"), QStringLiteral("ttyUSB0")};
    QStringList seen;
    f.runner.steps.push_back([&](QDialog &d) {
        auto &p = static_cast<dialogs::TFormPort &>(d);
        for (int i = 0; i < p.CBoxPort->count(); ++i)
            seen << p.CBoxPort->itemText(i);
        seen << QStringLiteral("selected:") + p.CBoxPort->currentText();
        d.reject();
    });
    f.form->PortClick();
    // The list is filled from f.ports when the dialog opens, in the same order, with the first
    // entry selected.
    QCOMPARE(seen, (QStringList{"ttyS0", "ttyUSB0", "selected:ttyS0"}));

    // Asked again at the next opening; a typed device path is what gets opened.
    f.ports = {QStringLiteral("ttyACM0")};
    f.runner.steps.push_back(choose(0, 0, 1, QStringLiteral("/dev/pts/77")));
    f.form->PortClick();
    // The list from the second call holds only ttyACM0, so the list is rebuilt at each opening,
    // not added to.
    QCOMPARE(f.form->FormPort->CBoxPort->itemText(0), QStringLiteral("ttyACM0"));
    QCOMPARE(f.form->FormPort->CBoxPort->count(), 1);
    QCOMPARE(f.form->Port().PortSettings.PortName, QStringLiteral("/dev/pts/77"));
    QCOMPARE(f.line.settings.portName, QStringLiteral("/dev/pts/77"));
}

void TstPortDialogs::serialServerNameSaysTheServerSetsTheSpeed()
{
    Fixture f(false);
    bool noteShown = false, speedEnabled = true;
    f.runner.steps.push_back([&](QDialog &d) {
        auto &p = static_cast<dialogs::TFormPort &>(d);
        QVERIFY(p.ServerNote->isHidden());
        p.CBoxPort->setEditText(QStringLiteral("tcp://10.0.0.7:4001"));
        noteShown = !p.ServerNote->isHidden();
        speedEnabled = p.Skor->isEnabled() || p.Parit->isEnabled() || p.StBit->isEnabled();
        // OKClick is called directly; with a server name the format lists are not used, and no
        // message is shown.
        p.OKClick();
    });
    f.form->PortClick();
    QVERIFY(noteShown);
    QVERIFY(!speedEnabled);
    QCOMPARE(f.form->Port().PortSettings.PortName, QStringLiteral("tcp://10.0.0.7:4001"));
    QCOMPARE(f.line.settings.portName, QStringLiteral("tcp://10.0.0.7:4001"));
    QVERIFY(f.msg.shown.isEmpty());
}

void TstPortDialogs::noPortOrFailingPort()
{
    Fixture f(false);
    // With no ports the name stays empty, so nothing is opened and only the "cannot open" message
    // appears.
    f.ports = {};
    f.runner.steps.push_back(choose(0, 0, 1));
    f.form->PortClick();
    QCOMPARE(f.form->Port().PortSettings.PortName, QString());
    QCOMPARE(f.line.opens, 0);
    QCOMPARE(f.msg.texts(), QStringList{QStringLiteral(" невозможно открыть последовательный порт ")});

    // A port that refuses to open: the link's message, then 132; the window is asked to
    // close once the command is over.
    f.msg.clear();
    f.form->show();
    // qWait(0) lets the events queued by show() run, and the clear after it drops their messages
    // before the failing port is tried.
    QTest::qWait(0);
    f.msg.clear();
    f.ports = {QStringLiteral("ttyUSB9")};
    f.line.openError = QStringLiteral("Permission denied");
    f.runner.steps.push_back(choose(0, 0, 1));
    f.form->PortClick();
    QCOMPARE(f.msg.texts(), (QStringList{QStringLiteral("COM-порт отключен. Проверьте оборудование, перезапустите программу."),
                                         QStringLiteral(" невозможно открыть последовательный порт ")}));
    // The form closes later, from the event loop, once the command is over; QTRY waits for it, and
    // the last box is the end-of-work message.
    QTRY_VERIFY(!f.form->isVisible());
    QCOMPARE(f.msg.lastText(), QStringLiteral("Работа закончена"));
}

// A typed path that does not open is a wrong entry, not a port that went away: refused in
// the dialog's own words, the program goes on; Retry lets the user type another.
void TstPortDialogs::typedPathThatDoesNotOpenIsRefused()
{
    Fixture f(false);
    f.form->show();
    QTest::qWait(0);
    f.msg.clear();
    f.ports = {QStringLiteral("ttyUSB0")};
    f.line.openError = QStringLiteral("No such file or directory");
    // Position 1 is 19200, which the check after Retry finds stored together with the second typed
    // path.
    f.runner.steps.push_back(choose(1, 0, 1, QStringLiteral("/dev/ttyUSB7")));
    f.runner.steps.push_back([&](QDialog &d) {
        // The open error is cleared before the second choice, so /dev/ttyUSB8 opens on the retry.
        f.line.openError.clear();
        choose(1, 0, 1, QStringLiteral("/dev/ttyUSB8"))(d);
    });
    f.msg.answers = {MsgAnswer::Retry};
    f.form->PortClick();
    QCOMPARE(f.msg.texts(), QStringList{QStringLiteral("Ошибочные данные ")});
    QCOMPARE(f.msg.shown.first().buttons, link::MsgButtons::RetryCancel);
    QCOMPARE(f.form->Port().PortSettings.PortName, QStringLiteral("/dev/ttyUSB8"));
    QCOMPARE(f.form->Port().PortSettings.Baud, QStringLiteral("19200"));
    QVERIFY(f.form->Port().IsOpen());

    // Cancel: the port stays closed, the settings stay, the window stays.
    f.msg.clear();
    f.line.openError = QStringLiteral("Permission denied");
    f.runner.steps.push_back(choose(0, 1, 0, QStringLiteral("/dev/ttyS3")));
    f.msg.answers = {MsgAnswer::Cancel};
    f.form->PortClick();
    QCOMPARE(f.msg.texts(), QStringList{QStringLiteral("Ошибочные данные ")});
    // After Cancel the settings from the last successful open stay, and the port stays closed.
    QCOMPARE(f.form->Port().PortSettings.PortName, QStringLiteral("/dev/ttyUSB8"));
    QVERIFY(!f.form->Port().IsOpen());
    // The short wait gives a deferred close time to happen; the window stays visible and no close
    // is pending, unlike with a port from the list.
    QTest::qWait(50);
    QVERIFY(f.form->isVisible());
    QVERIFY(!f.form->ClosePending());
}

void TstPortDialogs::exchangeSettingsUpDownLimits()
{
    Fixture f;
    dialogs::TFormNastr &n = *f.form->FormNastr;
    QCOMPARE(n.Edit1->text(), QStringLiteral("25"));
    QVERIFY(n.Edit1->isReadOnly());
    // The value is kept within 1 to 100. For example, 2 with three presses of Down gives 1, and 99
    // with two presses of Up gives 100.
    n.SetUpDownPosition(2);
    n.UpDown1Down->click();
    n.UpDown1Down->click();
    n.UpDown1Down->click();
    QCOMPARE(n.Edit1->text(), QStringLiteral("1"));
    n.SetUpDownPosition(99);
    n.UpDown1Up->click();
    n.UpDown1Up->click();
    QCOMPARE(n.Edit1->text(), QStringLiteral("100"));
    // The arrow keys in the field step it as the buttons do, within the same limits.
    QTest::keyClick(n.Edit1, Qt::Key_Up);
    QCOMPARE(n.Edit1->text(), QStringLiteral("100"));
    QTest::keyClick(n.Edit1, Qt::Key_Down);
    QTest::keyClick(n.Edit1, Qt::Key_Down);
    QCOMPARE(n.Edit1->text(), QStringLiteral("98"));
    QCOMPARE(n.UpDownPosition(), 98);
    n.SetUpDownPosition(1);
    QTest::keyClick(n.Edit1, Qt::Key_Down);
    QCOMPARE(n.Edit1->text(), QStringLiteral("1"));
    QTest::keyClick(n.Edit1, Qt::Key_Up);
    QCOMPARE(n.Edit1->text(), QStringLiteral("2"));
    // The repeat and interval lists are hidden but keep 5, 10 and 3000; pressing OK applies those
    // values to the port.
    QVERIFY(n.CBoxPovt1->isHidden() && n.CBoxPovt2->isHidden() && n.Interval_T->isHidden());
    QCOMPARE(n.CBoxPovt1->currentText(), QStringLiteral("5"));
    QCOMPARE(n.CBoxPovt2->currentText(), QStringLiteral("10"));
    QCOMPARE(n.Interval_T->currentText(), QStringLiteral("3000"));
}

void TstPortDialogs::exchangeSettingsCancelledKeepOldValues()
{
    Fixture f;
    f.runner.steps.push_back([&](QDialog &d) {
        // The port dialog's Button1 opens the exchange settings dialog, which runs inside this
        // step and uses the next runner step; only then is the port dialog rejected.
        static_cast<dialogs::TFormPort &>(d).Button1->click(); // opens the exchange settings
        d.reject();
    });
    f.runner.steps.push_back([&](QDialog &d) {
        auto &n = static_cast<dialogs::TFormNastr &>(d);
        n.SetUpDownPosition(40);
        d.reject(); // closed without OK
    });
    f.form->PortClick();
    QCOMPARE(f.runner.shown, (QStringList{"FormPort", "FormNastr"}));
    QCOMPARE(f.form->FormNastr->Edit1->text(), QStringLiteral("25"));
    // Closing without OK changes neither the field nor the port's delay, both still 25.
    QCOMPARE(f.form->Port().GetTxDelay(), 25);
}

void TstPortDialogs::exchangeSettingsApplyEvenIfPortDialogCancelled()
{
    Fixture f;
    // Setting both repeat counts to 1 lets the checks below show that OK wrote back 5 and 10 from
    // the hidden lists.
    f.form->Port().SetPovt1(1);
    f.form->Port().SetPovt2(1);
    f.runner.steps.push_back([&](QDialog &d) {
        static_cast<dialogs::TFormPort &>(d).Button1->click();
        d.reject(); // the port dialog is cancelled
    });
    f.runner.steps.push_back([&](QDialog &d) {
        auto &n = static_cast<dialogs::TFormNastr &>(d);
        // The value starts at 25, and fifteen presses of Up make it 40.
        for (int i = 0; i < 15; ++i)
            n.UpDown1Up->click();
        n.OK->click();
    });
    f.form->PortClick();
    // The values were applied when OK was pressed in the settings dialog, even though the port
    // dialog around it was cancelled.
    QCOMPARE(f.form->Port().GetTxDelay(), 40);
    QCOMPARE(f.form->Port().GetPovt1(), 5);
    QCOMPARE(f.form->Port().GetPovt2(), 10);
    // The next exchange waits the new delay before it writes.
    f.form->Port().OpenPort();
    const qint64 before = f.clock.slept;
    link::ReplyBuffer reply{};
    f.form->Port().Exchange(0, 0x11, {}, reply);
    // The fake clock records the write time: the write happens at least 40 after the time taken
    // before the exchange, so the new delay is waited first.
    QVERIFY(f.line.writtenAt.last() - before >= 40);
    QCOMPARE(f.form->FormNastr->Edit1->text(), QStringLiteral("40"));
}

void TstPortDialogs::phantomLegacyPortsLeftOut_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("identity");
    QTest::addColumn<int>("uart");
    QTest::addColumn<bool>("kept");
    QTest::newRow("USB adapter") << "ttyUSB0" << true << -1 << true;
    QTest::newRow("CDC device") << "ttyACM0" << false << -1 << true;
    // The rows show that only a ttyS name with no identity and UART type 0 is left out. A type of
    // -1 or any identity keeps it, and a name like ttySAC0 is kept even with type 0.
    QTest::newRow("phantom ttyS") << "ttyS5" << false << 0 << false;
    QTest::newRow("real 16550A") << "ttyS0" << false << 4 << true;
    QTest::newRow("ttyS, type unknown") << "ttyS1" << false << -1 << true;
    QTest::newRow("ttyS with identity") << "ttyS2" << true << 0 << true;
    QTest::newRow("not legacy: ttySAC0") << "ttySAC0" << false << 0 << true;
}

void TstPortDialogs::phantomLegacyPortsLeftOut()
{
    QFETCH(QString, name);
    QFETCH(bool, identity);
    QFETCH(int, uart);
    QFETCH(bool, kept);
    QCOMPARE(link::KeepPort(name, identity, uart), kept);
}

QTEST_MAIN(TstPortDialogs)
#include "tst_portdialogs.moc"
