// The unit list editor of the main window: renaming an entry, the default list, the access
// level, the write with its confirmation request, the refill and the read that follows.

#include "Fixture.h"
#include "QSerialLine.h"
#include "SimProcess.h"
#include "WritingDevice.h"

#include "DisplayTexts.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace zelt;
using namespace zelt::test;

namespace {

// Texts the window shows, compared whole by the tests below; the line break inside kNoAccess is
// part of the text, so an exact match needs it.
const QString kWrongName = QStringLiteral("Ошибочно введена размерность");
const QString kNoAccess = QStringLiteral("Ваш уровень доступа не позволяет\nредактировать список размерностей");
const QString kQuestion = QStringLiteral("Данные переданы. Запросить подтверждение?");
const QString kVerified = QStringLiteral("Записано и проверено: список размерностей");

// A device with a KORA module in slot 1 whose inputs use unit 14, keeping the fixture's list
// (entry 14 "бар", entry 15 "Гц"), read once, engineer with full access.
struct UnitRig : Fixture {
    // The read at access level 1 fills the database and the editor from the device. Clearing the
    // line's records and the messenger afterwards means each test counts only the frames, times
    // and messages of its own actions.
    UnitRig()
    {
        device.types = {1, 0, 0, 0, 0, 0, 0, 0};
        device.unitOfInputs = 14;
        takeWrites(line, device);
        form->Db().Dostup = 1;
        form->InPortClick();
        line.written.clear();
        line.writtenAt.clear();
        msg.clear();
    }

    ui::TForm1 &w() { return *form; }
    // The engineer picks entry i in the list and types over it.
    void pickAndType(int i, const QString &text)
    {
        // The entry's handler runs before the text is typed, the order an engineer follows. In
        // renameWritesConfirmsRefillsAndReads that handler stops the polling timer and records the
        // entry in RazmSel.
        w().CBoxRazmChange->setCurrentIndex(i);
        w().CBoxRazmChangeClick();
        w().CBoxRazmChange->setEditText(text);
    }
    QByteArray deviceList() const { return device.unitList(); }
    // The 96 bytes of the list the device holds now, with entry i replaced.
    QByteArray listWith(int i, const QString &name) const
    {
        QByteArray b = device.unitList();
        b.replace(6 * i, 6, wireName(name));
        return b;
    }
    // Counts the frames with function func that were written after the last frame with function
    // writeFunc, which is byte 1 of each frame. For example, with functions 0x44, 0x45, 0x0E, 0x11
    // and 0x44, framesAfter(0x44, 0x45) is 1.
    int framesAfter(int func, int writeFunc) const
    {
        int at = -1;
        for (int k = 0; k < line.written.size(); ++k)
            if (quint8(line.written[k].at(1)) == writeFunc)
                at = k;
        // If no writeFunc frame was written, at stays -1 and the loop guard makes the count 0.
        // This is how the failure test proves that no read followed.
        int n = 0;
        for (int k = at + 1; at >= 0 && k < line.written.size(); ++k)
            n += quint8(line.written[k].at(1)) == func;
        return n;
    }
};

// The default names joined in their wire form: the list the device should hold after
// ButDefaultClick, and what the database keeps when access refuses the write.
QByteArray defaultList()
{
    QByteArray b;
    for (const QString &n : db::defaultUnitNames())
        b += wireName(n);
    return b;
}

} // namespace

// Qt Test runs each private slot as a test, and each _data slot supplies the rows for the slot of
// the same name.
class TestUnitList : public QObject {
    Q_OBJECT
private slots:
    void afterTheReadTheEditorHoldsTheDeviceList();
    void emptyNameIsRefused();
    void nameOutsideTheCodePageIsRefused();
    void accessLevel0KeepsTheChangeInTheDatabase_data();
    void accessLevel0KeepsTheChangeInTheDatabase();
    void renameWritesConfirmsRefillsAndReads_data();
    void renameWritesConfirmsRefillsAndReads();
    void chosenEntryNotRetypedSendsTheListUnchanged();
    void defaultListGoesToTheDevice();
    void failedWriteOrConfirmationEndsTheCommand_data();
    void failedWriteOrConfirmationEndsTheCommand();
    void typingAnExistingNameOverAnotherEntry();
    void renameAgainstTheSimulator();
};

void TestUnitList::afterTheReadTheEditorHoldsTheDeviceList()
{
    UnitRig f;
    // Sixteen entries, one for each six-byte slot of the 96-byte list.
    QCOMPARE(f.w().CBoxRazmChange->count(), 16);
    QCOMPARE(f.w().CBoxRazmChange->itemText(14), QStringLiteral("бар"));
    QVERIFY(f.w().ButRazm->isEnabled());
    QCOMPARE(f.w().CBoxRazmDef->itemText(4), QStringLiteral("кг/cм2")); // Latin "c"
    QCOMPARE(f.w().CBoxRazmDef->itemText(4).at(3), QChar(u'c'));
}

void TestUnitList::emptyNameIsRefused()
{
    UnitRig f;
    // Snapshot taken before the edit, so the final comparison shows that the refusal left the
    // database list untouched.
    const auto before = f.w().Db().RazmList;
    f.pickAndType(3, QString());
    f.w().ButRazmClick();
    QCOMPARE(f.msg.shown.size(), 1);
    QCOMPARE(f.msg.shown[0].text, kWrongName);
    QCOMPARE(f.msg.shown[0].caption, QStringLiteral("Ошибка"));
    QCOMPARE(f.msg.shown[0].icon, link::MsgIcon::Error);
    QVERIFY(f.line.written.isEmpty());
    QVERIFY(f.w().Db().RazmList == before);
}

void TestUnitList::nameOutsideTheCodePageIsRefused()
{
    UnitRig f;
    const auto before = f.w().Db().RazmList;
    // Omega is outside the code page the names are written in. The refusal names it by its Unicode
    // code point, U+03A9, after the usual text.
    f.pickAndType(14, QStringLiteral("кΩ"));
    f.w().ButRazmClick();
    QCOMPARE(f.msg.shown.size(), 1);
    QVERIFY(f.msg.shown[0].text.startsWith(kWrongName));
    QVERIFY(f.msg.shown[0].text.contains(QStringLiteral("U+03A9")));
    QCOMPARE(f.msg.shown[0].icon, link::MsgIcon::Error);
    QVERIFY(f.line.written.isEmpty());
    QVERIFY(f.w().Db().RazmList == before);
}

void TestUnitList::accessLevel0KeepsTheChangeInTheDatabase_data()
{
    QTest::addColumn<bool>("useDefault");
    QTest::newRow("typed name") << false;
    QTest::newRow("default list") << true;
}

void TestUnitList::accessLevel0KeepsTheChangeInTheDatabase()
{
    QFETCH(bool, useDefault);
    UnitRig f;
    // Lowered only after the fixture's read, so the read itself ran with full access and only the
    // edit meets level 0.
    f.w().Db().Dostup = 0;
    if (useDefault) {
        f.w().ButDefaultClick();
    } else {
        f.pickAndType(14, QStringLiteral("кгс"));
        f.w().ButRazmClick();
    }
    QCOMPARE(f.msg.shown.size(), 1);
    QCOMPARE(f.msg.shown[0].text, kNoAccess);
    QCOMPARE(f.msg.shown[0].caption, QStringLiteral("Предупреждение"));
    QCOMPARE(f.msg.shown[0].icon, link::MsgIcon::Warning);
    QVERIFY(f.line.written.isEmpty());
    // The database list is taken as raw bytes so that it can be compared with the wire form. Level
    // 0 still stores the change, although nothing goes to the device.
    const QByteArray held(reinterpret_cast<const char *>(f.w().Db().RazmList.data()), db::RazmListSize);
    QCOMPARE(held, useDefault ? defaultList() : f.listWith(14, QStringLiteral("кгс")));
}

void TestUnitList::renameWritesConfirmsRefillsAndReads_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<QString>("shownAfter");
    QTest::newRow("Yes: confirmation request") << QStringLiteral("кгс") << true << QStringLiteral("кгс");
    QTest::newRow("No: still refilled and read") << QStringLiteral("кгс") << false << QStringLiteral("кгс");
    QTest::newRow("short name padded") << QStringLiteral("%") << true << QStringLiteral("%");
    QTest::newRow("blank: sent, shown up to it") << QStringLiteral("ab cd") << true << QStringLiteral("ab");
}

void TestUnitList::renameWritesConfirmsRefillsAndReads()
{
    QFETCH(QString, typed);
    QFETCH(bool, confirm);
    QFETCH(QString, shownAfter);
    UnitRig f;
    const QByteArray expected = f.listWith(14, typed);
    f.w().BtnPuskTimerClick(); // polling runs: the entry's choice stops it
    QVERIFY(f.w().Timer1->isActive());
    f.pickAndType(14, typed);
    QVERIFY(!f.w().Timer1->isActive());
    QCOMPARE(f.w().ErrReports, 1);
    QCOMPARE(f.w().Db().RazmSel, 14);
    // Only one answer is scripted, for the question after the write. Yes sends the 0x0E request;
    // No skips it, but the refill and read still follow.
    f.msg.answers = {confirm ? link::MsgAnswer::Yes : link::MsgAnswer::No};
    f.w().ButRazmClick();

    // One question, then the list read back.
    QCOMPARE(f.msg.texts(), (QStringList{kQuestion, kVerified}));
    QCOMPARE(f.msg.shown[1].icon, link::MsgIcon::Information);
    QCOMPARE(f.msg.shown[0].caption, QStringLiteral("Подтвердите необходимость запроса"));
    QCOMPARE(f.msg.shown[0].buttons, link::MsgButtons::YesNo);

    const QList<QByteArray> writes = f.line.framesOf(0x45);
    QCOMPARE(writes.size(), 1);
    // Byte 0 is the device number, 1 here, the fixture's device.
    QCOMPARE(quint8(writes[0].at(0)), 1);
    const QByteArray payload = payloadOf(writes[0]);
    QCOMPARE(payload.size(), 97);
    // The first payload byte names the block, 0x23, and the 96 list bytes follow it: 1 + 96 = 97.
    QCOMPARE(quint8(payload.at(0)), 0x23);
    QCOMPARE(payload.mid(1), expected);

    const QList<QByteArray> confirms = f.line.framesOf(0x0E);
    QCOMPARE(confirms.size(), confirm ? 1 : 0);
    if (confirm) {
        // writtenAt runs in step with written, so a frame's index in written gives its send time.
        // The confirmation must follow the write by at least 3000 ms.
        const qint64 wrote = f.line.writtenAt[f.line.written.indexOf(writes[0])];
        const qint64 asked = f.line.writtenAt[f.line.written.indexOf(confirms[0])];
        QVERIFY2(asked - wrote >= 3000, qPrintable(QString::number(asked - wrote)));
    }

    // The device is read again, its module's block included, and the list refilled from it.
    QCOMPARE(f.framesAfter(0x11, 0x45), 1);
    QCOMPARE(f.framesAfter(0x44, 0x45), 3); // the list read back, then the unit list and block 1
    QCOMPARE(f.w().CBoxRazmChange->count(), 16);
    // After the refill, the editor and RazmSel both return to entry 0.
    QCOMPARE(f.w().CBoxRazmChange->currentIndex(), 0);
    QCOMPARE(f.w().CBoxRazmChange->itemText(14), shownAfter);
    QCOMPARE(f.w().Db().RazmSel, 0);
    // RV1M1 shows the unit name of module 1's inputs, which use entry 14, so it shows what was
    // typed. For "ab cd", all five characters are sent but only "ab", the part before the blank,
    // is shown.
    QCOMPARE(f.w().findChild<QLabel *>(QStringLiteral("RV1M1"))->text(), shownAfter);
}

void TestUnitList::chosenEntryNotRetypedSendsTheListUnchanged()
{
    UnitRig f;
    f.w().CBoxRazmChange->setCurrentIndex(5);
    f.w().CBoxRazmChangeClick();
    f.w().ButRazmClick();
    const QList<QByteArray> writes = f.line.framesOf(0x45);
    QCOMPARE(writes.size(), 1);
    // Choosing an entry without typing sends the device's own list back byte for byte.
    QCOMPARE(payloadOf(writes[0]).mid(1), f.deviceList());
}

void TestUnitList::defaultListGoesToTheDevice()
{
    UnitRig f;
    f.w().CBoxRazmChange->setCurrentIndex(5);
    f.w().CBoxRazmChangeClick();
    f.w().ButDefaultClick();
    const QList<QByteArray> writes = f.line.framesOf(0x45);
    QCOMPARE(writes.size(), 1);
    const QByteArray payload = payloadOf(writes[0]);
    QCOMPARE(payload.size(), 97);
    QCOMPARE(quint8(payload.at(0)), 0x23);
    QCOMPARE(payload.mid(1), defaultList());
    QCOMPARE(payload.at(1 + 6 * 4 + 3), 'c'); // "кг/cм2": the Latin letter on the wire
    QCOMPARE(f.line.framesOf(0x0E).size(), 1);
    // Read again: the device now keeps the default names; the chosen entry is not reset.
    QCOMPARE(f.w().CBoxRazmChange->itemText(14), QStringLiteral("резерв"));
    QCOMPARE(f.w().CBoxRazmChange->currentIndex(), 0);
    // Unlike the rename, where RazmSel returns to 0, the default list keeps the entry chosen
    // before it.
    QCOMPARE(f.w().Db().RazmSel, 5);
    QCOMPARE(f.framesAfter(0x11, 0x45), 1);
}

void TestUnitList::failedWriteOrConfirmationEndsTheCommand_data()
{
    QTest::addColumn<bool>("writeFails");
    QTest::addColumn<QString>("message");
    // The port failing under the write is a lost port: said once, in the program's words.
    QTest::newRow("0x45 fails") << true << QStringLiteral("Связь с портом ttyUSB0 потеряна.");
    QTest::newRow("0x0E unanswered") << false << QStringLiteral("устройство 1 ttyUSB0 не отвечает на запрос");
}

void TestUnitList::failedWriteOrConfirmationEndsTheCommand()
{
    QFETCH(bool, writeFails);
    QFETCH(QString, message);
    UnitRig f;
    if (writeFails) {
        // The write that follows the backup's last read (block 1) fails.
        auto device = f.line.responder;
        // Seeing the request for block 1 arms writeError, so the next write on the line, the 0x45,
        // fails.
        f.line.responder = [&f, device](const QByteArray &req) {
            if (quint8(req.at(1)) == 0x44 && payloadOf(req) == QByteArray(1, '\x01'))
                f.line.writeError = QStringLiteral("line broke");
            return device(req);
        };
    } else
        f.device.silentOn = [](const QByteArray &req) { return quint8(req.at(1)) == 0x0E; };
    f.pickAndType(14, QStringLiteral("кгс"));
    f.w().ButRazmClick();
    // Only the start is compared, because the lost-port message can go on with more text.
    QVERIFY2(f.msg.lastText().startsWith(message), qPrintable(f.msg.lastText()));
    // Neither refilled nor read again; the typed name stays in the field and the database.
    QCOMPARE(f.framesAfter(0x11, 0x45), 0);
    // The editor keeps the device's old name in its list, while the field and the database keep
    // the typed name, so a retry can send it again.
    QCOMPARE(f.w().CBoxRazmChange->itemText(14), QStringLiteral("бар"));
    QCOMPARE(f.w().CBoxRazmChange->currentText(), QStringLiteral("кгс"));
    QCOMPARE(f.w().Db().GetRazmName(14), QStringLiteral("кгс"));
}

void TestUnitList::typingAnExistingNameOverAnotherEntry()
{
    // The engineer picks entry 14 and types "м", the name of entry 13; pressing "Применить"
    // first takes the focus from the field. The entry chosen must get the name.
    UnitRig f;
    f.pickAndType(14, QStringLiteral("м"));
    emit f.w().CBoxRazmChange->lineEdit()->editingFinished(); // the field loses the focus
    f.w().ButRazmClick();
    const QList<QByteArray> writes = f.line.framesOf(0x45);
    QCOMPARE(writes.size(), 1);
    // The whole list is compared: entry 14 becomes "м" and entry 13 keeps its own bytes, so the
    // matching name did not redirect the edit.
    QCOMPARE(payloadOf(writes[0]).mid(1), f.listWith(14, QStringLiteral("м")));
}

void TestUnitList::renameAgainstTheSimulator()
{
    // A single device, number 2, with a PIRA module in slot 4 whose input uses entry 15 of the
    // default list.
    const QByteArray json = R"({"devices": [
        {"number": 2, "units": "default", "modules": [{"slot": 4, "type": "PIRA", "inputs": [{"unit": 15}]}]}
    ]})";
    SimProcess sim;
    QVERIFY2(sim.startJson(json), qPrintable(sim.errorString()));
    link::QSerialLine line;
    link::RealClock clock;
    RecordingMessenger msg;
    ScriptedRunner runner;
    NoFileDialogs files;
    QTemporaryDir config;
    ui::TForm1 w(line, clock, msg, files, runner, config.path(), [] { return QStringList(); });
    w.Port().PortSettings = {QStringLiteral("9600"), QStringLiteral("N"), QStringLiteral("2"), sim.ptyPath()};
    QCOMPARE(w.Port().OpenPort(), 0);
    w.Db().Dostup = 1;
    // Index 1 selects device 2, as the combo lists numbers from 1.
    w.CBoxUstr->setCurrentIndex(1);
    w.CBoxUstrClick();
    w.InPortClick();
    QVERIFY2(msg.shown.isEmpty(), qPrintable(msg.texts().join(u'|')));
    // Entry 15 of the default list is "резерв", so the label shows it before the rename.
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("RV1M4"))->text(), QStringLiteral("резерв"));

    w.CBoxRazmChange->setCurrentIndex(15);
    w.CBoxRazmChangeClick();
    w.CBoxRazmChange->setEditText(QStringLiteral("мм.в.с"));
    w.ButRazmClick(); // Yes to the question: 0x0E 3 s later, the read-back, then the read
    QCOMPARE(msg.texts(), (QStringList{kQuestion, kVerified}));
    QCOMPARE(w.CBoxRazmChange->itemText(15), QStringLiteral("мм.в.с"));
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("RV1M4"))->text(), QStringLiteral("мм.в.с"));
    // After the whole sequence the unit group is still enabled for further edits.
    QVERIFY(w.GBoxRazm->isEnabled());
    w.Port().ClosePort();
}

// QTEST_MAIN supplies main(). The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestUnitList)
#include "tst_unitlist.moc"
