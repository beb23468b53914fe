// Writing to the device from the main window: a whole configuration (F10) and one module
// through the programming dialog ("Prg"), on the scripted line.

#include "WriteRig.h"

#include "Prog_zelt.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace zelt;
using namespace zelt::test;

namespace {

// Tests the main window's writes to the device on a scripted line. OutPortClick sends a whole
// configuration, and Prog_ZELTClick reads one module's block and opens the programming dialog.
// Each test sets the rig's simulated device (number, module types, blocks, when it goes silent),
// fills the database through setConfiguration and clicks. It then checks the frames in rig.line by
// function code and payload, the messages, the progress bar and the BlokSaved flags. func and
// address read bytes 1 and 0 of a frame and give -1 for a frame too short. The dialog runner
// answers with the results queued in rig.runner.steps.
int func(const QByteArray &frame)
{
    return frame.size() > 1 ? quint8(frame.at(1)) : -1;
}
int address(const QByteArray &frame)
{
    return frame.isEmpty() ? -1 : quint8(frame.at(0));
}

// The single warning shown when the device's module types differ from the configuration's.
const QString MismatchText = QStringLiteral("Передаваемая конфигурация\nне соответствует конфигурации прибора");

} // namespace

// Every test builds its own WriteRig, so recorded frames and messages start empty each time.
class TstOutPort : public QObject {
    Q_OBJECT
private slots:
    void moduleOnlyInSlot3();
    void typesDifferWritesNothing_data();
    void typesDifferWritesNothing();
    void nothingToWriteOrNoDevice_data();
    void nothingToWriteOrNoDevice();
    void otherTargetNumberDoesNotRedirectTheWrite();
    void failedConfirmationStopsTheWrite();
    void prgInFileModeOpensDialogWithoutExchange();
    void prgReadsBlockAndReportsOutcome_data();
    void prgReadsBlockAndReportsOutcome();
    void prgDoesNotOpenDialogOnBadBlockOrFailure_data();
    void prgDoesNotOpenDialogOnBadBlockOrFailure();
    void prgOfEmptySlotDoesNothing();
};

void TstOutPort::moduleOnlyInSlot3()
{
    WriteRig rig;
    // The selected index 4 is the value expected in byte 1 of the payload below.
    rig.form->Serv().NUstr = 4;
    rig.form->Serv().NUstrZ = 4;
    rig.device.number = 5;
    rig.device.types = {0, 0, 3, 0, 0, 0, 0, 0};
    // The block came from a file saved at device index 9: the byte that goes out is the
    // selected device's.
    rig.setConfiguration(rig.device.types, 9);
    // Marks slot 3 unconfirmed, so the check at the end shows the write setting the flag to 1.
    rig.db().BlokSaved[2] = 0;
    QProgressBar *bar = rig.form->ProgressBar1;
    // A stale value, to show that the bar restarts from 0.
    bar->setValue(240); // where the last write left it
    QSignalSpy moves(bar, &QProgressBar::valueChanged);
    bool barShownWhileWriting = false;
    // Notes whether the bar is visible at the moment the block frame is sent, then lets the
    // simulated device answer as usual.
    rig.line.responder = [&](const QByteArray &req) {
        if (func(req) == 0x45)
            barShownWhileWriting = bar->isVisible() || !bar->isHidden();
        return rig.device.respond(req);
    };

    rig.form->OutPortClick();

    const QList<QByteArray> writes = rig.line.framesOf(0x45);
    QCOMPARE(writes.size(), 1);
    // One 0x0E frame and one 0x11 frame accompany the single block frame.
    QCOMPARE(rig.line.framesOf(0x0E).size(), 1);
    QCOMPARE(rig.line.framesOf(0x11).size(), 1);
    const QByteArray p = payloadOf(writes.first());
    QCOMPARE(p.size(), 230);
    // Byte 0 is module number 3 and byte 1 is the selected index 4, not the 9 the block carried;
    // the rest is the block as loaded.
    QCOMPARE(int(quint8(p.at(0))), 3);
    QCOMPARE(int(quint8(p.at(1))), 4);
    QCOMPARE(p.mid(2), moduleBlock(3, 9).mid(2));
    // The confirmation follows the 3000 ms wait.
    const int iw = int(rig.line.written.indexOf(writes.first()));
    const int ic = int(rig.line.written.indexOf(rig.line.framesOf(0x0E).first()));
    QVERIFY(rig.line.writtenAt.at(ic) - rig.line.writtenAt.at(iw) >= 3000);
    // Eight steps of 30 to 240, the bar shown while writing and hidden afterwards.
    QList<int> values;
    for (const auto &args : moves)
        values << args.at(0).toInt();
    // Nine values, the reset to 0 and eight steps of 30, although only one module is written.
    QCOMPARE(values, (QList<int>{0, 30, 60, 90, 120, 150, 180, 210, 240}));
    QCOMPARE(bar->maximum(), 240);
    QVERIFY(barShownWhileWriting);
    QVERIFY(bar->isHidden());
    QCOMPARE(rig.db().BlokSaved[2], 1);
    QCOMPARE(besidesWriteQuestion(rig.msg), QStringList{QStringLiteral("Записано и проверено: модуль 3")});
}

void TstOutPort::typesDifferWritesNothing_data()
{
    QTest::addColumn<QList<int>>("config");
    QTest::addColumn<QList<int>>("device");
    // Rows where the device and the configuration differ by one added module, one missing module
    // or one changed type.
    QTest::newRow("device has one more") << QList<int>{1, 2, 0, 0, 0, 0, 0, 0} << QList<int>{1, 2, 3, 0, 0, 0, 0, 0};
    QTest::newRow("configuration has one more") << QList<int>{1, 2, 0, 0, 0, 0, 0, 4} << QList<int>{1, 2, 0, 0, 0, 0, 0, 0};
    QTest::newRow("other type in a slot") << QList<int>{1, 2, 3, 0, 0, 0, 0, 0} << QList<int>{1, 2, 4, 0, 0, 0, 0, 0};
}

void TstOutPort::typesDifferWritesNothing()
{
    QFETCH(QList<int>, config);
    QFETCH(QList<int>, device);
    WriteRig rig;
    std::array<int, 8> cfg{};
    for (int i = 0; i < 8; ++i) {
        cfg[size_t(i)] = config.at(i);
        rig.device.types[size_t(i)] = device.at(i);
    }
    rig.setConfiguration(cfg);
    QSignalSpy moves(rig.form->ProgressBar1, &QProgressBar::valueChanged);

    rig.form->OutPortClick();
    QCOMPARE(rig.line.written.size(), 1); // the identify request only
    QCOMPARE(rig.msg.texts(), QStringList{MismatchText});
    QCOMPARE(rig.msg.shown.first().caption, QStringLiteral("Предупреждение"));
    QCOMPARE(rig.msg.shown.first().icon, link::MsgIcon::Warning);
    // The bar never moved, since nothing was written.
    QVERIFY(moves.isEmpty());
    QVERIFY(rig.form->ProgressBar1->isHidden());
    // The configuration is still the one to write: a second F10 compares it again.
    for (int i = 0; i < 8; ++i)
        QCOMPARE(rig.db().GetTipModul(i), config.at(i));
    // The second try sends no block frame either, and the same warning is shown again.
    rig.form->OutPortClick();
    QVERIFY(rig.line.framesOf(0x45).isEmpty());
    QCOMPARE(rig.msg.texts(), (QStringList{MismatchText, MismatchText}));
}

void TstOutPort::nothingToWriteOrNoDevice_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("frames");   // frames written in all
    QTest::addColumn<QString>("text"); // the one message
    // With no module in the configuration, the write is refused before any frame is sent.
    QTest::newRow("no module") << "empty" << 0 << QStringLiteral("Kонфигурация не задана");
    // With a silent device, five frames go out before the exchange reports no answer.
    QTest::newRow("silent device") << "silent" << 5 << QString();
    // Only the identify request goes out to a device that is not a ZELT.
    QTest::newRow("foreign device") << "foreign" << 1 << QStringLiteral("устройство 1 - не ZELT\nДанные не переданы");
    // The identify request still goes out before the missing block is noticed.
    QTest::newRow("module without its block") << "noblock" << 1
                                              << QStringLiteral("Модуль 2: блок параметров не загружен\nКонфигурация не передана");
}

void TstOutPort::nothingToWriteOrNoDevice()
{
    QFETCH(QString, setup);
    QFETCH(int, frames);
    QFETCH(QString, text);
    WriteRig rig;
    rig.device.types = {1, 2, 0, 0, 0, 0, 0, 0};
    // The empty row keeps all eight types at 0; the other rows copy the device's types.
    rig.setConfiguration(setup == QLatin1String("empty") ? std::array<int, 8>{} : rig.device.types);
    if (setup == QLatin1String("silent"))
        rig.device.silentOn = [](const QByteArray &) { return true; };
    if (setup == QLatin1String("foreign"))
        rig.device.foreign = true;
    if (setup == QLatin1String("noblock"))
        rig.db().Blok[1].fill(0); // slot 2 listed, its block never loaded

    rig.form->OutPortClick();
    QCOMPARE(rig.line.written.size(), frames);
    QVERIFY(rig.line.framesOf(0x45).isEmpty());
    // Exactly one message in every row.
    QCOMPARE(rig.msg.shown.size(), 1);
    if (text.isEmpty()) // the exchange's own message for a device that does not answer
        QCOMPARE(rig.msg.shown.first().text, rig.form->Port().StatusMessage(0, link::Status::NoAnswer).text);
    else
        QCOMPARE(rig.msg.shown.first().text, text);
    QVERIFY(rig.form->ProgressBar1->isHidden());
}

void TstOutPort::otherTargetNumberDoesNotRedirectTheWrite()
{
    WriteRig rig;
    // Device 2 selected after device 1 was read: "Изм. № устр." still holds index 0, and
    // device 1 is on the line too.
    rig.form->Serv().NUstr = 1;
    rig.form->Serv().NUstrZ = 0;
    rig.form->SelectDevice(1);
    rig.device.number = 2;
    rig.device.types = {1, 0, 2, 0, 0, 0, 0, 0};
    rig.setConfiguration(rig.device.types);
    // Device 1 on the same line answers frames addressed to 1; it must receive none.
    BlockDevice first;
    first.number = 1;
    first.types = rig.device.types;
    rig.line.responder = [&](const QByteArray &req) {
        return address(req) == 1 ? first.respond(req) : rig.device.respond(req);
    };

    rig.form->OutPortClick();
    // Both blocks and both confirmations go to the device whose types were compared, with
    // its index in byte 1; it keeps its number.
    const QList<QByteArray> writes = rig.line.framesOf(0x45);
    const QList<QByteArray> confirms = rig.line.framesOf(0x0E);
    QCOMPARE(writes.size(), 2);
    QCOMPARE(confirms.size(), 2);
    // Every written frame, the identify request included, is addressed to 2.
    for (const QByteArray &f : rig.line.written)
        QCOMPARE(address(f), 2);
    // Byte 1 of each block payload is index 1, the selected device's.
    QCOMPARE(int(quint8(payloadOf(writes.at(0)).at(1))), 1);
    QCOMPARE(int(quint8(payloadOf(writes.at(1)).at(1))), 1);
    QVERIFY(first.writes.isEmpty());
    QCOMPARE(rig.device.number, 2);
    QCOMPARE(rig.form->Serv().NUstr, 1);
    // The target index follows the selection to 1, and both combo boxes show 2.
    QCOMPARE(rig.form->Serv().NUstrZ, 1);
    QCOMPARE(rig.form->CBoxUstr->currentText(), QStringLiteral("2"));
    QCOMPARE(rig.form->CBoxUstrZ->currentText(), QStringLiteral("2"));
    QCOMPARE(besidesWriteQuestion(rig.msg), QStringList{QStringLiteral("Записано и проверено: модули 1, 3")});
}

void TstOutPort::failedConfirmationStopsTheWrite()
{
    WriteRig rig;
    rig.device.types = {1, 2, 3, 0, 0, 0, 0, 0};
    rig.setConfiguration(rig.device.types);
    // All three slots start unconfirmed, so the flags afterwards show which writes were confirmed.
    for (int m = 0; m < 3; ++m)
        rig.db().BlokSaved[size_t(m)] = 0;
    // The device stops answering after the second block.
    rig.device.silentOn = [&](const QByteArray &req) { return func(req) == 0x0E && rig.device.writes.size() == 2; };

    rig.form->OutPortClick();
    QCOMPARE(rig.line.framesOf(0x45).size(), 2); // slot 3 is not written
    QCOMPARE(rig.db().BlokSaved[0], 1);
    QCOMPARE(rig.db().BlokSaved[1], 0); // its block went out, but it is not confirmed
    QCOMPARE(rig.db().BlokSaved[2], 0);
    // The failure, then what was done: module 1 written and read back, the rest not.
    QCOMPARE(besidesWriteQuestion(rig.msg),
             (QStringList{rig.form->Port().StatusMessage(0, link::Status::NoAnswer).text,
                          QStringLiteral("Прервано: записан модуль 1, модули 2, 3 не записаны\n"
                                         "Записано и проверено: модуль 1")}));
    // The bar is hidden even after an aborted write.
    QVERIFY(rig.form->ProgressBar1->isHidden());
}

void TstOutPort::prgInFileModeOpensDialogWithoutExchange()
{
    WriteRig rig;
    // Module 2 in slot 2 with file mode on, so the dialog opens from the database without any
    // frame.
    rig.setConfiguration({0, 1, 0, 0, 0, 0, 0, 0});
    rig.form->Serv().RegimFile = 1;
    QString shownTag;
    // The dialog step reads position 3's name and then cancels.
    rig.runner.steps.push_back([&](QDialog &d) {
        shownTag = d.findChild<QLineEdit *>(QStringLiteral("Poz3"))->text();
        return dialogs::kResultCancel;
    });

    rig.form->Prog_ZELTClick(rig.form->Prg(2));
    QVERIFY(rig.line.written.isEmpty());
    QCOMPARE(rig.runner.shown, QStringList{QStringLiteral("FormPROG")});
    QCOMPARE(shownTag, QStringLiteral("T2-3"));
    // The programmed module number becomes 2, taken from the clicked button.
    QCOMPARE(rig.db().GetNModProg(), 2);
    // Cancelling the dialog counts as a normal end.
    QCOMPARE(rig.msg.texts(), QStringList{QStringLiteral("программирование закончено")});
}

void TstOutPort::prgReadsBlockAndReportsOutcome_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    // kResultCancel reports a normal end with Подтверждение, and kResultYes an error with Ошибка.
    QTest::newRow("ended normally") << dialogs::kResultCancel << QStringLiteral("программирование закончено")
                                    << QStringLiteral("Подтверждение");
    QTest::newRow("ended with an error") << dialogs::kResultYes << QStringLiteral("программирование закончено с ошибкой")
                                         << QStringLiteral("Ошибка");
}

void TstOutPort::prgReadsBlockAndReportsOutcome()
{
    QFETCH(int, result);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    WriteRig rig;
    rig.device.types = {0, 0, 0, 4, 0, 0, 0, 0};
    // The device holds -5.5 and the database 1.0, so the value shown tells which block the dialog
    // used.
    rig.device.blocks[3] = moduleBlock(4, 0, "-5.5");
    rig.setConfiguration(rig.device.types);
    // With the device already identified, the one frame sent is the block read.
    rig.db().TipPribor = db::IdentifiedZelt; // the device was read before
    rig.db().SetBlok(3, moduleBlock(4, 0, "1.0"));
    rig.db().ParseBlok(3);
    QString shownMin;
    rig.runner.steps.push_back([&](QDialog &d) {
        shownMin = d.findChild<QLineEdit *>(QStringLiteral("NSK1"))->text();
        return result;
    });

    rig.form->Prog_ZELTClick(rig.form->Prg(4));
    QCOMPARE(rig.line.written.size(), 1);
    QCOMPARE(func(rig.line.written.first()), 0x44);
    // The payload is the single module number 4.
    QCOMPARE(payloadOf(rig.line.written.first()), QByteArray(1, '\x04'));
    // The dialog shows the block just read, with its numbers parsed.
    QCOMPARE(shownMin, QStringLiteral("-5,5"));
    // The parsed value is also stored in the database.
    QCOMPARE(rig.db().MinSkF[18], -5.5f);
    // GetNModBlok reports 4 for the block just read.
    QCOMPARE(rig.db().GetNModBlok(), 4);
    QCOMPARE(rig.msg.shown.size(), 1);
    QCOMPARE(rig.msg.shown.first().text, text);
    QCOMPARE(rig.msg.shown.first().caption, caption);
}

void TstOutPort::prgDoesNotOpenDialogOnBadBlockOrFailure_data()
{
    QTest::addColumn<bool>("answers");
    // true: the device answers, but the block holds 1x in a numeric field; false: the device is
    // silent.
    QTest::newRow("block with a field that is no number") << true;
    QTest::newRow("block read fails") << false;
}

void TstOutPort::prgDoesNotOpenDialogOnBadBlockOrFailure()
{
    QFETCH(bool, answers);
    WriteRig rig;
    rig.device.types = {3, 0, 0, 0, 0, 0, 0, 0};
    rig.device.blocks[0] = moduleBlock(1, 0, "1x");
    rig.setConfiguration(rig.device.types);
    rig.db().TipPribor = db::IdentifiedZelt;
    if (!answers)
        rig.device.silentOn = [](const QByteArray &) { return true; };

    rig.form->Prog_ZELTClick(rig.form->Prg(1));
    // In both cases the dialog never opens and exactly one message is shown.
    QVERIFY(rig.runner.shown.isEmpty());
    QCOMPARE(rig.msg.shown.size(), 1);
    if (answers) {
        // A parse error is shown with the Error icon; its text is only checked to be non-empty.
        QCOMPARE(rig.msg.shown.first().icon, link::MsgIcon::Error);
        QVERIFY(!rig.msg.shown.first().text.isEmpty());
    } else {
        QCOMPARE(rig.msg.shown.first().text, rig.form->Port().StatusMessage(0, link::Status::NoAnswer).text);
    }
}

void TstOutPort::prgOfEmptySlotDoesNothing()
{
    WriteRig rig;
    rig.device.types = {1, 0, 0, 0, 0, 0, 0, 0};
    rig.setConfiguration(rig.device.types);
    // Slot 5 has no module: nothing is sent, no dialog opens and no message is shown.
    rig.form->Prog_ZELTClick(rig.form->Prg(5));
    QVERIFY(rig.line.written.isEmpty());
    QVERIFY(rig.runner.shown.isEmpty());
    QVERIFY(rig.msg.shown.isEmpty());
    // The programmed module number still changes to 5.
    QCOMPARE(rig.db().GetNModProg(), 5);
}

QTEST_MAIN(TstOutPort)
#include "tst_outport.moc"
