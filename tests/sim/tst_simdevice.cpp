// The simulated devices, driven frame by frame without a pty: requests in, reply bytes out.

#include "LineLoader.h"
#include "ModbusCrc.h"
#include "SimLine.h"

#include <QtTest>

using namespace zelt::sim;

namespace {

// Lets expected frames be written just as they appear on the line.
QByteArray hex(const char *h) { return QByteArray::fromHex(h); }

// A request as the program sends it: address, function, payload, CRC.
QByteArray request(std::initializer_list<int> bytes)
{
    QByteArray f;
    // Each value is cut to one byte by char(), so anything above 255 wraps around.
    for (int b : bytes)
        f.append(char(b));
    // Appends the CRC to the frame, as the program does for its requests.
    ModbusCrc::append(f);
    return f;
}

// Device 1 has three modules, in slots 1, 3 and 8, and a 500 ms busy time; device 2 has one LUMA
// and no "units" key; device 3 is foreign with code 42; device 5 is of unknown kind; no other
// number is present.
const char *kLine = R"({
  "seed": 3,
  "devices": [
    { "number": 1, "units": "default", "busyMs": 500, "modules": [
        { "slot": 1, "type": "KORA", "inputs": [
            { "tag": "PT-101", "unit": 3, "signal": 2, "deadZone": 1, "setpointType": "LH",
              "min": "0.0", "max": "1.6", "sp1": "0.2", "sp2": "1.4", "value": 1.5, "swing": 0 },
            { "tag": "ТИ-1", "setpointType": "HH", "min": "-50.5", "max": "100",
              "sp1": "10", "sp2": "20", "value": 100, "swing": 0 },
            { "tag": "FT-3" } ] },
        { "slot": 3, "type": "FENO", "coldJunction": 23.0, "inputs": [
            { "sensor": 14 }, { "sensor": 2, "range": 3 } ] },
        { "slot": 8, "type": "PIRA" } ] },
    { "number": 2, "modules": [ { "slot": 2, "type": "LUMA" } ] },
    { "number": 3, "kind": "foreign", "code": 42 },
    { "number": 5, "kind": "unknown" }
  ]
})";

SimLine makeLine(const QByteArray &json = kLine)
{
    LineConfig config;
    QString error;
    // A configuration that fails to load stops the whole run, so a broken JSON in a data row
    // cannot pass quietly.
    if (!LineLoader::loadJson(json, QStringLiteral("test.json"), &config, &error))
        qFatal("%s", qPrintable(error));
    return SimLine(config);
}

} // namespace

class TestSimDevice : public QObject {
    Q_OBJECT
private slots:
    void crcMatchesTheLine()
    {
        // Checks compute on a plain string, then the append path on frames exactly as the program
        // sends them.
        QCOMPARE(ModbusCrc::compute(QByteArray("abc")), quint16(0x5749));
        QCOMPARE(request({0x01, 0x11}), hex("0111c02c"));
        QCOMPARE(request({0x01, 0x44, 0x23}), hex("01442352d9"));
        QCOMPARE(request({0x01, 0x47, 0x00, 0x18}), hex("01470018b1c7"));
        QCOMPARE(request({0x02, 0x0E}), hex("020e8114"));
    }

    void repliesByKind_data()
    {
        QTest::addColumn<QByteArray>("req");
        QTest::addColumn<QByteArray>("reply");
        // Time 0 is used for every row, so no busy time or value movement is involved.
        QTest::newRow("ZELT identify: types of slots 1..8") << hex("0111c02c") << hex("0111080100030000000004f5b4");
        // The size of the body follows the device's kind: 3 bytes for foreign, 5 for unknown,
        // where ZELT has 8.
        QTest::newRow("foreign: byte count 3") << request({3, 0x11}) << hex("031103" "00002a" "7db0");
        QTest::newRow("unknown kind: byte count 5") << request({5, 0x11}) << hex("051105" "0000000000" "8160");
        // An echo request comes back byte for byte.
        QTest::newRow("echo") << request({1, 0x0E}) << request({1, 0x0E});
        QTest::newRow("foreign device echoes too") << request({3, 0x0E}) << request({3, 0x0E});
        QTest::newRow("foreign device: no blocks") << request({3, 0x44, 1}) << QByteArray();
        // Block 0x23 is the unit list, which device 1 serves because it has "units"; device 2 has
        // none and gets exception 3.
        QTest::newRow("no unit list: exception 3") << request({2, 0x44, 0x23}) << hex("02c403c2c1");
        // Slot 2 of device 1 is empty in kLine; a block past slot 8 gets the same exception 2.
        QTest::newRow("empty slot: exception 2") << request({1, 0x44, 2}) << hex("01c402f301");
        QTest::newRow("block 9: exception 2") << request({1, 0x44, 9}) << hex("01c402f301");
        // 0x87 is 127 + 8, the extra channel of slot 8, which a PIRA lacks; calibrationMode reads
        // FENO's at 0x82.
        QTest::newRow("extra channel of a PIRA: exception 2") << request({1, 0x47, 0x87, 1}) << hex("01c702f3f1");
        // Start 40 with a count of 9 ends at channel 48, one past the last.
        QTest::newRow("channels past 47: exception 2") << request({1, 0x47, 40, 9}) << hex("01c702f3f1");
        // Too many channels at once is exception 3, while channels out of range are exception 2.
        QTest::newRow("29 channels: exception 3") << request({1, 0x47, 0, 29}) << hex("01c7033231");
        // In the third byte the high nibble is the module and the low nibble the row: 0x21 is
        // module 2, an empty slot, and 0x17 is row 7 of module 1.
        QTest::newRow("coil of an empty slot: exception 2") << request({1, 0x05, 0x10, 0x21, 0xFF, 0}) << hex("018502c351");
        QTest::newRow("row 7 of a KORA: exception 2") << request({1, 0x05, 0x10, 0x17, 0xFF, 0}) << hex("018502c351");
        QTest::newRow("nobody at 9") << request({9, 0x11}) << QByteArray();
        // Address 0 is a broadcast and gets no reply even though device 1 exists.
        QTest::newRow("broadcast never answered") << request({0, 0x11}) << QByteArray();
        QTest::newRow("unserved function: silence") << request({1, 0x03, 0, 0, 0, 1}) << QByteArray();
        // The same identify request with its last CRC byte changed.
        QTest::newRow("bad CRC: silence") << hex("0111c02d") << QByteArray();
    }
    void repliesByKind()
    {
        QFETCH(QByteArray, req);
        QFETCH(QByteArray, reply);
        SimLine line = makeLine();
        const QByteArray got = line.handle(req, 0).bytes;
        // Hex with spaces makes any mismatch show byte by byte.
        QCOMPARE(got.toHex(' '), reply.toHex(' '));
    }

    void moduleBlockLayout()
    {
        SimLine line = makeLine();
        const QByteArray r = line.handle(request({1, 0x44, 1}), 0).bytes;
        // 3 header bytes, a 230-byte body and a 2-byte CRC.
        QCOMPARE(r.size(), 235);
        QCOMPARE(r.left(5), hex("0144e60100"));   // byte count 230, module 1, device index 0
        QVERIFY(ModbusCrc::check(r));
        const QByteArray b = r.mid(3, 230);
        // Input 1: unit 3, linear; LH, dead zone 1, signal 2; four 7-byte texts.
        QCOMPARE(b.mid(2, 30), hex("3012") + "0.0    1.6    0.2    1.4    ");
        // Input 2: setpoint type HH in bits 7-6.
        QCOMPARE(b.mid(32, 30), hex("0080") + "-50.5  100    10     20     ");
        // Input 3: all defaults.
        QCOMPARE(b.mid(62, 30), hex("0000") + "0.0    100.0  20.0   80.0   ");
        // Six 30-byte input records from offset 2 end at 182; six 8-byte tags from there fill the
        // body to exactly 230.
        QCOMPARE(b.mid(182, 8), QByteArray("PT-101  "));
        QCOMPARE(b.mid(190, 8), hex("d2c82d3120202020"));   // "ТИ-1" in Windows-1251
        QCOMPARE(b.mid(198, 8), QByteArray("FT-3    "));

        const QByteArray f = line.handle(request({1, 0x44, 3}), 0).bytes.mid(3, 230);
        // Slot 3 and device index 0.
        QCOMPARE(f.left(2), hex("0300"));
        // Default setpoints sit at 20% and 80% of the scale: -200 + 0.2 * 400 = -120 and -200 +
        // 0.8 * 400 = 120.
        QCOMPARE(f.mid(2, 30), hex("0e00") + "-200   200    -120.0 120.0  ");   // sensor 14: -200..200
        // The same rule on 0..400 gives 80 and 320.
        QCOMPARE(f.mid(32, 30), hex("0203") + "0      400    80.0   320.0  ");  // sensor 2, range 3
    }

    void unitListBlock()
    {
        SimLine line = makeLine();
        const QByteArray r = line.handle(request({1, 0x44, 0x23}), 0).bytes;
        // 4 + 96 + 2: address, function, byte count, block number 0x23, a 96-byte list and the
        // CRC; the count 0x61 is 97, the block number plus the list.
        QCOMPARE(r.size(), 102);
        QCOMPARE(r.left(17), hex("01446123" "e3f0e0e42ed1" "252020202020" "cc"));
        QCOMPARE(r.mid(3 + 25, 6), hex("eae32f63ec32"));   // "кг/cм2" with a Latin c
        // Pinning the CRC pins every byte of the list as well.
        QCOMPARE(r.right(2), hex("be0e"));
    }

    void valuesGroupedPerModule()
    {
        SimLine line = makeLine();
        const QByteArray r = line.handle(request({1, 0x47, 0, 6}), 1000).bytes;
        // Byte count 0x36 is 54: six 8-byte texts, then six state bytes.
        QCOMPARE(r.left(3), hex("014736"));
        QVERIFY(ModbusCrc::check(r));
        // Swing 0 keeps the value fixed at 1.5.
        QCOMPARE(r.mid(3, 8), QByteArray("  1.500 "));   // held at 1.5: above setpoint 2
        QCOMPARE(r.mid(11, 8), QByteArray(" 100.00 "));
        // The same code 2 as the "LH high" row of alarmCodes.
        QCOMPARE(quint8(r.at(3 + 48)), quint8(2));       // LH above setpoint 2
        QCOMPARE(quint8(r.at(3 + 49)), quint8(6));       // HH above setpoint 2

        // Channels 4..7 straddle modules 1 and 2: two groups, texts then states each.
        const QByteArray s = line.handle(request({1, 0x47, 4, 4}), 1000).bytes;
        // Channels 4 and 5 make 2 * 8 + 2 = 18 bytes, and channels 6 and 7 another 18, so each
        // module has six channels.
        QCOMPARE(s.size(), 3 + 36 + 2);
        const QByteArray d = s.mid(3, 36);
        // Channel 6 is the first of module 2, at offset 18; its states follow at 18 + 16 = 34.
        QCOMPARE(d.mid(18, 8), QByteArray(8, ' '));   // slot 2 is empty
        QCOMPARE(d.mid(34, 2), QByteArray(2, '\0'));
        QVERIFY(d.mid(0, 8).trimmed().toDouble() >= 0);

        // Values move, and stay within the scale.
        QSet<QByteArray> seen;
        // Channel 2 is FT-3 with the default 0..100 scale, sampled twelve times, 5 s apart.
        for (qint64 t = 0; t < 60000; t += 5000) {
            const QByteArray v = line.handle(request({1, 0x47, 2, 1}), t).bytes.mid(3, 8);
            const double x = v.trimmed().toDouble();
            QVERIFY2(x >= 0 && x <= 100, v.constData());
            seen.insert(v);
        }
        QVERIFY(seen.size() > 5);
    }

    void alarmCodes_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<double>("value");
        QTest::addColumn<int>("code");
        // Setpoints 20 and 80 for LH and HH, 80 and 20 for LL.
        QTest::newRow("LH low") << 0 << 19.9 << 1;
        QTest::newRow("LH at setpoint 1") << 0 << 20.0 << 0;
        QTest::newRow("LH high") << 0 << 80.1 << 2;
        QTest::newRow("LL below 1") << 1 << 79.0 << 3;
        QTest::newRow("LL below 2") << 1 << 19.0 << 4;
        QTest::newRow("LL normal") << 1 << 81.0 << 0;
        QTest::newRow("HH above 1") << 2 << 21.0 << 5;
        QTest::newRow("HH above 2") << 2 << 81.0 << 6;
        QTest::newRow("HH normal") << 2 << 20.0 << 0;
    }
    void alarmCodes()
    {
        QFETCH(int, type);
        QFETCH(double, value);
        QFETCH(int, code);
        // Here setpointType is a number, where kLine gives a name; sp1 and sp2 swap for type 1, so
        // LL has 80 first.
        const QString json = QStringLiteral(R"({"devices":[{"number":1,"modules":[{"slot":1,"type":"LUMA",
            "inputs":[{"setpointType":%1,"sp1":"%2","sp2":"%3","value":%4,"swing":0}]}]}]})")
                                 .arg(type).arg(type == 1 ? 80 : 20).arg(type == 1 ? 20 : 80).arg(value);
        SimLine line = makeLine(json.toUtf8());
        const QByteArray r = line.handle(request({1, 0x47, 0, 1}), 0).bytes;
        // One channel: an 8-byte text, then its state byte.
        QCOMPARE(int(quint8(r.at(3 + 8))), code);
    }

    void busyAfterABlockWrite()
    {
        SimLine line = makeLine();
        QByteArray block = line.handle(request({1, 0x44, 1}), 0).bytes.mid(3, 230);
        // Offset 2 + 2 is input 1's minimum text, just after its two flag bytes.
        block.replace(2 + 2, 7, "0.1    ");
        QByteArray write = hex("0145") + block;
        ModbusCrc::append(write);
        QVERIFY(line.handle(write, 1000).bytes.isEmpty());   // a write is never answered
        // Within the 500 ms busy time the device answers with exception frames, function code with
        // the high bit set.
        QCOMPARE(line.handle(request({1, 0x11}), 1100).bytes, hex("019106cd92"));
        QCOMPARE(line.handle(request({1, 0x0E}), 1499).bytes, hex("018e06c5a2"));
        QByteArray second = hex("0145") + block.replace(2 + 2, 7, "0.7    ");
        ModbusCrc::append(second);
        QVERIFY(line.handle(second, 1499).bytes.isEmpty());   // lost: the device is still busy
        // 1000 + 500: the busy time ends exactly at 1500.
        QCOMPARE(line.handle(request({1, 0x11}), 1500).bytes, hex("0111080100030000000004f5b4"));
        // The first write was kept and the lost one was not.
        QCOMPARE(line.device(1)->block(1).mid(4, 7), QByteArray("0.1    "));   // stored
    }

    void renumberAndUnitListByWrite()
    {
        SimLine line = makeLine();
        QByteArray block = line.handle(request({2, 0x44, 2}), 0).bytes.mid(3, 230);
        QCOMPARE(block.left(2), hex("0201"));
        // Byte 1 of the body is the device index, and the number is index + 1.
        block[1] = char(6);   // device index 6: number 7
        QByteArray write = hex("0245") + block;
        ModbusCrc::append(write);
        QVERIFY(line.handle(write, 0).bytes.isEmpty());
        QVERIFY(line.handle(request({2, 0x11}), 1000).bytes.isEmpty());   // nobody at 2 any more
        QCOMPARE(line.handle(request({7, 0x11}), 1000).bytes, hex("071108000200000000000008c0"));
        QCOMPARE(line.handle(request({7, 0x44, 2}), 1000).bytes.mid(3, 2), hex("0206"));

        // A device without a list keeps the one it is given.
        QCOMPARE(line.handle(request({7, 0x44, 0x23}), 1000).bytes.mid(1, 2), hex("c403"));
        const QByteArray list = LineLoader::defaultUnits();
        QByteArray units = hex("074523") + list;
        ModbusCrc::append(units);
        // Address, function, block number and 96 list bytes, plus the CRC: 2 + 97 + 2.
        QCOMPARE(units.size(), 2 + 97 + 2);
        QVERIFY(line.handle(units, 2000).bytes.isEmpty());
        const QByteArray r = line.handle(request({7, 0x44, 0x23}), 3000).bytes;
        QCOMPARE(r.left(4), hex("07446123"));
        QCOMPARE(r.mid(4, 96), list);

        // An index beyond the line is not taken.
        block[1] = char(31);
        write = hex("0745") + block;
        ModbusCrc::append(write);
        line.handle(write, 4000);
        QVERIFY(!line.handle(request({7, 0x11}), 5000).bytes.isEmpty());
    }

    void calibrationMode()
    {
        SimLine line = makeLine();
        // Module 1, row 3 on: echo; bit 5 appears in that input's state byte only.
        QCOMPARE(line.handle(request({1, 0x05, 0x10, 0x13, 0xFF, 0x00}), 0).bytes, hex("01051013ff00793f"));
        QByteArray r = line.handle(request({1, 0x47, 0, 6}), 0).bytes;
        QCOMPARE(quint8(r.at(3 + 48 + 2)) & 0x20, 0x20);
        QCOMPARE(quint8(r.at(3 + 48 + 0)) & 0x20, 0);
        line.handle(request({1, 0x05, 0x10, 0x13, 0x00, 0x00}), 0);
        r = line.handle(request({1, 0x47, 0, 6}), 0).bytes;
        QCOMPARE(quint8(r.at(3 + 48 + 2)) & 0x20, 0);

        // FENO row 7: the extra channel, read at 127 + module number.
        r = line.handle(request({1, 0x47, 0x82, 1}), 0).bytes;
        QCOMPARE(r.left(3), hex("014709"));
        QVERIFY(ModbusCrc::check(r));
        const double t = r.mid(3, 8).trimmed().toDouble();
        // The value stays near the configured coldJunction of 23.0.
        QVERIFY(t > 22.5 && t < 23.5);
        QCOMPARE(r.at(3 + 7), ' ');
        QCOMPARE(quint8(r.at(11)), quint8(0));
        // Row 7 of module 3 puts calibration on the extra channel, whose state byte sits at 3 + 8.
        QCOMPARE(line.handle(request({1, 0x05, 0x10, 0x37, 0xFF, 0x00}), 0).bytes, hex("01051037ff003934"));
        QCOMPARE(quint8(line.handle(request({1, 0x47, 0x82, 1}), 0).bytes.at(11)), quint8(0x20));
        // The extra channel has no scale of its own: the scale commands only echo.
        QCOMPARE(line.handle(request({1, 0x05, 0x11, 0x37, 0xFF, 0x00}), 0).bytes.size(), 8);
    }

    void scaleFromThePresentValue()
    {
        SimLine line = makeLine();
        const qint64 t = 7000;
        // Channel 2 is input 3, FT-3.
        const QByteArray present = line.handle(request({1, 0x47, 2, 1}), t).bytes.mid(3, 8).trimmed();
        // 0x11 sets the start of the scale of module 1 input 3 to the present value, and the reply
        // is an echo.
        QCOMPARE(line.handle(request({1, 0x05, 0x11, 0x13, 0xFF, 0x00}), t).bytes, request({1, 0x05, 0x11, 0x13, 0xFF, 0x00}));
        // Input 3's record starts at body offset 62.
        const QByteArray rec = line.handle(request({1, 0x44, 1}), t).bytes.mid(3 + 62, 30);
        QCOMPARE(rec.mid(2, 7), present.leftJustified(7, ' '));   // the new start of the scale
        QCOMPARE(rec.mid(9, 7), QByteArray("100.0  "));
        for (qint64 later = t; later < t + 60000; later += 3000) {   // values now move in the new scale
            const double v = line.handle(request({1, 0x47, 2, 1}), later).bytes.mid(3, 8).trimmed().toDouble();
            QVERIFY(v >= present.toDouble() && v <= 100);
        }

        // 0x12 takes the end; a scale that would become empty is refused with exception 3.
        QCOMPARE(line.handle(request({1, 0x05, 0x11, 0x12, 0xFF, 0x00}), t).bytes, hex("0185030291"));
        // 0x12 sets input 2's end to its present value, 100.
        QCOMPARE(line.handle(request({1, 0x05, 0x12, 0x12, 0xFF, 0x00}), t).bytes.size(), 8);
        QCOMPARE(line.device(1)->block(1).mid(32 + 9, 7), QByteArray("100.00 "));
        QCOMPARE(line.handle(request({1, 0x05, 0x12, 0x11, 0xFF, 0x00}), t).bytes.size(), 8);
        // Input 1's end becomes its fixed value 1.5.
        QCOMPARE(line.device(1)->block(1).mid(2 + 9, 7), QByteArray("1.500  "));
    }

    void faultModes_data()
    {
        QTest::addColumn<QByteArray>("faults");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("delay");
        QTest::newRow("none") << QByteArray("{}") << hex("0111080100000000000000f444") << 0;
        QTest::newRow("silent") << QByteArray(R"({"silent":true})") << QByteArray() << 0;
        QTest::newRow("partial header") << QByteArray(R"({"partialHeader":true})") << hex("0111") << 0;
        QTest::newRow("partial body") << QByteArray(R"({"partialBody":true})") << hex("0111080100000000") << 0;
        QTest::newRow("bad CRC") << QByteArray(R"({"badCrcEvery":1})") << hex("0111080100000000000000f4bb") << 0;
        QTest::newRow("foreign reply") << QByteArray(R"({"foreignReply":true})") << hex("0144080100000000000000e715") << 0;
        // The delay is reported in the reply rather than waited out.
        QTest::newRow("slow") << QByteArray(R"({"slowMs":700})") << hex("0111080100000000000000f444") << 700;
        // Faults apply only to the listed functions, so 0x11 is answered normally.
        QTest::newRow("other function only") << QByteArray(R"({"silent":true,"functions":["0x47"]})")
                                             << hex("0111080100000000000000f444") << 0;
    }
    void faultModes()
    {
        QFETCH(QByteArray, faults);
        QFETCH(QByteArray, reply);
        QFETCH(int, delay);
        // The faults object is spliced into device 1's JSON.
        SimLine line = makeLine(R"({"devices":[{"number":1,"modules":[{"slot":1,"type":"KORA"}],"faults":)" + faults + "}]}");
        const SimReply r = line.handle(request({1, 0x11}), 0);
        QCOMPARE(r.bytes.toHex(' '), reply.toHex(' '));
        QCOMPARE(r.delayMs, delay);
    }

    void faultsCountAndEveryNth()
    {
        SimLine line = makeLine(R"({"devices":[{"number":1,"modules":[{"slot":1,"type":"KORA"}],
            "faults":{"badCrcEvery":2}}, {"number":2,"modules":[{"slot":1,"type":"KORA"}],
            "faults":{"partialHeader":true,"count":2}}]})");
        QList<bool> good;
        for (int i = 0; i < 4; ++i)
            good << ModbusCrc::check(line.handle(request({1, 0x11}), 0).bytes);
        // badCrcEvery 2 spoils every second reply.
        QCOMPARE(good, (QList<bool>{true, false, true, false}));
        QCOMPARE(line.handle(request({2, 0x11}), 0).bytes.size(), 2);
        QCOMPARE(line.handle(request({2, 0x11}), 0).bytes.size(), 2);
        // count 2 limits the fault to the first two replies, after which the full 13 bytes come
        // back.
        QCOMPARE(line.handle(request({2, 0x11}), 0).bytes.size(), 13);   // clean after the first two
    }
};

// The simulator runs without widgets or a pty.
QTEST_GUILESS_MAIN(TestSimDevice)
#include "tst_simdevice.moc"
