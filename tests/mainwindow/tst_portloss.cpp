// A port lost under polling costs nothing: the window, what it shows and the unsaved edits stay;
// one message in the program's words; the same port is found again and reopened with one click.
// Against zelt-sim behind a symlink, killed and started again at the same path.

#include "Fixture.h"
#include "PortLossWatch.h"
#include "QSerialLine.h"
#include "SimProcess.h"

#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace zelt;
using namespace zelt::test;

namespace {

const QByteArray kLine = R"({"devices": [
    {"number": 1, "units": "default", "modules": [{"slot": 1, "type": "KORA"}]}
]})";

} // namespace

class TestPortLoss : public QObject {
    Q_OBJECT
private slots:
    void lostUnderPollingKeepsTheWindow();
};

void TestPortLoss::lostUnderPollingKeepsTheWindow()
{
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("zelt-line"));
    SimProcess sim;
    QVERIFY2(sim.startJson(kLine, {QStringLiteral("--symlink"), link, QStringLiteral("--no-pace")}),
             qPrintable(sim.errorString()));

    link::QSerialLine line;
    link::RealClock clock;
    RecordingMessenger msg;
    ScriptedRunner runner;
    NoFileDialogs files;
    QTemporaryDir config;
    ui::TForm1 w(line, clock, msg, files, runner, config.path(), [] { return QStringList(); });
    w.Port().PortSettings = {QStringLiteral("9600"), QStringLiteral("N"), QStringLiteral("2"), link};
    QCOMPARE(w.Port().OpenPort(), 0);
    w.InPortClick();
    QVERIFY2(msg.shown.isEmpty(), qPrintable(msg.texts().join(u'|')));
    // An edit not yet written, and what the panels show.
    QVERIFY(w.Db().SetUst1Text(QStringLiteral("33"), 0, 0));
    w.Db().BlokSaved[0] = 0;
    const QString tag = w.Db().GetPoz(0, 0);

    w.BtnPuskTimerClick(); // polling on
    QVERIFY(w.Timer1->isActive());
    sim.stop();
    w.Timer1Timer(); // the next tick meets the lost port

    QVERIFY2(msg.shown.size() == 1, qPrintable(msg.texts().join(u'|')));
    QVERIFY(msg.shown[0].text.startsWith(QStringLiteral("Связь с портом %1 потеряна.").arg(link)));
    QCOMPARE(msg.shown[0].icon, link::MsgIcon::Error);
    QVERIFY(!w.Timer1->isActive());
    QVERIFY(!w.Port().IsOpen());
    QVERIFY(w.PortLoss()->IsLost());
    QCOMPARE(w.Db().GetUst1Text(0, 0), QStringLiteral("33"));
    QCOMPARE(w.Db().BlokSaved[0], 0);
    QCOMPARE(w.Db().GetPoz(0, 0), tag);

    // A later command says nothing more about it.
    w.InPortClick();
    QCOMPARE(msg.shown.size(), 1);

    // The simulator comes back at the same path: the watch sees it, one click reopens.
    QVERIFY2(sim.startJson(kLine, {QStringLiteral("--symlink"), link, QStringLiteral("--no-pace")}),
             qPrintable(sim.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(w.PortLoss()->ReopenButton()->isVisibleTo(w.statusBar()), 15000);
    w.PortLoss()->ReopenButton()->click();
    QVERIFY(w.Port().IsOpen());
    QVERIFY(!w.PortLoss()->IsLost());
    QVERIFY(!w.Timer1->isActive()); // polling does not start by itself
    w.InPortClick();
    QVERIFY2(msg.shown.size() == 1, qPrintable(msg.texts().join(u'|')));
    w.Port().ClosePort();
}

QTEST_MAIN(TestPortLoss)
#include "tst_portloss.moc"
