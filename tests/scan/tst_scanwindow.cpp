// The window "Поиск устройств" in the main window, on the scripted line: the scan lists what
// it finds as it goes, the number chosen with Enter or a double-click is selected and read,
// the polling timer is stopped, Stop is heard between two numbers, and found line settings
// reach the port dialog.

#include "Fixture.h"
#include "ScanWindow.h"

#include <QComboBox>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace zelt;
using namespace zelt::test;

class TestScanWindow : public QObject {
    Q_OBJECT
private slots:
    void menuItemScansAndReadsTheChosenDevice();
    void stopEndsTheScanBetweenTwoNumbers();
    void detectedSettingsAreAppliedOnConsent();
};

void TestScanWindow::menuItemScansAndReadsTheChosenDevice()
{
    Fixture f;
    f.device.number = 6;
    f.device.types = {1, 0, 3, 0, 0, 0, 0, 0};
    f.form->Port().SetPovt1(3);
    f.form->Timer1->start();
    QStringList rowsSeen;
    f.runner.steps.push_back([&](QDialog &d) {
        auto &w = static_cast<scan::ScanWindow &>(d);
        QVERIFY(!f.form->Timer1->isActive()); // no polling between the scan's requests
        w.StartClick();
        QVERIFY(w.Running());
        QVERIFY(w.Stop->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!w.Running(), 30000);
        QCOMPARE(w.Found->rowCount(), 1);
        for (int c = 0; c < 3; ++c)
            rowsSeen << w.Found->item(0, c)->text();
        QCOMPARE(w.Progress->value(), w.Progress->maximum());
        // Enter on the selected row chooses it.
        QTest::keyClick(w.Found, Qt::Key_Return);
    });
    QVERIFY(f.form->N2Port->actions().contains(f.form->AScan));
    QCOMPARE(f.form->AScan->text(), QStringLiteral("Поиск устройств"));
    f.form->AScan->trigger();

    QCOMPARE(f.runner.shown, QStringList{QStringLiteral("ScanWindow")});
    QCOMPARE(rowsSeen, (QStringList{QStringLiteral("6"), QStringLiteral("ZELT-3"), QStringLiteral("1 KORA-3  3 FENO-3")}));
    QCOMPARE(f.form->Serv().NUstr, 5);
    QCOMPARE(f.form->CBoxUstr->currentText(), QStringLiteral("6"));
    // The chosen device was read: its blocks were asked for after the scan.
    QCOMPARE(f.line.framesOf(0x44).size(), 1 + 2);
    QVERIFY(f.msg.shown.isEmpty());
    QCOMPARE(f.form->Port().GetPovt1(), 3);
    QCOMPARE(f.form->Port().GetAnswerTimeout(), 0);
}

void TestScanWindow::stopEndsTheScanBetweenTwoNumbers()
{
    Fixture f;
    f.runner.steps.push_back([&](QDialog &d) {
        auto &w = static_cast<scan::ScanWindow &>(d);
        // The engineer presses Stop while the third number is being asked.
        f.line.responder = [&](const QByteArray &req) {
            if (f.line.framesOf(0x11).size() == 3)
                QTimer::singleShot(0, w.Stop, [&w] { QTest::mouseClick(w.Stop, Qt::LeftButton); });
            return f.device.respond(req);
        };
        w.StartClick();
        QTRY_VERIFY_WITH_TIMEOUT(!w.Running(), 30000);
        const int asked = int(f.line.framesOf(0x11).size());
        QVERIFY2(asked >= 3 && asked <= 4, qPrintable(QString::number(asked)));
        QTest::qWait(50);
        QCOMPARE(int(f.line.framesOf(0x11).size()), asked);
        QVERIFY(w.Start->isEnabled());
        QVERIFY(!w.Stop->isEnabled());
        // Number 1 was found before the Stop; a double-click on it chooses it.
        QCOMPARE(w.Found->rowCount(), 1);
        QCOMPARE(f.line.framesOf(0x44).size(), 0);
        const QPoint at = w.Found->visualItemRect(w.Found->item(0, 1)).center();
        QTest::mouseClick(w.Found->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(w.Found->viewport(), Qt::LeftButton, {}, at);
        QCOMPARE(w.ChosenNumber(), 1);
    });
    f.form->ScanClick();
    QCOMPARE(f.form->Port().GetPovt1(), 5);
    QCOMPARE(f.form->Port().GetRetryPause(), 300);
    QVERIFY(f.line.framesOf(0x44).size() > 0); // device 1 was read
}

void TestScanWindow::detectedSettingsAreAppliedOnConsent()
{
    Fixture f;
    f.device.number = 2;
    f.line.responder = [&](const QByteArray &req) -> FakeReply {
        if (f.line.settings.baud != 57600 || f.line.settings.parity != link::LineParity::Odd)
            return FakeReply::silent();
        return f.device.respond(req);
    };
    f.msg.answers.push_back(link::MsgAnswer::Yes);
    f.runner.steps.push_back([&](QDialog &d) {
        auto &w = static_cast<scan::ScanWindow &>(d);
        w.DetectClick();
        QTRY_VERIFY_WITH_TIMEOUT(!w.Running(), 30000);
        QCOMPARE(w.Found->rowCount(), 1);
        d.reject();
    });
    f.form->ScanClick();
    QCOMPARE(f.msg.texts(), QStringList{QStringLiteral("Настройки линии: 57600 бит/с, четность нечет, стоповых бит 1.\n"
                                                       "Применить их?")});
    const link::TPortSettings &s = f.form->Port().PortSettings;
    QCOMPARE(s.Baud, QStringLiteral("57600"));
    QCOMPARE(s.Parity, QStringLiteral("O"));
    QCOMPARE(s.StopBits, QStringLiteral("1"));
    QVERIFY(f.form->Port().IsOpen());
    QCOMPARE(f.line.settings.baud, 57600);
    // The port dialog shows them next time.
    f.form->FormPort->FormShow();
    QCOMPARE(f.form->FormPort->Skor->currentText(), QStringLiteral("57600"));
    QCOMPARE(f.form->FormPort->ParityLetter(), QStringLiteral("O"));
    QCOMPARE(f.form->FormPort->StopBitsText(), QStringLiteral("1"));
}

QTEST_MAIN(TestScanWindow)
#include "tst_scanwindow.moc"
