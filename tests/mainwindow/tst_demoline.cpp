// The program's real pieces (QSerialLine, RealClock) against the demo line of zelt-sim on
// a pseudo-terminal, as `zelt-service --demo` runs them: device 1 with its own unit list,
// device 3 foreign, device 4 with modules in slots 5..8 only.

#include "DemoLine.h"
#include "Fixture.h"
#include "QSerialLine.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace zelt;
using namespace zelt::test;

class TstDemoLine : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void readDevices_data();
    void readDevices();
    void windowPaintsWhileReading();

private:
    ui::DemoLine demo_;
    std::unique_ptr<link::QSerialLine> line_;
    link::RealClock clock_;
    RecordingMessenger msg_;
    ScriptedRunner runner_;
    NoFileDialogs files_;
    QTemporaryDir config_;
    std::unique_ptr<ui::TForm1> form_;
};

void TstDemoLine::initTestCase()
{
    QString why;
    QVERIFY2(demo_.Start(&why), qPrintable(why));
    QVERIFY(demo_.PortPath().startsWith(QStringLiteral("/dev/")));
    line_ = std::make_unique<link::QSerialLine>();
    const QString port = demo_.PortPath();
    form_ = std::make_unique<ui::TForm1>(*line_, clock_, msg_, files_, runner_, config_.path(),
                                         [port] { return QStringList{port, QStringLiteral("ttyS0")}; });
    // Through the port dialog, as the user does it: the demo port is first and preselected.
    runner_.steps.push_back([](QDialog &d) { d.findChild<QPushButton *>(QStringLiteral("OK"))->click(); });
    form_->PortClick();
    QCOMPARE(form_->Port().PortSettings.PortName, port);
    QVERIFY(form_->Port().IsOpen());
}

void TstDemoLine::cleanupTestCase()
{
    form_.reset();
    line_.reset();
    demo_.Stop();
    QVERIFY(demo_.PortPath().isEmpty());
}

void TstDemoLine::readDevices_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("unitEditor");
    QTest::newRow("1") << 1 << "" << "KV1M1" << "PT-101" << true;
    QTest::newRow("1 units") << 1 << "" << "RV1M1" << "КПа" << true;
    QTest::newRow("1 type") << 1 << "" << "TipMod3" << "Тип 3 FENO-3  100003.001  ПО.V3  0x7D3C2C43" << true;
    QTest::newRow("2 no unit list") << 2 << "" << "RV1M1" << "КПа" << false;
    QTest::newRow("3 foreign") << 3 << "устройство 3 - не ZELT\nДанные не считаны" << "" << "" << false;
    QTest::newRow("4 slots 5..8") << 4 << "" << "TipMod1" << "отсутствует" << true;
}

void TstDemoLine::readDevices()
{
    QFETCH(int, device);
    QFETCH(QString, message);
    QFETCH(QString, label);
    QFETCH(QString, text);
    QFETCH(bool, unitEditor);
    msg_.clear();
    form_->CBoxUstr->setCurrentIndex(device - 1);
    emit form_->CBoxUstr->activated(device - 1);
    form_->InPortClick();
    if (message.isEmpty()) {
        QCOMPARE(msg_.texts().join(u'|'), QString());
        QCOMPARE(form_->findChild<QLabel *>(label)->text(), text);
        QCOMPARE(form_->GBoxRazm->isEnabled(), unitEditor);
        QVERIFY(!form_->Panel(8)->isHidden());
    } else {
        QCOMPARE(msg_.texts(), QStringList{message});
    }
}

void TstDemoLine::windowPaintsWhileReading()
{
    // A read takes several paced transactions; the window's timers and painting go on
    // meanwhile, while the command holds off a polling tick.
    form_->show();
    QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
    form_->CBoxUstr->setCurrentIndex(0);
    emit form_->CBoxUstr->activated(0);
    int ticks = 0;
    int skippedReads = 0;
    QTimer heartbeat;
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        ++ticks;
        const int before = int(msg_.shown.size());
        form_->Timer1Timer(); // would be a second read inside the first
        skippedReads += form_->CommandRunning() && int(msg_.shown.size()) == before ? 1 : 0;
    });
    heartbeat.start(20);
    msg_.clear();
    form_->InPortClick();
    heartbeat.stop();
    QVERIFY2(ticks > 5, qPrintable(QString::number(ticks)));
    QCOMPARE(skippedReads, ticks);
    QVERIFY(msg_.shown.isEmpty());
    QCOMPARE(form_->findChild<QLabel *>(QStringLiteral("KV1M6"))->text(), QStringLiteral("TE-601"));
}

QTEST_MAIN(TstDemoLine)
#include "tst_demoline.moc"
