// The simulator's own plumbing: cutting the byte stream into frames, and the checks of a line file.

#include "FrameSplitter.h"
#include "LineLoader.h"
#include "ModbusCrc.h"

#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace zelt::sim;

namespace {

// Turns a hex literal into raw bytes so frames can be written as they appear on the wire.
QByteArray hex(const char *h) { return QByteArray::fromHex(h); }

// Renders each frame as its hex bytes followed by '|', so a whole batch compares as one string and
// a split at the wrong place shows up as a misplaced bar.
QByteArray join(const QList<FrameSplitter::Frame> &frames)
{
    QByteArray all;
    for (const auto &f : frames)
        all += f.bytes.toHex() + '|';
    return all;
}

// Appends the Modbus CRC to a body, so frame(body) is always two bytes longer than body.
QByteArray frame(const QByteArray &body)
{
    QByteArray f = body;
    ModbusCrc::append(f);
    return f;
}

} // namespace

class TestSimLine : public QObject {
    Q_OBJECT
private slots:
    // Checks that one read carrying two frames is cut at the right places, that a frame arriving
    // in pieces comes out only once it is whole, and that frames of one code but different lengths
    // are told apart.
    void splitsTheStream()
    {
        FrameSplitter s;
        // Two requests in one read, then one in pieces.
        QCOMPARE(join(s.feed(hex("0111c02c" "01442352d9"), 0)), QByteArray("0111c02c|01442352d9|"));
        // The six-byte request arrives as 2 + 3 + 1 bytes; nothing may come out until the sixth
        // byte is in.
        QVERIFY(s.feed(hex("0147"), 10).isEmpty());
        QVERIFY(s.feed(hex("0018b1"), 11).isEmpty());
        const auto frames = s.feed(hex("c7"), 12);
        QCOMPARE(join(frames), QByteArray("01470018b1c7|"));
        // The frame is stamped with the time passed with its first piece (10), not with the time
        // of the call that completed it (12).
        QCOMPARE(frames.first().startedMs, qint64(10));   // timed from its first byte

        // A module block write (234 bytes) and a unit list write (101 bytes) by their first payload byte.
        const QByteArray block = frame(hex("0145") + QByteArray(1, '\x02') + QByteArray(229, 'x'));
        // Both frames share the first two bytes. The block is 2 + 1 + 229 bytes plus CRC, which
        // gives 234. The unit list is 3 + 96 bytes plus CRC, which gives 101. The splitter can
        // only know the length from the byte after the code, 0x02 or 0x23.
        const QByteArray units = frame(hex("014523") + QByteArray(96, ' '));
        // The first 100 of the block's 234 bytes give no frame, so the splitter keeps waiting
        // rather than guessing an end.
        QCOMPARE(s.feed(block.left(100), 20).size(), 0);
        // The remaining 134 bytes finish the block, and the 101 bytes right behind them must come
        // out as a second frame, not be taken as part of the first.
        QCOMPARE(s.feed(block.mid(100) + units, 21).size(), 2);

        // The clock broadcast, bare or with its five bytes.
        QCOMPARE(s.feed(frame(hex("0046")) + frame(hex("00463b3b17" "1f0c")), 30).size(), 2);
        // Every byte fed so far belonged to a complete frame, so nothing may remain buffered.
        QVERIFY(!s.pending());
    }

    // flush() stands for a silence on the line. These cases show what the splitter does with bytes
    // it cannot place until that silence comes.
    void dropsNoiseAndWaitsForSilence()
    {
        FrameSplitter s;
        // Noise in front of a frame: the frame is picked out at the silence after it.
        for (const char *noise : {"ff00", "ff11", "0147"}) {
            s.feed(hex(noise) + hex("0111c02c"), 0);
            QCOMPARE(join(s.flush()), QByteArray("0111c02c|"));
        }
        // A code of no fixed length ends with the silence after it.
        const QByteArray other = frame(hex("0142010203"));
        QVERIFY(s.feed(other, 0).isEmpty());
        QCOMPARE(join(s.flush()), other.toHex() + '|');
        // The remains of a broken frame are dropped at the silence, and the next one is clean.
        QVERIFY(s.feed(hex("014400"), 0).isEmpty());
        // The silence throws the fragment away instead of returning it as a frame.
        QVERIFY(s.flush().isEmpty());
        // The next frame comes out straight from feed, which shows nothing of the dropped fragment
        // was left in front of it.
        QCOMPARE(join(s.feed(hex("0111c02c"), 0)), QByteArray("0111c02c|"));
    }

    void badFilesAreNamed_data()
    {
        // Each row pairs a bad file with a fragment of the expected error; the test checks only
        // that the message contains it.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        // The stray comma is on the second line of the text, so the message must carry the
        // position as name:line.
        QTest::newRow("syntax") << QByteArray("{\n \"devices\": [,]\n}") << "line.json:2:";
        QTest::newRow("no devices") << QByteArray(R"({"devices":[]})") << "field 'devices'";
        QTest::newRow("unknown key")
            << QByteArray(R"({"devices":[{"number":1,"modules":[{"slot":2,"type":"KORA","inputs":[{},{"sp3":"1"}]}]}]})")
            << "device 1, slot 2, input 2: field 'sp3': unknown field";
        QTest::newRow("number out of range") << QByteArray(R"({"devices":[{"number":32}]})")
                                             << "device #1: field 'number': expected an integer 1..31, got 32";
        QTest::newRow("twice the same number") << QByteArray(R"({"devices":[{"number":4},{"number":4}]})")
                                               << "device 4: field 'number': number 4 is given to two devices";
        QTest::newRow("slot twice")
            << QByteArray(R"({"devices":[{"number":1,"modules":[{"slot":2,"type":"KORA"},{"slot":2,"type":"PIRA"}]}]})")
            << "slot 2 is given twice";
        QTest::newRow("bad type") << QByteArray(R"({"devices":[{"number":1,"modules":[{"slot":1,"type":"MORA"}]}]})")
                                  << "device 1, slot 1: field 'type'";
        QTest::newRow("sensor on a KORA")
            << QByteArray(R"({"devices":[{"number":1,"modules":[{"slot":1,"type":"KORA","inputs":[{"sensor":2}]}]}]})")
            << "device 1, slot 1, input 1: field 'sensor': is for FENO inputs only";
        // The allowed range depends on the sensor: for sensor 5 only 0..1 is accepted, so 2 is
        // refused.
        QTest::newRow("range past the table")
            << QByteArray(R"({"devices":[{"number":1,"modules":[{"slot":3,"type":"FENO","inputs":[{"sensor":5,"range":2}]}]}]})")
            << "device 1, slot 3, input 1: field 'range': expected an integer 0..1, got 2";
        QTest::newRow("tag too long")
            << QByteArray(R"({"devices":[{"number":1,"modules":[{"slot":1,"type":"LUMA","inputs":[{"tag":"ABCDEFGHI"}]}]}]})")
            << "field 'tag': \"ABCDEFGHI\" is longer than 8 characters";
        QTest::newRow("not a number")
            << QByteArray(R"({"devices":[{"number":1,"modules":[{"slot":1,"type":"LUMA","inputs":[{"min":"1,5"}]}]}]})")
            << "field 'min': \"1,5\" is not a number";
        QTest::newRow("not in Windows-1251")
            << QByteArray(R"({"devices":[{"number":1,"units":["€€","b","c","d","e","f","g","h","i","j","k","l","m","n","o","中"]}]})")
            << "device 1: field 'units[15]'";
        QTest::newRow("fifteen units") << QByteArray(R"({"devices":[{"number":1,"units":["a","b","c","d","e","f","g","h","i","j","k","l","m","n","o"]}]})")
                                       << "expected 16 names, got 15";
        QTest::newRow("state code in flags")
            << QByteArray(R"({"devices":[{"number":1,"modules":[{"slot":1,"type":"LUMA","inputs":[{"flags":33}]}]}]})")
            << "field 'flags'";
        QTest::newRow("fault typo") << QByteArray(R"({"devices":[{"number":1,"faults":{"slient":true}}]})")
                                    << "device 1, faults: field 'slient'";
    }
    void badFilesAreNamed()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        LineConfig config;
        QString error;
        // The name passed here is what prefixes the error, even though no file is read.
        QVERIFY(!LineLoader::loadJson(json, QStringLiteral("line.json"), &config, &error));
        QVERIFY2(error.startsWith(QStringLiteral("line.json:")), qPrintable(error));
        QVERIFY2(error.contains(message), qPrintable(error));
    }

    // Only a regular line file of sane size is read: a FIFO nobody writes to would hang the
    // simulator, /dev/zero or a huge file would eat the memory.
    void onlySaneFilesAreRead()
    {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("line.json"));
        // mkfifo returns 0 on success; the FIFO takes the name a real line file would have.
        QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString huge = dir.filePath(QStringLiteral("huge.json"));
        QFile f(huge);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Growing the file to one byte past the limit is enough to trip the size check without
        // writing its content.
        QVERIFY(f.resize(LineLoader::MaxFileSize + 1));
        f.close();
        const struct {
            QString path;
            QString message;
        } cases[] = {{fifo, QStringLiteral("not a regular file")},
                     {QStringLiteral("/dev/zero"), QStringLiteral("not a regular file")},
                     {dir.path(), QStringLiteral("not a regular file")},
                     {huge, QStringLiteral("larger than 1048576 bytes")}};
        for (const auto &c : cases) {
            LineConfig config;
            QString error;
            QVERIFY(!LineLoader::loadFile(c.path, &config, &error));
            // Every refusal starts with the path and a colon, so the user sees which file was
            // rejected.
            QVERIFY2(error.startsWith(c.path + QLatin1Char(':')) && error.contains(c.message), qPrintable(error));
        }
    }

    // Others build on the demo line: hold it to what it promises.
    void demoLineHoldsItsPromises()
    {
        // The demo line's path comes only from the environment; an empty value fails the test
        // instead of silently skipping it.
        const QString path = QProcessEnvironment::systemEnvironment().value(QStringLiteral("ZELT_DEMO_LINE"));
        QVERIFY(!path.isEmpty());
        LineConfig line;
        QString error;
        QVERIFY2(LineLoader::loadFile(path, &line, &error), qPrintable(error));
        QCOMPARE(line.devices.size(), 4);
        // Builds an eight-entry list of module types indexed by slot − 1, with 0 for an empty
        // slot. A slot outside 1..8 would index past the list.
        auto types = [](const DeviceConfig &d) {
            QList<int> t(8, 0);
            for (const auto &m : d.modules)
                t[m.slot - 1] = m.type;
            return t;
        };
        // Device 1 fills slots 1–4 and 6 and leaves 5, 7 and 8 empty.
        QCOMPARE(types(line.devices[0]), (QList<int>{1, 2, 3, 4, 0, 3, 0, 0}));
        QCOMPARE(line.devices[0].units, std::optional<QByteArray>(LineLoader::defaultUnits()));
        QCOMPARE(types(line.devices[1]), types(line.devices[0]));
        // The second device copies the first's modules but holds no unit list of its own.
        QVERIFY(!line.devices[1].units);
        QCOMPARE(line.devices[2].kind, DeviceKind::Foreign);
        // The fourth device leaves slots 1–4 empty and fills all of 5–8.
        QCOMPARE(types(line.devices[3]).mid(0, 4), (QList<int>{0, 0, 0, 0}));
        QVERIFY(!types(line.devices[3]).mid(4).contains(0));

        bool sensor14 = false;
        for (const auto &d : line.devices)
            for (const auto &m : d.modules)
                for (const auto &in : m.inputs) {
                    const double lo = in.min.toDouble(), hi = in.max.toDouble();
                    const double s1 = in.sp1.toDouble(), s2 = in.sp2.toDouble();
                    const QString where = QStringLiteral("device %1 slot %2 %3").arg(d.number).arg(m.slot)
                                              .arg(QString::fromLatin1(in.tag));
                    // Each input needs a proper min < max, with both setpoints inside that range.
                    QVERIFY2(lo < hi && s1 >= lo && s1 <= hi && s2 >= lo && s2 <= hi, qPrintable(where));
                    // Setpoint type 1 requires sp2 below sp1; any other type requires it above.
                    QVERIFY2(in.setpointType == 1 ? s2 < s1 : s2 > s1, qPrintable(where));
                    QVERIFY2(!in.tag.isEmpty(), qPrintable(where));
                    // At least one module of type 3 must carry an input with type nibble 14 and
                    // limits −200..200.
                    if (m.type == 3 && in.typeNibble == 14 && lo == -200 && hi == 200)
                        sensor14 = true;
                }
        QVERIFY(sensor14);
    }
};

QTEST_GUILESS_MAIN(TestSimLine)
#include "tst_simline.moc"
