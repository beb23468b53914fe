// The calibration window over a real pseudo-terminal against zelt-sim's demo line: the
// programming dialog loaded from the device, mode on, the letter "к" on the next read,
// the start of the scale taken, mode off on closing.

#include "Clock.h"
#include "Obrport.h"
#include "Prog_kalibr.h"
#include "Prog_zelt.h"
#include "QSerialLine.h"
#include "RecordingMessenger.h"
#include "ScriptedRunner.h"
#include "SimProcess.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace zelt;
using dialogs::TFormKalibr;

namespace {

int exchange(link::TComPortClass &port, std::uint8_t func, std::initializer_list<std::uint8_t> payload,
             link::ReplyBuffer &reply)
{
    return port.Exchange(0, func, std::span<const std::uint8_t>(payload.begin(), payload.size()), reply);
}

} // namespace

class TestKalibrSim : public QObject {
    Q_OBJECT
private slots:
    void calibrateOnTheDemoLine();
};

void TestKalibrSim::calibrateOnTheDemoLine()
{
    test::SimProcess sim;
    QVERIFY2(sim.start(test::SimProcess::demoLine()), qPrintable(sim.errorString()));

    link::QSerialLine line;
    link::RealClock clock;
    test::RecordingMessenger msg;
    link::TComPortClass port(line, clock, msg);
    port.PortSettings.PortName = sim.ptyPath();
    QCOMPARE(port.OpenPort(), 0);
    db::TProgZELTClass db;
    db::TServClass serv(&msg);
    test::ScriptedRunner runner;
    dialogs::AppContext ctx;
    ctx.port = &port;
    ctx.db = &db;
    ctx.serv = &serv;
    ctx.msg = &msg;
    ctx.clock = &clock;
    ctx.runner = &runner;

    // What the main window has done before the programming dialog opens: device 1, module 3 (FENO).
    link::ReplyBuffer reply{};
    QCOMPARE(exchange(port, 0x11, {}, reply), 0);
    db.DecodeReply(0x11, reply.data(), 3 + reply[2]);
    QCOMPARE(db.GetTipModul(2), 3);
    QCOMPARE(exchange(port, 0x44, {0x23}, reply), 0);
    db.SetRazmList(reply.data(), 3 + reply[2]);
    QCOMPARE(exchange(port, 0x44, {3}, reply), 0);
    db.DecodeReply(0x44, reply.data(), 3 + reply[2]);
    db.NModProg = 3;

    dialogs::TFormPROG prog(ctx);
    TFormKalibr form(ctx);
    prog.LoadModule();

    QStringList seen;
    runner.user = [&](TFormKalibr &f) {
        auto label = [&](const char *name) { return f.findChild<QLabel *>(QLatin1String(name))->text(); };
        seen << label("KV2M1").trimmed() << label("RV2M1") << label("KV7M1");
        f.speedButton(2)->click();
        f.InClick();
        seen << label("AV2M1") << label("RV2M1");
        msg.answers = {link::MsgAnswer::Yes};
        f.minButton(2)->click();
        f.speedButton(7)->click(); // the device keeps row 2 in calibration mode
        f.InClick();
        seen << label("AV7M1") << label("AV2M1");
    };
    form.Open(prog);
    QCOMPARE(runner.execs, 1);
    QCOMPARE(seen, (QStringList{"TI-302", "град.С", "TXC", "к", "град.C", "к", "к"}));
    QCOMPARE(msg.texts().size(), 2); // the question and the final message: no exchange failed
    QCOMPARE(msg.texts().last(), QStringLiteral("калибровка закончена"));

    // Closing switched row 7 off; the start of row 2's scale is now the value that was shown.
    QCOMPARE(exchange(port, 0x47, {127 + 3, 1}, reply), 0);
    QCOMPARE(reply[3 + 8] & 0x20, 0);
    QCOMPARE(exchange(port, 0x47, {12, 6}, reply), 0);
    QCOMPARE(reply[3 + 48 + 1] & 0x20, 0x20);
    QCOMPARE(exchange(port, 0x44, {3}, reply), 0);
    db.DecodeReply(0x44, reply.data(), 3 + reply[2]);
    bool ok = false;
    const double min = db.GetMinSkText(2, 1).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    QVERIFY2(ok && min > 550 && min < 600, qPrintable(db.GetMinSkText(2, 1)));
    port.ClosePort();
}

QTEST_MAIN(TestKalibrSim)
#include "tst_kalibr_sim.moc"
