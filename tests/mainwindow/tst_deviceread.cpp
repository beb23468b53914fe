// Reading a device (F9 and the polling timer) against a scripted device on the fake line:
// requests in order, the panels, the unit list, the two identification messages, cyclic
// reads that keep loaded blocks, failures shown only while the timer is stopped.

#include "Fixture.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace zelt;
using namespace zelt::test;

namespace {

// "func" or "func:payload bytes" of every request, e.g. "11", "47:00 18", "44:23".
QStringList requests(const FakeSerialLine &line)
{
    QStringList out;
    for (const QByteArray &f : line.written) {
        QString s = QString::number(quint8(f.at(1)), 16).rightJustified(2, '0');
        if (f.size() > 4)
            s += u':' + payloadOf(f).toHex(' ');
        out << s;
    }
    return out;
}

QString caption(ui::TForm1 &w, const QString &name)
{
    auto *l = w.findChild<QLabel *>(name);
    return l ? l->text() : QStringLiteral("<no %1>").arg(name);
}

QColor background(ui::TForm1 &w, const QString &name)
{
    return w.findChild<QLabel *>(name)->palette().color(QPalette::Window);
}

} // namespace

class TstDeviceRead : public QObject {
    Q_OBJECT
private slots:
    void requestsFollowTheModules_data();
    void requestsFollowTheModules();
    void panelsShowTheDevice();
    void deviceWithoutUnitList();
    void notOfThisFamily_data();
    void notOfThisFamily();
    void cyclicReadKeepsLoadedBlocks();
    void choosingDevice();
    void failuresShownOnlyWhileTimerStopped();
    void identifyFailureStopsTimerAndIsShown();
    void badBlockNumbersStopTheRead();
    void replyOfAnotherLengthEndsTheRead_data();
    void replyOfAnotherLengthEndsTheRead();
    void deviceTextsAreNeverMarkup();
};

void TstDeviceRead::requestsFollowTheModules_data()
{
    QTest::addColumn<QList<int>>("types");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("slots 5..8 only")
        << QList<int>{0, 0, 0, 0, 1, 2, 3, 4}
        << QStringList{"11", "47:18 18", "44:23", "44:05", "44:06", "44:07", "44:08"};
    QTest::newRow("no module") << QList<int>{0, 0, 0, 0, 0, 0, 0, 0} << QStringList{"11", "44:23"};
    QTest::newRow("slots 1 and 3") << QList<int>{1, 0, 3, 0, 0, 0, 0, 0}
                                   << QStringList{"11", "47:00 18", "44:23", "44:01", "44:03"};
    QTest::newRow("both halves") << QList<int>{0, 2, 0, 0, 0, 0, 0, 4}
                                 << QStringList{"11", "47:00 18", "47:18 18", "44:23", "44:02", "44:08"};
}

void TstDeviceRead::requestsFollowTheModules()
{
    QFETCH(QList<int>, types);
    QFETCH(QStringList, expected);
    Fixture f;
    std::copy(types.begin(), types.end(), f.device.types.begin());
    f.form->InPortClick();
    QCOMPARE(requests(f.line), expected);
    QVERIFY(f.msg.shown.isEmpty());
    for (int n = 1; n <= 8; ++n) {
        QVERIFY(!f.form->Panel(n)->isHidden()); // every panel shows, present or not
        QCOMPARE(f.form->Db().BlokRead[n - 1], types[n - 1] != 0 ? 1 : 0);
    }
    QCOMPARE(f.form->Db().CiklRead, 0);
}

void TstDeviceRead::panelsShowTheDevice()
{
    Fixture f;
    ui::TForm1 &w = *f.form;
    f.device.types = {0, 0, 0, 0, 1, 0, 0, 0};
    f.device.unitOfInputs = 14; // "бар" in the device's own list, "резерв" in the default one
    f.device.state = 0x02;
    w.LabelFile->show();
    w.Serv().RegimFile = 1;
    w.InPortClick();
    QCOMPARE(caption(w, "Mod5"), QStringLiteral("Модуль 5"));
    QCOMPARE(caption(w, "TipMod5"), QStringLiteral("Тип 1 KORA-3  100001.001  ПО.V3  0x5E1F0A21"));
    QCOMPARE(caption(w, "TipMod1"), QStringLiteral("отсутствует"));
    QCOMPARE(caption(w, "V1M5"), QStringLiteral("  12.34 "));
    QCOMPARE(caption(w, "KV3M5"), QStringLiteral("TAG53"));
    QCOMPARE(caption(w, "RV6M5"), QStringLiteral("бар"));
    QCOMPARE(caption(w, "NV2M5"), QStringLiteral("H(L-H)"));
    QCOMPARE(background(w, "NV2M5"), QColor(255, 0, 0));
    QCOMPARE(caption(w, "AV2M5"), QStringLiteral("и"));
    QCOMPARE(background(w, "AV2M5"), QColor(0, 255, 0));
    QCOMPARE(caption(w, "KV1M1"), QString());
    // The device keeps its own list: the editor opens with its first name selected.
    QVERIFY(w.GBoxRazm->isEnabled() && w.ButRazm->isEnabled() && w.ButDefault->isEnabled());
    QCOMPARE(w.CBoxRazmChange->count(), 16);
    QCOMPARE(w.CBoxRazmChange->currentIndex(), 0);
    QCOMPARE(w.CBoxRazmChange->itemText(14), QStringLiteral("бар"));
    // The device is shown, not a file; the number-change selector follows the device.
    QVERIFY(w.LabelFile->isHidden());
    QCOMPARE(w.Serv().RegimFile, 0);
    QCOMPARE(w.Serv().NUstrZ, 0);

    // Device 7 selected and read: both selectors show 7, requests go to address 7.
    f.device.number = 7;
    w.CBoxUstr->setCurrentIndex(6);
    emit w.CBoxUstr->activated(6);
    w.CBoxUstrZ->setCurrentIndex(2);
    w.InPortClick();
    QCOMPARE(quint8(f.line.written.last().at(0)), quint8(7));
    QCOMPARE(w.Serv().NUstrZ, 6);
    QCOMPARE(w.CBoxUstrZ->currentText(), QStringLiteral("7"));
}

void TstDeviceRead::deviceWithoutUnitList()
{
    Fixture f;
    ui::TForm1 &w = *f.form;
    f.device.types = {2, 0, 0, 0, 0, 0, 0, 0};
    f.device.hasUnits = false;
    f.device.unitOfInputs = 4;
    w.InPortClick();
    QVERIFY(f.msg.shown.isEmpty());
    QCOMPARE(w.Db().RazmDefault, 1);
    QCOMPARE(caption(w, "RV1M1"), QStringLiteral("кг/cм2")); // default list, entry 4
    QCOMPARE(w.Db().GetRazmName(4), QStringLiteral("кг/cм2"));
    QVERIFY(!w.GBoxRazm->isEnabled() && !w.ButRazm->isEnabled() && !w.CBoxRazmChange->isEnabled()
            && !w.ButDefault->isEnabled());
    QCOMPARE(w.CBoxRazmChange->currentIndex(), -1);
    QCOMPARE(requests(f.line).last(), QStringLiteral("44:01")); // the block is still read
}

void TstDeviceRead::notOfThisFamily_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("foreign") << int(FakeDevice::Kind::Foreign) << "устройство 1 - не ZELT\nДанные не считаны";
    QTest::newRow("undetermined") << int(FakeDevice::Kind::Unknown)
                                  << "устройство 1 - не определен тип прибора\nДанные не считаны";
}

void TstDeviceRead::notOfThisFamily()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    Fixture f;
    ui::TForm1 &w = *f.form;
    // A ZELT device was read before, so the message cannot come from a stale kind.
    f.device.types = {1, 0, 0, 0, 0, 0, 0, 0};
    w.InPortClick();
    f.line.written.clear();
    f.device.kind = FakeDevice::Kind(kind);
    w.BtnPuskTimerClick(); // even while polling the message is shown: the timer stops first
    w.Timer1Timer();
    QCOMPARE(f.msg.texts(), QStringList{text});
    QCOMPARE(f.msg.shown.last().caption, QStringLiteral("Предупреждение"));
    QCOMPARE(f.msg.shown.last().icon, link::MsgIcon::Warning);
    QCOMPARE(requests(f.line), QStringList{"11"});
    QVERIFY(!w.Timer1->isActive());
    QCOMPARE(w.ErrReports, 1);
    QCOMPARE(caption(w, "KV1M1"), QStringLiteral("TAG11")); // module data untouched
}

void TstDeviceRead::cyclicReadKeepsLoadedBlocks()
{
    Fixture f;
    ui::TForm1 &w = *f.form;
    f.device.types = {1, 0, 0, 0, 0, 0, 0, 3};
    w.BtnPuskTimerClick();
    w.Timer1Timer(); // first tick: nothing loaded yet
    QCOMPARE(requests(f.line), (QStringList{"11", "47:00 18", "47:18 18", "44:23", "44:01", "44:08"}));
    f.line.written.clear();
    f.device.value = "  56.78 ";
    w.Timer1Timer(); // later ticks: identification, values, unit list only
    QCOMPARE(requests(f.line), (QStringList{"11", "47:00 18", "47:18 18", "44:23"}));
    QCOMPARE(caption(w, "V1M8"), QStringLiteral("  56.78 "));
    QCOMPARE(caption(w, "KV1M8"), QStringLiteral("TAG81"));
    QCOMPARE(w.Db().CiklRead, 0);
    QVERIFY(w.Timer1->isActive());

    // A read by the user fetches every block again.
    f.line.written.clear();
    w.InPortClick();
    QCOMPARE(requests(f.line).mid(4), (QStringList{"44:01", "44:08"}));
}

void TstDeviceRead::choosingDevice()
{
    Fixture f;
    ui::TForm1 &w = *f.form;
    f.device.types = {1, 0, 0, 0, 0, 0, 0, 0};
    w.InPortClick();
    w.BtnPuskTimerClick();

    // The number already selected: nothing happens, the timer keeps running.
    w.CBoxUstr->setCurrentIndex(0);
    emit w.CBoxUstr->activated(0);
    QVERIFY(w.Timer1->isActive());
    QVERIFY(!w.Panel(1)->isHidden());

    // Another number: panels hidden, tags and units emptied, blocks due, timer stopped.
    w.CBoxUstr->setCurrentIndex(4);
    emit w.CBoxUstr->activated(4);
    QCOMPARE(w.Serv().NUstr, 4);
    QVERIFY(!w.Timer1->isActive());
    QCOMPARE(w.ErrReports, 1);
    for (int n = 1; n <= 8; ++n)
        QVERIFY(w.Panel(n)->isHidden());
    QCOMPARE(caption(w, "KV1M1"), QString());
    QCOMPARE(caption(w, "RV1M1"), QString());
    QCOMPARE(w.Db().BlokRead[0], 0);
    QVERIFY(f.line.framesOf(0x11).size() == 1); // nothing read yet
}

void TstDeviceRead::failuresShownOnlyWhileTimerStopped()
{
    Fixture f;
    ui::TForm1 &w = *f.form;
    f.device.types = {1, 2, 0, 0, 0, 0, 0, 0};
    // Block 1 never answers.
    f.device.silentOn = [](const QByteArray &r) { return quint8(r.at(1)) == 0x44 && quint8(r.at(2)) == 1; };
    w.BtnPuskTimerClick();
    w.Timer1Timer();
    QVERIFY(f.msg.shown.isEmpty());
    QVERIFY(w.Timer1->isActive()); // polling goes on
    QCOMPARE(requests(f.line).last(), QStringLiteral("44:01")); // later slots not read
    QCOMPARE(w.Db().BlokRead[1], 0);

    // Values fail while polling: silent as well.
    f.line.written.clear();
    f.device.silentOn = [](const QByteArray &r) { return quint8(r.at(1)) == 0x47; };
    w.Timer1Timer();
    QVERIFY(f.msg.shown.isEmpty());

    // Timer stopped: the same failure is reported.
    w.BtnPuskTimerClick();
    w.InPortClick();
    QCOMPARE(f.msg.texts(), QStringList{QStringLiteral("устройство 1 ttyUSB0 не отвечает на запрос")});
}

void TstDeviceRead::identifyFailureStopsTimerAndIsShown()
{
    Fixture f;
    ui::TForm1 &w = *f.form;
    f.device.number = 9; // nobody at address 1
    w.BtnPuskTimerClick();
    w.Timer1Timer();
    QVERIFY(!w.Timer1->isActive());
    QVERIFY(w.Label1->isHidden());
    QCOMPARE(f.msg.texts(), QStringList{QStringLiteral("устройство 1 ttyUSB0 не отвечает на запрос")});
    QCOMPARE(w.Db().CiklRead, 0);
}

void TstDeviceRead::badBlockNumbersStopTheRead()
{
    Fixture f;
    ui::TForm1 &w = *f.form;
    f.device.types = {1, 1, 0, 0, 0, 0, 0, 0};
    // Block 1 arrives with an empty scale minimum: no number.
    FakeDevice broken = f.device;
    f.line.responder = [&](const QByteArray &req) -> FakeReply {
        if (quint8(req.at(1)) == 0x44 && quint8(req.at(2)) == 1) {
            QByteArray b = broken.block(1);
            for (int i = 0; i < 7; ++i)
                b[2 + 2 + i] = ' ';
            return FakeDevice::frame(broken.header(0x44, 230) + b);
        }
        return broken.respond(req);
    };
    w.BtnPuskTimerClick();
    w.Timer1Timer();
    QCOMPARE(f.msg.shown.size(), 1);
    QCOMPARE(f.msg.shown.first().icon, link::MsgIcon::Error);
    QVERIFY(!w.Timer1->isActive()); // shown once, not on every tick
    QCOMPARE(requests(f.line).last(), QStringLiteral("44:01"));
    QCOMPARE(w.Db().BlokRead[0], 0);
}

void TstDeviceRead::replyOfAnotherLengthEndsTheRead_data()
{
    QTest::addColumn<QByteArray>("request"); // function and payload of the request answered
    QTest::addColumn<int>("count");           // byte count of the sound but wrong answer
    QTest::newRow("values, 54 of 216 bytes") << QByteArray("\x47\x00\x18", 3) << 54;
    QTest::newRow("values, 225 of 216 bytes") << QByteArray("\x47\x00\x18", 3) << 225;
    QTest::newRow("unit list, 96 of 97 bytes") << QByteArray("\x44\x23", 2) << 96;
    QTest::newRow("block, 50 of 230 bytes") << QByteArray("\x44\x01", 2) << 50;
}

// A reply whose CRC is good but whose length is not what was asked for is a failed
// exchange: its message, and nothing of it on the panels.
void TstDeviceRead::replyOfAnotherLengthEndsTheRead()
{
    QFETCH(QByteArray, request);
    QFETCH(int, count);
    Fixture f;
    ui::TForm1 &w = *f.form;
    f.device.types = {1, 0, 0, 0, 0, 0, 0, 0};
    FakeDevice device = f.device;
    f.line.responder = [&](const QByteArray &req) -> FakeReply {
        if (req.mid(1, request.size()) != request)
            return device.respond(req);
        const QByteArray whole = device.respond(req).chunks.value(0).bytes;
        QByteArray data = whole.mid(3, whole.size() - 5);
        data = data.leftJustified(count, data.isEmpty() ? '\0' : data.back(), true);
        return FakeDevice::frame(device.header(quint8(request.at(0)), count) + data);
    };
    w.InPortClick();
    QCOMPARE(f.msg.texts(), QStringList{QStringLiteral("устройство 1 ttyUSB0 ошибка приема данных ")});
    QCOMPARE(w.Db().BlokRead[0], 0);
    QCOMPARE(caption(w, "KV1M1"), QString());
    if (request.at(0) == 0x47) {
        QVERIFY(w.Panel(1)->isHidden());
        QCOMPARE(w.Db().GetZnachText(0), QString());
    }
}

// Tags, values and unit names from a device are shown as they are, never as markup.
void TstDeviceRead::deviceTextsAreNeverMarkup()
{
    Fixture f;
    ui::TForm1 &w = *f.form;
    f.device.types = {1, 0, 0, 0, 0, 0, 0, 0};
    f.device.value = "<h1>BIG ";
    f.device.units[3] = QStringLiteral("<b>u");
    FakeDevice device = f.device;
    f.line.responder = [&](const QByteArray &req) -> FakeReply {
        if (quint8(req.at(1)) == 0x44 && quint8(req.at(2)) == 1) {
            QByteArray b = device.block(1);
            b.replace(182, 8, "<s>X</s>");
            return FakeDevice::frame(device.header(0x44, 230) + b);
        }
        return device.respond(req);
    };
    w.InPortClick();
    QVERIFY(f.msg.shown.isEmpty());
    QCOMPARE(caption(w, "V1M1"), QStringLiteral("<h1>BIG "));
    QCOMPARE(caption(w, "KV1M1"), QStringLiteral("<s>X</s>"));
    QCOMPARE(caption(w, "RV1M1"), QStringLiteral("<b>u"));
    int marked = 0;
    for (const QLabel *l : w.findChildren<QLabel *>()) {
        if (!l->text().contains(u'<'))
            continue;
        ++marked;
        QVERIFY2(l->textFormat() == Qt::PlainText, qPrintable(l->objectName()));
    }
    QVERIFY(marked >= 12);
}

QTEST_MAIN(TstDeviceRead)
#include "tst_deviceread.moc"
