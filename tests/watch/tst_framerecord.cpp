// The frame record of the exchange object: what each frame means in the program's words,
// which records one transaction offers (every attempt, every failure, refusals), and that
// an observer changes neither the bytes on the line nor the waits.

#include "Comportclass.h"
#include "FakeClock.h"
#include "FakeSerialLine.h"
#include "FrameMeaning.h"
#include "RecordingMessenger.h"

#include <QTest>

using namespace zelt;
using namespace zelt::test;

namespace {

// Collects every FrameRecord the exchange object passes to its observer, in arrival order, so a
// test can compare a whole transaction after Exchange returns.
class Recorder final : public link::IFrameObserver {
public:
    QList<link::FrameRecord> records;
    void onFrame(const link::FrameRecord &r) override { records << r; }
    // "→0", "←131", ... in order.
    QStringList outline() const
    {
        // Builds one token per record, an arrow for the direction followed by the numeric status,
        // so a transaction compares against a single QStringList from outcomes_data.
        QStringList out;
        for (const auto &r : records)
            out << (r.direction == link::FrameDirection::Sent ? QStringLiteral("→") : QStringLiteral("←"))
                       + QString::number(r.status);
        return out;
    }
};

// Views the QByteArray's storage as unsigned bytes without copying, so the span is valid only
// while b lives unchanged; in outcomes the payload outlives the Exchange call.
std::span<const std::uint8_t> bytesOf(const QByteArray &b)
{
    return {reinterpret_cast<const std::uint8_t *>(b.constData()), size_t(b.size())};
}

// Appends the CRC to the listed bytes so meanings sees frames as they would go on the line; rows
// that must lack a CRC build their QByteArray directly.
QByteArray req(std::initializer_list<int> b)
{
    return FakeSerialLine::withCrc(FakeSerialLine::bytes(b));
}

// The sound identification reply shared by several scenarios; the damaged-CRC reply in script is
// derived from it.
const QByteArray kIdentifyReply = FakeSerialLine::withCrc(FakeSerialLine::bytes({1, 0x11, 8, 1, 0, 3, 0, 0, 0, 0, 4}));

// The line's answers for one scenario of the outcome table.
void script(const QString &name, FakeSerialLine &line)
{
    // XOR with 0x55 always changes the last byte, so the CRC check must fail while the length and
    // header stay exactly as in the good reply.
    QByteArray badCrc = kIdentifyReply;
    badCrc[badCrc.size() - 1] = char(badCrc.back() ^ 0x55);
    // Chooses by data tag; a tag not listed here leaves line.script untouched, which is what the
    // rows with no awaited or sent reply rely on. The partial header is deliberately sent without
    // a CRC.
    if (name == QLatin1String("good reply"))
        line.script = {kIdentifyReply};
    else if (name == QLatin1String("CRC error, then good"))
        line.script = {badCrc, kIdentifyReply};
    else if (name == QLatin1String("exception 6"))
        line.script = {FakeSerialLine::withCrc(FakeSerialLine::bytes({1, 0x91, 6}))};
    else if (name == QLatin1String("silent"))
        line.script = {FakeReply::silent(), FakeReply::silent()};
    else if (name == QLatin1String("foreign header"))
        line.script = {FakeSerialLine::withCrc(FakeSerialLine::bytes({1, 0x44, 1, 0}))};
    else if (name == QLatin1String("block of the wrong length"))
        line.script = {FakeSerialLine::withCrc(FakeSerialLine::bytes({1, 0x44, 2, 1, 0}))};
    else if (name == QLatin1String("partial header"))
        line.script = {FakeSerialLine::bytes({1, 0x11})};
}

} // namespace

class TstFrameRecord : public QObject {
    Q_OBJECT
private slots:
    void meanings_data();
    void meanings();
    void outcomes_data();
    void outcomes();
    void replyCarriesItsRequest();
};

// Each row pairs a request frame with the text RequestMeaning must give; the rows at the end are
// cut short so the decoder's length checks are exercised.
void TstFrameRecord::meanings_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<QString>("meaning");
    QTest::newRow("identify") << req({1, 0x11}) << "идентификация";
    QTest::newRow("module block read") << req({1, 0x44, 3}) << "чтение блока модуля 3";
    QTest::newRow("unit list read") << req({2, 0x44, 0x23}) << "чтение списка размерностей";
    QTest::newRow("odd block read") << req({1, 0x44, 0x09}) << "чтение блока 0x09";
    QTest::newRow("module block write") << req({1, 0x45, 5, 0, 0x20}) << "запись блока модуля 5";
    QTest::newRow("unit list write") << req({1, 0x45, 0x23, 0x20}) << "запись списка размерностей";
    // The third and fourth bytes are a start and a count, shown as inputs start+1 to start+count:
    // 24,24 gives 25..48 and 6,6 gives 7..12.
    QTest::newRow("values 1..24") << req({1, 0x47, 0, 24}) << "значения входов 1..24";
    QTest::newRow("values 25..48") << req({1, 0x47, 24, 24}) << "значения входов 25..48";
    QTest::newRow("values of module 2") << req({1, 0x47, 6, 6}) << "значения входов 7..12";
    QTest::newRow("one input") << req({1, 0x47, 47, 1}) << "значение входа 48";
    QTest::newRow("cold junction of module 8") << req({1, 0x47, 0x87, 1}) << "значение канала Тхс модуля 8";
    // 40 plus 24 reaches beyond input 48, the highest any other row names, so the expected text
    // falls back to the raw channel and count.
    QTest::newRow("values past the end") << req({1, 0x47, 40, 24}) << "значения: канал 40, число 24";
    QTest::newRow("confirmation") << req({2, 0x0E}) << "подтверждение";
    // In these rows the fourth byte carries the module in its high nibble and the input in its low
    // one, 0x23 giving module 2, input 3; 0xFF or 0x00 in the fifth byte selects on or off.
    QTest::newRow("calibration mode on") << req({1, 0x05, 0x10, 0x23, 0xFF, 0}) << "режим калибровки вкл.: модуль 2, вход 3";
    QTest::newRow("calibration mode off") << req({1, 0x05, 0x10, 0x23, 0x00, 0}) << "режим калибровки выкл.: модуль 2, вход 3";
    QTest::newRow("scale start") << req({1, 0x05, 0x11, 0x23, 0xFF, 0}) << "калибровка начала шкалы: модуль 2, вход 3";
    QTest::newRow("scale end, cold junction") << req({1, 0x05, 0x12, 0x87, 0xFF, 0}) << "калибровка конца шкалы: модуль 8, вход 7";
    QTest::newRow("other coil") << req({1, 0x05, 0x00, 0x13, 0xFF, 0}) << "запись катушки 0013";
    QTest::newRow("time set") << req({0, 0x46, 1, 2, 3, 4, 5}) << "установка времени";
    QTest::newRow("other function") << req({1, 0x03, 0, 0, 0, 1}) << "функция 0x03";
    // Frames cut short (a refused or damaged request) are named, never read past their end.
    QTest::newRow("block read without block") << req({1, 0x44}) << "кадр функции 0x44 без данных";
    QTest::newRow("values without count") << req({1, 0x47, 0}) << "кадр функции 0x47 без данных";
    QTest::newRow("coil without value") << QByteArray("\x01\x05\x10", 3) << "кадр функции 0x05 без данных";
    QTest::newRow("one byte") << QByteArray("\x01", 1) << "неполный кадр";
}

void TstFrameRecord::meanings()
{
    QFETCH(QByteArray, frame);
    QFETCH(QString, meaning);
    QCOMPARE(link::RequestMeaning(frame), meaning);
}

// Columns: the function code, its payload, whether the port is forced open, the expected record
// outline, and the statusText of the last record.
void TstFrameRecord::outcomes_data()
{
    QTest::addColumn<int>("func");
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<bool>("open");
    QTest::addColumn<QStringList>("outline");
    QTest::addColumn<QString>("lastText");
    QTest::newRow("good reply") << 0x11 << QByteArray() << true << QStringList{"→0", "←0"} << "ответ";
    // The bad reply gets a received record of its own before the request goes out again, hence
    // four records.
    QTest::newRow("CRC error, then good") << 0x11 << QByteArray() << true << QStringList{"→0", "←131", "→0", "←0"}
                                          << "ответ";
    QTest::newRow("exception 6") << 0x11 << QByteArray() << true << QStringList{"→0", "←6"}
                                 << "исключение 06: идет запись базы данных";
    QTest::newRow("silent") << 0x11 << QByteArray() << true << QStringList{"→0", "←130", "→0", "←130"} << "нет ответа";
    // The rest of the foreign frame is taken off the line (a row of its own) before the repeat.
    QTest::newRow("foreign header") << 0x11 << QByteArray() << true
                                    << QStringList{"→0", "←128", "←258", "→0", "←130"} << "нет ответа";
    QTest::newRow("partial header") << 0x11 << QByteArray() << true << QStringList{"→0", "←129", "→0", "←130"}
                                    << "нет ответа";
    // Whole and sound, but not the 230 bytes of a module block.
    QTest::newRow("block of the wrong length") << 0x44 << QByteArray("\x01", 1) << true << QStringList{"→0", "←128"}
                                               << "неверная длина данных";
    // Nothing is awaited after this function, so the sent record is the only one and its text is
    // simply sent.
    QTest::newRow("block write: no reply awaited") << 0x45 << QByteArray("\x01\x00", 2) << true << QStringList{"→0"}
                                                   << "отправлен";
    // A refused send is recorded with a nonzero status, which the written-bytes check below treats
    // as nothing having gone out.
    QTest::newRow("function not allowed") << 0x10 << QByteArray("\x01", 1) << true << QStringList{"→1"}
                                          << "не отправлен: функция не разрешена";
    QTest::newRow("port not open") << 0x11 << QByteArray() << false << QStringList{"→256"}
                                   << "не отправлен: порт не открыт";
}

void TstFrameRecord::outcomes()
{
    QFETCH(int, func);
    QFETCH(QByteArray, payload);
    QFETCH(bool, open);
    QFETCH(QStringList, outline);
    QFETCH(QString, lastText);

    // The same transaction with and without an observer: the records, and nothing else
    // changes (bytes written, fake time waited, status).
    struct Run {
        QList<QByteArray> written;
        qint64 slept = 0;
        int status = 0;
    };
    // Each call builds fresh fakes, so the watched and plain runs start from identical state and
    // differ only in the observer.
    auto run = [&](Recorder *recorder) {
        FakeClock clock;
        FakeSerialLine line(clock);
        RecordingMessenger msg;
        link::TComPortClass port(line, clock, msg);
        // The outlines with two attempts depend on these two settings.
        port.SetPovt1(2);
        port.SetPovt2(2);
        if (open)
            line.forceOpen();
        // The scenario is picked by the current data tag, so row names in outcomes_data must match
        // the names script tests for.
        script(QString::fromLatin1(QTest::currentDataTag()), line);
        // The plain run passes nullptr here.
        port.SetObserver(recorder);
        link::ReplyBuffer reply{};
        Run r;
        r.status = port.Exchange(0, std::uint8_t(func), bytesOf(payload), reply);
        r.written = line.written;
        r.slept = clock.slept;
        return r;
    };
    Recorder recorder;
    const Run watched = run(&recorder);
    const Run plain = run(nullptr);
    // An observer must not alter the bytes written, the fake time slept or the returned status.
    QCOMPARE(watched.written, plain.written);
    QCOMPARE(watched.slept, plain.slept);
    QCOMPARE(watched.status, plain.status);

    QCOMPARE(recorder.outline(), outline);
    // Every outline has at least one entry, so last() always has a record to read.
    QCOMPARE(recorder.records.last().statusText, lastText);
    // Every frame that went out is recorded as written, in order.
    QList<QByteArray> sent;
    // Every record, received and refused ones included, carries the device and the requested
    // function.
    for (const auto &r : recorder.records) {
        QCOMPARE(r.device, 1);
        QCOMPARE(int(r.function), func);
        // Only sent records with status 0 are counted, so refused sends add nothing and match an
        // empty written list.
        if (r.direction == link::FrameDirection::Sent && r.status == 0)
            sent << r.bytes;
    }
    QCOMPARE(sent, watched.written);
}

// The received record keeps the request it answers, so FrameMeaning can name a reply by what was
// asked for, not by the reply's own bytes.
void TstFrameRecord::replyCarriesItsRequest()
{
    FakeClock clock;
    FakeSerialLine line(clock);
    RecordingMessenger msg;
    link::TComPortClass port(line, clock, msg);
    line.forceOpen();
    Recorder recorder;
    port.SetObserver(&recorder);
    const QByteArray reply = FakeSerialLine::withCrc(FakeSerialLine::bytes({1, 0x47, 9, '1', '2', '.', '5', ' ', ' ', ' ', ' ', 0x02}));
    line.script = {reply};
    link::ReplyBuffer buffer{};
    // One value of channel 0x87, which the meanings table names as the cold junction of module 8.
    const std::uint8_t payload[] = {0x87, 1};
    QCOMPARE(port.Exchange(0, 0x47, payload, buffer), 0);
    // One sent and one received record.
    QCOMPARE(recorder.records.size(), 2);
    const link::FrameRecord &r = recorder.records.at(1);
    QCOMPARE(r.bytes, reply);
    QCOMPARE(r.request, line.written.first());
    QCOMPARE(link::FrameMeaning(r), QStringLiteral("значение канала Тхс модуля 8"));
    // The wall time comes from the fake clock, so the trace line's time of day follows from its
    // date.
    QCOMPARE(r.wallTime, clock.date);
    QCOMPARE(link::TraceLine(r), QStringLiteral("12:00:00.000 <- ") + link::HexBytes(reply)
                                     + QStringLiteral("  значение канала Тхс модуля 8  [ответ]"));
}

QTEST_GUILESS_MAIN(TstFrameRecord)
#include "tst_framerecord.moc"
