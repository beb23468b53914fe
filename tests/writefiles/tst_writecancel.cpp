// F10 against zelt-sim that can be followed and stopped: the progress window counts the
// modules, "Отмена" stops before the next one (the module in flight is finished and read
// back), a close meanwhile asks first, and the end always says what was done.

#include "Fixture.h"
#include "QSerialLine.h"
#include "SimProcess.h"
#include "WriteProgress.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace zelt;
using namespace zelt::test;

namespace {

// One simulated device with modules in slots 1, 2 and 4; the messages below name modules by these
// slots.
const QByteArray kLine = R"({"devices": [
    {"number": 1, "units": "default",
     "modules": [{"slot": 1, "type": "KORA"}, {"slot": 2, "type": "LUMA"}, {"slot": 4, "type": "KORA"}]}
]})";

// w is declared last, so it is destroyed before the line, clock, messenger and fakes it was built
// on.
struct SimWindow {
    SimProcess sim;
    link::QSerialLine line;
    link::RealClock clock;
    RecordingMessenger msg;
    ScriptedRunner runner;
    NoFileDialogs files;
    QTemporaryDir config;
    std::unique_ptr<ui::TForm1> w;

    // True only when the simulator started, the port opened and the first read showed no message.
    bool start()
    {
        if (!sim.startJson(kLine, {QStringLiteral("--no-pace")}))
            return false;
        w = std::make_unique<ui::TForm1>(line, clock, msg, files, runner, config.path(), [] { return QStringList(); });
        w->Port().PortSettings = {QStringLiteral("9600"), QStringLiteral("N"), QStringLiteral("2"), sim.ptyPath()};
        if (w->Port().OpenPort() != 0)
            return false;
        // The first read fills the database, so the later write has modules to send.
        w->InPortClick();
        return msg.shown.isEmpty();
    }
};

} // namespace

class TestWriteCancel : public QObject {
    Q_OBJECT
private slots:
    void cancelledAfterModule2();
    void wholeWriteIsVerified();
};

void TestWriteCancel::cancelledAfterModule2()
{
    SimWindow s;
    QVERIFY2(s.start(), qPrintable(s.sim.errorString() + s.msg.texts().join(u'|')));
    ui::TForm1 &w = *s.w;
    // "Записать"; then No to the close question: the write goes on.
    s.msg.answers = {link::MsgAnswer::Yes, link::MsgAnswer::No};

    // Collects each distinct progress text in order; repeats seen by successive timer ticks are
    // skipped.
    QStringList seen;
    bool closeAsked = false;
    bool disabledMeanwhile = false;
    // The timer can only fire while OutPortClick runs if the write processes events; the test acts
    // on the progress window through it.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        ui::WriteProgress *p = w.WriteProgressWindow();
        if (!p)
            return;
        const QString text = p->Text()->text();
        if (seen.isEmpty() || seen.last() != text)
            seen << text;
        disabledMeanwhile = disabledMeanwhile || !w.centralWidget()->isEnabled();
        // The close comes once, at module 1; its question takes the scripted No, so the event
        // stays unaccepted and the write goes on.
        if (text == QStringLiteral("Запись: модуль 1 из 8") && !closeAsked) {
            closeAsked = true;
            QCloseEvent close;
            QCoreApplication::sendEvent(&w, &close);
            QVERIFY(!close.isAccepted());
        }
        // Cancelling at module 2 lets module 2 finish, and module 4 is never started.
        if (text == QStringLiteral("Запись: модуль 2 из 8"))
            p->CancelButton()->click();
    });
    watch.start(20);
    w.OutPortClick();
    watch.stop();

    QVERIFY(disabledMeanwhile);
    QVERIFY(w.centralWidget()->isEnabled());
    QVERIFY2(seen.contains(QStringLiteral("Запись: модуль 1 из 8")), qPrintable(seen.join(u'|')));
    QVERIFY(!seen.contains(QStringLiteral("Запись: модуль 4 из 8")));
    const QStringList texts = s.msg.texts();
    // The write question, the close question and the final report.
    QCOMPARE(texts.size(), 3);
    QCOMPARE(texts[1], QStringLiteral("Идет запись в устройство. Прервать после текущего модуля?"));
    QCOMPARE(texts[2], QStringLiteral("Прервано: записаны модули 1, 2, модуль 4 не записан\n"
                                      "Записано и проверено: модули 1, 2"));
    // Module 2 was finished: sent, confirmed and read back; module 4 was never sent.
    QCOMPARE(w.Db().BlokSaved[0], 1);
    QCOMPARE(w.Db().BlokSaved[1], 1);
    w.Port().ClosePort();
}

void TestWriteCancel::wholeWriteIsVerified()
{
    SimWindow s;
    QVERIFY2(s.start(), qPrintable(s.sim.errorString() + s.msg.texts().join(u'|')));
    s.w->OutPortClick();
    // Index 0 is the write question, so index 1 is the final report.
    QCOMPARE(s.msg.texts().value(1), QStringLiteral("Записано и проверено: модули 1, 2, 4"));
    QCOMPARE(s.msg.shown.value(1).icon, link::MsgIcon::Information);
    QVERIFY(!s.w->WriteProgressWindow());
    s.w->Port().ClosePort();
}

QTEST_MAIN(TestWriteCancel)
#include "tst_writecancel.moc"
