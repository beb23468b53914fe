// Giving a device a new number from the main window: on the scripted line (the combo that takes
// a number only from its list, the number probed and the question asked before anything is
// written, which block is read and written, the refusals, a failed write, the device verified
// at its new number) and against zelt-sim (3 becomes 7 and the program goes on talking to it).

#include "Fixture.h"
#include "PortLossWatch.h"
#include "QSerialLine.h"
#include "SimProcess.h"
#include "WritingDevice.h"

#include <QApplication>
#include <QComboBox>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QDir>
#include <QTest>
#include <QTimer>

using namespace zelt;
using namespace zelt::test;

namespace {

const QString kQuestion = QStringLiteral("Данные переданы. Запросить подтверждение?");
QString ask(int from, int to)
{
    return QStringLiteral("Изменить номер устройства %1 на %2?").arg(from).arg(to);
}
QString changed(int from, int to)
{
    return QStringLiteral("Номер устройства изменен: %1 → %2").arg(from).arg(to);
}

// Device 3 on the scripted line, selected and read, taking writes as a device does.
struct NumberRig : Fixture {
    explicit NumberRig(std::array<int, 8> types)
    {
        device.number = 3;
        device.types = types;
        takeWrites(line, device);
        form->CBoxUstr->setCurrentIndex(2);
        form->CBoxUstrClick();
        form->InPortClick();
        line.written.clear();
        line.writtenAt.clear();
        msg.clear();
    }
    ui::TForm1 &w() { return *form; }
    // Chooses number in the opened list; the change is confirmed unless answers say otherwise.
    void choose(int number, std::deque<link::MsgAnswer> script = {link::MsgAnswer::Yes})
    {
        msg.answers = std::move(script);
        w().CBoxUstrZ->setCurrentIndex(number - 1);
        w().CBoxUstrZClick();
    }
};

// The program's serial line with every written frame kept (the simulator answers).
class RecordingLine final : public link::ISerialLine {
public:
    QList<QByteArray> written;
    bool open(const link::LineSettings &s, QString *error) override { return inner_.open(s, error); }
    void close() override { inner_.close(); }
    bool isOpen() const override { return inner_.isOpen(); }
    bool purge(QString *error) override { return inner_.purge(error); }
    bool write(const std::uint8_t *data, int count, QString *error) override
    {
        written.append(QByteArray(reinterpret_cast<const char *>(data), count));
        return inner_.write(data, count, error);
    }
    bool drain(QString *error) override { return inner_.drain(error); }
    int read(std::uint8_t *buf, int count, QString *error) override { return inner_.read(buf, count, error); }
    void setFirstByteTimeout(int ms) override { inner_.setFirstByteTimeout(ms); }
    void setReadsExact(bool exact) override { inner_.setReadsExact(exact); }

private:
    link::QSerialLine inner_;
};

} // namespace

class TestRenumber : public QObject {
    Q_OBJECT
private slots:
    void sameNumberDoesNothing();
    void closedComboTakesNoWheelOrKey();
    void occupiedNumberIsRefused();
    void answeringNoWritesNothing();
    void deviceThatKeepsItsNumberIsNamed();
    void firstOccupiedSlotCarriesTheNewNumber();
    void refusedChangesWriteNothing_data();
    void refusedChangesWriteNothing();
    void failedWriteLeavesTheBlockForTheNextQuestion();
    void from3To7AgainstTheSimulator();
};

void TestRenumber::sameNumberDoesNothing()
{
    NumberRig f({1, 0, 0, 0, 0, 0, 0, 0});
    QCOMPARE(f.w().CBoxUstrZ->currentText(), QStringLiteral("3"));
    f.w().BtnPuskTimerClick();
    f.choose(3);
    QVERIFY(f.line.written.isEmpty());
    QVERIFY(f.msg.shown.isEmpty());
    QVERIFY(f.w().Timer1->isActive());
}

void TestRenumber::closedComboTakesNoWheelOrKey()
{
    NumberRig f({1, 0, 0, 0, 0, 0, 0, 0});
    QComboBox *box = f.w().CBoxUstrZ;
    QSignalSpy activated(box, &QComboBox::activated);
    QWheelEvent wheel(QPointF(10, 10), box->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box, &wheel);
    for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Home, Qt::Key_9})
        QTest::keyClick(box, key);
    QCOMPARE(box->currentText(), QStringLiteral("3"));
    QCOMPARE(activated.count(), 0);
    QVERIFY(f.line.written.isEmpty());
    QVERIFY(f.msg.shown.isEmpty());
    // The other selector steps as ever: the filter is this combo's alone.
    QTest::keyClick(f.w().CBoxUstr, Qt::Key_Down);
    QCOMPARE(f.w().CBoxUstr->currentText(), QStringLiteral("4"));
}

void TestRenumber::occupiedNumberIsRefused()
{
    NumberRig f({1, 0, 0, 0, 0, 0, 0, 0});
    // Device 5 is on the line too.
    FakeDevice other;
    other.number = 5;
    const auto inner = f.line.responder;
    f.line.responder = [&other, inner](const QByteArray &req) -> FakeReply {
        if (quint8(req.at(0)) == 5)
            return other.respond(req);
        return inner(req);
    };
    f.choose(5);
    QCOMPARE(f.msg.texts(), QStringList{QStringLiteral("Номер 5 уже занят устройством на линии. Номер не изменен.")});
    QCOMPARE(f.line.written.size(), 1); // the probe alone
    QCOMPARE(f.line.framesOf(0x45).size(), 0);
    QCOMPARE(f.w().CBoxUstrZ->currentText(), QStringLiteral("3"));
    QCOMPARE(f.device.number, 3);
}

void TestRenumber::answeringNoWritesNothing()
{
    NumberRig f({1, 0, 0, 0, 0, 0, 0, 0});
    f.choose(9, {link::MsgAnswer::No});
    QCOMPARE(f.msg.texts(), QStringList{ask(3, 9)});
    QCOMPARE(f.line.written.size(), 1); // the probe alone
    QCOMPARE(f.w().CBoxUstrZ->currentText(), QStringLiteral("3"));
    QCOMPARE(f.w().Serv().NUstrZ, 2);
}

void TestRenumber::deviceThatKeepsItsNumberIsNamed()
{
    // The device takes the block but keeps its number: nothing answers at 9.
    NumberRig f({1, 0, 0, 0, 0, 0, 0, 0});
    f.line.responder = [&f](const QByteArray &req) -> FakeReply {
        if (quint8(req.at(1)) == 0x45)
            return FakeReply::silent();
        return f.device.respond(req);
    };
    f.choose(9, {link::MsgAnswer::Yes, link::MsgAnswer::No}); // no confirmation: straight to the read-back
    QCOMPARE(f.msg.texts().value(0), ask(3, 9));
    QCOMPARE(f.msg.texts().value(1), kQuestion);
    QCOMPARE(f.msg.texts().size(), 3);
    QCOMPARE(f.msg.texts().value(2),
             QStringLiteral("Изменение номера 3 → 9 не подтверждено: устройство отвечает под номером 3"));
    QCOMPARE(f.msg.shown[2].icon, link::MsgIcon::Error);
    // The program goes on with the device where it is.
    QCOMPARE(f.w().Serv().NUstr, 2);
    QCOMPARE(f.w().CBoxUstr->currentText(), QStringLiteral("3"));
    QCOMPARE(f.w().CBoxUstrZ->currentText(), QStringLiteral("3"));
}

void TestRenumber::firstOccupiedSlotCarriesTheNewNumber()
{
    NumberRig f({0, 2, 0, 0, 3, 0, 0, 0});
    const QByteArray block2 = f.device.block(2);
    f.w().BtnPuskTimerClick();
    f.choose(7);
    QVERIFY(!f.w().Timer1->isActive());

    QCOMPARE(f.msg.texts(), (QStringList{ask(3, 7), kQuestion, changed(3, 7)}));
    QCOMPARE(f.msg.shown[0].buttons, link::MsgButtons::YesNo);
    QCOMPARE(f.msg.shown[0].defaultAnswer, link::MsgAnswer::No);
    QCOMPARE(f.msg.shown[2].icon, link::MsgIcon::Information);

    // 7 is probed first (nothing answers); identify and block 2 at the old number; block 2
    // goes back with index 6 in byte 1.
    const QList<QByteArray> &frames = f.line.written;
    QCOMPARE(frames.size(), 9);
    QCOMPARE(frames[0], FakeSerialLine::withCrc(FakeSerialLine::bytes({7, 0x11})));
    QCOMPARE(frames[1], FakeSerialLine::withCrc(FakeSerialLine::bytes({3, 0x11})));
    QCOMPARE(frames[2], FakeSerialLine::withCrc(FakeSerialLine::bytes({3, 0x44, 2})));
    // Before anything is written the backup reads the unit list and every present block.
    QCOMPARE(frames[3], FakeSerialLine::withCrc(FakeSerialLine::bytes({3, 0x44, 0x23})));
    QCOMPARE(frames[4], FakeSerialLine::withCrc(FakeSerialLine::bytes({3, 0x44, 2})));
    QCOMPARE(frames[5], FakeSerialLine::withCrc(FakeSerialLine::bytes({3, 0x44, 5})));
    QCOMPARE(QDir(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/zelt-service/backups"))
                 .entryList({QStringLiteral("dev03-*.zelt")})
                 .size() > 0,
             true);
    QCOMPARE(quint8(frames[6].at(0)), 3);
    QCOMPARE(quint8(frames[6].at(1)), 0x45);
    QByteArray expected = block2;
    expected[1] = char(6);
    QCOMPARE(payloadOf(frames[6]), expected);
    // The confirmation 3 s later at the new number, then block 2 read back there.
    QCOMPARE(frames[7], FakeSerialLine::withCrc(FakeSerialLine::bytes({7, 0x0E})));
    QVERIFY(f.line.writtenAt[7] - f.line.writtenAt[6] >= 3000);
    QCOMPARE(frames[8], FakeSerialLine::withCrc(FakeSerialLine::bytes({7, 0x44, 2})));

    QCOMPARE(f.w().Serv().NUstr, 6);
    QCOMPARE(f.w().Serv().NUstrZ, 6);
    QCOMPARE(f.w().CBoxUstr->currentText(), QStringLiteral("7"));
    QCOMPARE(f.w().CBoxUstrZ->currentText(), QStringLiteral("7"));
    QCOMPARE(f.w().Db().GetNModProg(), 2);
    QCOMPARE(f.w().Db().GetNModBlok(), 2);
    QCOMPARE(f.w().Db().BlokSaved[1], 1);
    QCOMPARE(f.w().Db().GetBlokNUstr(1), quint8(6));

    // The program goes on at 7.
    f.msg.clear();
    f.line.written.clear();
    f.w().InPortClick();
    QVERIFY2(f.msg.shown.isEmpty(), qPrintable(f.msg.texts().join(u'|')));
    QVERIFY(!f.line.written.isEmpty());
    for (const QByteArray &frame : f.line.written)
        QCOMPARE(quint8(frame.at(0)), 7);
}

void TestRenumber::refusedChangesWriteNothing_data()
{
    QTest::addColumn<int>("setup");
    QTest::addColumn<QString>("message");
    QTest::newRow("no module") << 0 << QStringLiteral("устройство 3 - нет ни одного модуля\n"
                                                      "Без модуля номер устройства не изменить");
    QTest::newRow("foreign") << 1 << QStringLiteral("устройство 3 - не ZELT\nДанные не считаны");
    QTest::newRow("kind undetermined") << 2 << QStringLiteral("устройство 3 - не определен тип прибора\n"
                                                             "Данные не считаны");
    QTest::newRow("silent") << 3 << QStringLiteral("устройство 3 ttyUSB0 не отвечает на запрос");
    QTest::newRow("block read refused") << 4 << QStringLiteral("устройство 3 ttyUSB0 ошибка обмена 02");
    QTest::newRow("block of another slot") << 5 << QStringLiteral("устройство 3: на запрос блока модуля 1 "
                                                                 "пришел блок модуля 4\nНомер устройства не изменен");
}

void TestRenumber::refusedChangesWriteNothing()
{
    QFETCH(int, setup);
    QFETCH(QString, message);
    NumberRig f({1, 0, 0, 4, 0, 0, 0, 0});
    const auto blocks = f.w().Db().Blok;
    switch (setup) {
    case 0:
        f.device.types = {};
        break;
    case 1:
        f.device.kind = FakeDevice::Kind::Foreign;
        break;
    case 2:
        f.device.kind = FakeDevice::Kind::Unknown;
        break;
    case 3:
        f.device.silentOn = [](const QByteArray &) { return true; };
        break;
    case 4:
        f.device.exceptionOn = [](const QByteArray &req) { return quint8(req.at(1)) == 0x44 ? 2 : 0; };
        break;
    case 5:
        f.line.responder = [&f](const QByteArray &req) -> FakeReply {
            if (quint8(req.at(1)) == 0x44)
                return FakeDevice::frame(f.device.header(0x44, 230) + f.device.block(4));
            return f.device.respond(req);
        };
        break;
    }
    f.choose(7);
    QCOMPARE(f.msg.texts(), (QStringList{ask(3, 7), message}));
    QCOMPARE(f.line.framesOf(0x45).size(), 0);
    QCOMPARE(f.w().Serv().NUstr, 2);
    QCOMPARE(f.w().Serv().NUstrZ, 2);
    QCOMPARE(f.w().CBoxUstr->currentText(), QStringLiteral("3"));
    QCOMPARE(f.w().CBoxUstrZ->currentText(), QStringLiteral("3")); // nothing changed
    QVERIFY(f.w().Db().Blok == blocks);                             // no block overwritten
}

void TestRenumber::failedWriteLeavesTheBlockForTheNextQuestion()
{
    NumberRig f({1, 0, 0, 0, 0, 0, 0, 0});
    // The port fails on the write that follows the block reads (the number change's and the
    // backup's).
    int blockReads = 0;
    f.line.responder = [&f, &blockReads](const QByteArray &req) -> FakeReply {
        if (quint8(req.at(1)) == 0x44 && payloadOf(req) == QByteArray(1, '\x01') && ++blockReads == 2)
            f.line.writeError = QStringLiteral("line broke");
        return f.device.respond(req);
    };
    f.choose(7);
    // The port failed: one message, the port closed, the window keeps what it shows.
    QCOMPARE(f.msg.texts().size(), 2);
    QCOMPARE(f.msg.texts().value(0), ask(3, 7));
    QVERIFY2(f.msg.texts().value(1).startsWith(QStringLiteral("Связь с портом ttyUSB0 потеряна.")), qPrintable(f.msg.texts().join(u'|')));
    QCOMPARE(f.line.framesOf(0x45).size(), 0);
    QCOMPARE(f.w().Serv().NUstr, 2);  // still talking to 3
    QCOMPARE(f.w().Serv().NUstrZ, 6); // the number asked for
    QVERIFY(f.w().PortLoss()->IsLost());
    QVERIFY(f.w().PortLoss()->Reopen());
    QCOMPARE(f.w().CBoxUstr->currentText(), QStringLiteral("3"));
    QCOMPARE(f.w().Db().BlokSaved[0], 0);
    QCOMPARE(f.w().Db().GetBlokNUstr(0), quint8(6));

    // The next change first offers to send the edited block.
    takeWrites(f.line, f.device);
    f.msg.clear();
    f.choose(5, {link::MsgAnswer::No, link::MsgAnswer::Yes});
    QVERIFY(!f.msg.shown.isEmpty());
    const link::Message &q = f.msg.shown[0];
    QCOMPARE(q.text, QStringLiteral("База по модулю 1 была изменена.Сохранить?"));
    QCOMPARE(q.caption, QStringLiteral("Подтвердите сохранение базы данных"));
    QCOMPARE(q.buttons, link::MsgButtons::YesNo);
    QCOMPARE(q.defaultAnswer, link::MsgAnswer::No);
    QCOMPARE(q.icon, link::MsgIcon::Question);
    // Declined: the change goes on from the old number.
    QCOMPARE(f.line.framesOf(0x45).size(), 1);
    QCOMPARE(quint8(f.line.framesOf(0x45)[0].at(0)), 3);
    QCOMPARE(quint8(payloadOf(f.line.framesOf(0x45)[0]).at(1)), 4);
    QCOMPARE(f.device.number, 5);
    QCOMPARE(f.w().CBoxUstr->currentText(), QStringLiteral("5"));
}

void TestRenumber::from3To7AgainstTheSimulator()
{
    const QByteArray json = R"({"devices": [
        {"number": 1, "units": "default", "modules": [{"slot": 1, "type": "KORA"}]},
        {"number": 3, "units": "default", "modules": [{"slot": 2, "type": "LUMA"}, {"slot": 5, "type": "FENO"}]}
    ]})";
    SimProcess sim;
    QVERIFY2(sim.startJson(json), qPrintable(sim.errorString()));

    RecordingLine line;
    link::RealClock clock;
    RecordingMessenger msg;
    ScriptedRunner runner;
    NoFileDialogs files;
    QTemporaryDir config;
    ui::TForm1 w(line, clock, msg, files, runner, config.path(), [] { return QStringList(); });
    w.Port().PortSettings = {QStringLiteral("9600"), QStringLiteral("N"), QStringLiteral("2"), sim.ptyPath()};
    QCOMPARE(w.Port().OpenPort(), 0);

    w.CBoxUstr->setCurrentIndex(2);
    w.CBoxUstrClick();
    w.InPortClick();
    QVERIFY2(msg.shown.isEmpty(), qPrintable(msg.texts().join(u'|')));
    QCOMPARE(w.Db().GetTipModul(1), 2);
    line.written.clear();

    w.CBoxUstrZ->setCurrentIndex(6);
    msg.answers = {link::MsgAnswer::Yes}; // the change; the confirmation question takes its default
    w.CBoxUstrZClick();
    QCOMPARE(msg.texts(), (QStringList{ask(3, 7), kQuestion, changed(3, 7)}));

    const QList<QByteArray> &frames = line.written;
    QCOMPARE(frames.size(), 9);
    QCOMPARE(frames[0].left(2), FakeSerialLine::bytes({7, 0x11})); // the probe
    QCOMPARE(frames[2].left(3), FakeSerialLine::bytes({3, 0x44, 2}));
    // The backup's reads: the unit list, blocks 2 and 5.
    QCOMPARE(frames[3].left(3), FakeSerialLine::bytes({3, 0x44, 0x23}));
    QCOMPARE(frames[4].left(3), FakeSerialLine::bytes({3, 0x44, 2}));
    QCOMPARE(frames[5].left(3), FakeSerialLine::bytes({3, 0x44, 5}));
    QCOMPARE(frames[6].size(), 234);
    QCOMPARE(quint8(frames[6].at(0)), 3);    // to the old address
    QCOMPARE(quint8(frames[6].at(1)), 0x45);
    QCOMPARE(quint8(frames[6].at(2)), 2);    // block 2
    QCOMPARE(quint8(frames[6].at(3)), 6);    // the new index
    QCOMPARE(frames[7], FakeSerialLine::withCrc(FakeSerialLine::bytes({7, 0x0E})));
    QCOMPARE(frames[8], FakeSerialLine::withCrc(FakeSerialLine::bytes({7, 0x44, 2}))); // read back at 7
    QCOMPARE(w.CBoxUstr->currentText(), QStringLiteral("7"));
    QCOMPARE(w.CBoxUstrZ->currentText(), QStringLiteral("7"));
    QCOMPARE(w.Db().BlokSaved[1], 1); // the device confirmed

    // Later requests go to 7, and the device answers there with its modules.
    msg.clear();
    line.written.clear();
    w.InPortClick();
    QVERIFY2(msg.shown.isEmpty(), qPrintable(msg.texts().join(u'|')));
    QVERIFY(!line.written.isEmpty());
    for (const QByteArray &frame : line.written)
        QCOMPARE(quint8(frame.at(0)), 7);
    QCOMPARE(w.Db().GetTipModul(4), 3);
    QCOMPARE(w.Db().GetBlokNUstr(4), quint8(6)); // every block of the device follows
    w.Port().ClosePort();
}

QTEST_MAIN(TestRenumber)
#include "tst_renumber.moc"
