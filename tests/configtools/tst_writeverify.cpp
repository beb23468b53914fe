// Reading back what was written, on the scripted line: a device that keeps the block is
// verified, one that ignores it shows each difference in the engineer's words, a device still
// busy with the write is asked again, and a unit list is compared name by name.

#include "Comportclass.h"
#include "FakeClock.h"
#include "FakeSerialLine.h"
#include "Payloads.h"
#include "Progzeltclass.h"
#include "RecordingMessenger.h"
#include "SampleBlock.h"
#include "WriteVerify.h"

#include <QtTest>

using namespace zelt;
using namespace zelt::test;

namespace {

// Device 1 with KORA modules in slots 1 and 3; what it holds is `held` (by slot).
struct VerifyRig {
    // One clock is shared by the line and the port, so waits are recorded in clock.slept and the
    // busy-retry checks below run without real delay.
    FakeClock clock;
    FakeSerialLine line{clock};
    RecordingMessenger msg;
    // The port talks over the scripted line; anything it reports goes to msg, which tests check
    // stays empty.
    link::TComPortClass port{line, clock, msg};
    db::TProgZELTClass sent;
    // Indexed by slot: a read of block n is answered with held[n - 1].
    std::array<QByteArray, 8> held{};
    // Returned for block 0x23, after a leading 0x23 byte that the responder puts in front.
    QByteArray heldUnits;
    int busyAnswers = 0; // exceptions 6 before the first block is given

    VerifyRig()
    {
        // Opens the scripted line without a real device so the port can send at once.
        line.forceOpen();
        sent.TipPribor = db::IdentifiedZelt;
        sent.TipModul = {1, 0, 1, 0, 0, 0, 0, 0};
        // Slots 1 and 3 (indexes 0 and 2) get the same sample block in sent and in held, so before
        // a test changes anything the device holds exactly what is written.
        for (int m : {0, 2}) {
            const QByteArray b = sampleBlock(m + 1, 0, 2, QStringLiteral("PT%1%2"));
            std::copy(b.begin(), b.end(), sent.Blok[size_t(m)].begin());
            held[size_t(m)] = b;
        }
        // Answers only function 0x44 reads; every other request gets no reply.
        line.responder = [this](const QByteArray &req) -> FakeReply {
            if (quint8(req.at(1)) != 0x44)
                return FakeReply::silent();
            // While busyAnswers is above zero, each read gets an exception reply, function 0xC4
            // with code 6, and the count drops by one.
            if (busyAnswers > 0) {
                --busyAnswers;
                return FakeSerialLine::withCrc(FakeSerialLine::bytes({1, 0xC4, 6}));
            }
            // Byte 2 of the request is the block number: 0x23 selects the unit list, any other
            // number a slot.
            const int block = quint8(req.at(2));
            QByteArray data = block == 0x23 ? QByteArray(1, '\x23') + heldUnits : held[size_t(block - 1)];
            // Reply frame: address 1, function 0x44, byte count, data, then the CRC that withCrc
            // appends.
            return FakeSerialLine::withCrc(FakeSerialLine::bytes({1, 0x44, int(data.size())}) + data);
        };
    }
    // Builds what ReadBack is given for 1-based module numbers, each payload made from sent's
    // block at index n - 1.
    QList<configtools::SentBlock> blocks(std::initializer_list<int> numbers) const
    {
        QList<configtools::SentBlock> out;
        for (int n : numbers)
            out << configtools::SentBlock{db::BlockWritePayload(sent, n - 1, 0)};
        return out;
    }
};

} // namespace

class TstWriteVerify : public QObject {
    Q_OBJECT
private slots:
    void keptBlocksAreVerified();
    void ignoredBlockShowsEachDifference();
    void busyDeviceIsAskedAgain();
    void unitListIsComparedByName();
    void modulesAsRanges();
};

void TstWriteVerify::keptBlocksAreVerified()
{
    VerifyRig r;
    // Written as "460", held as "460.0": the same number.
    QVERIFY(r.sent.SetUst1Text(QStringLiteral("460"), 2, 1));
    QVERIFY(r.sent.SetMaxSkText(QStringLiteral("500"), 2, 1));
    // kept starts as the exact payload, then has 460.0 and 500.0 written over the bytes at 2 + 30
    // + 16 and 2 + 30 + 9, so only the text form of the numbers differs from what was sent.
    const QByteArray payload = db::BlockWritePayload(r.sent, 2, 0);
    QByteArray kept = payload;
    std::copy_n("460.0  ", 7, kept.begin() + 2 + 30 + 16);
    std::copy_n("500.0  ", 7, kept.begin() + 2 + 30 + 9);
    r.held[2] = kept;
    const configtools::ReadBackResult res = configtools::WriteVerify::ReadBack(r.port, 0, r.blocks({1, 3}), r.sent);
    QVERIFY2(res.ok(), qPrintable(res.text()));
    QCOMPARE(res.text(), QStringLiteral("Записано и проверено: модули 1, 3"));
    // Exactly one read per sent block: two blocks, two 0x44 frames.
    QCOMPARE(r.line.framesOf(0x44).size(), 2);
    QVERIFY(r.msg.shown.isEmpty());
}

// sent is changed after the rig is built, but held[2] keeps the old block, so the read-back of
// module 3 differs in three fields.
void TstWriteVerify::ignoredBlockShowsEachDifference()
{
    VerifyRig r;
    QVERIFY(r.sent.SetMaxSkText(QStringLiteral("500"), 2, 1));
    QVERIFY(r.sent.SetUst1Text(QStringLiteral("460"), 2, 1));
    QVERIFY(r.sent.SetUst2Text(QStringLiteral("450"), 2, 1));
    // The device kept its own block 3 (setpoint 1 20.0, setpoint 2 80.0, max 100.0).
    const configtools::ReadBackResult res = configtools::WriteVerify::ReadBack(r.port, 0, r.blocks({1, 3}), r.sent);
    QVERIFY(!res.ok());
    // Only module 1 read back as sent, so it is the only one listed.
    QCOMPARE(res.modules, QList<int>{1});
    // Each difference gives the value as written and the device's value in its own display form,
    // in field order: max, then setpoint 1, then setpoint 2.
    QCOMPARE(res.differences,
             (QStringList{QStringLiteral("модуль 3, вход 2, max шкалы: записано 500, в устройстве 100,0"),
                          QStringLiteral("модуль 3, вход 2, уставка 1: записано 460, в устройстве 20,0"),
                          QStringLiteral("модуль 3, вход 2, уставка 2: записано 450, в устройстве 80,0")}));
    QVERIFY(res.text().contains(res.differences.first()));
}

void TstWriteVerify::busyDeviceIsAskedAgain()
{
    VerifyRig r;
    // Three busy replies and then the block: 3 + 1 = 4 read frames.
    r.busyAnswers = 3;
    const configtools::ReadBackResult res = configtools::WriteVerify::ReadBack(r.port, 0, r.blocks({1}), r.sent);
    QVERIFY2(res.ok(), qPrintable(res.text()));
    QCOMPARE(r.line.framesOf(0x44).size(), 4);

    // Busy for longer than 5 s: the read-back gives up and says so.
    VerifyRig slow;
    // Far more busy replies than fit into the retry time, so ReadBack stops with the busy code 6
    // as its status.
    slow.busyAnswers = 1000;
    const configtools::ReadBackResult late = configtools::WriteVerify::ReadBack(slow.port, 0, slow.blocks({1}), slow.sent);
    QCOMPARE(late.status, 6);
    QVERIFY(!late.ok());
    QVERIFY(late.text().startsWith(QStringLiteral("Запись не проверена: ")));
    // The recorded waiting must reach BusyRetryMs and stop within 2 s after it.
    QVERIFY(slow.clock.slept >= configtools::WriteVerify::BusyRetryMs);
    QVERIFY(slow.clock.slept < configtools::WriteVerify::BusyRetryMs + 2000);
}

void TstWriteVerify::unitListIsComparedByName()
{
    VerifyRig r;
    for (int i = 0; i < 16; ++i)
        r.sent.SetRazmName(i, QStringLiteral("u%1").arg(i));
    const QByteArray payload = db::UnitListWritePayload(r.sent);
    // Drops the payload's first byte; the responder adds 0x23 in front again, so the device
    // returns the list as it was sent.
    r.heldUnits = payload.mid(1);
    configtools::ReadBackResult res =
        configtools::WriteVerify::ReadBack(r.port, 0, {configtools::SentBlock{payload}}, r.sent);
    QCOMPARE(res.text(), QStringLiteral("Записано и проверено: список размерностей"));

    // Names are 6 bytes wide, so name 14 starts at 6 × 14 = 84; its bytes are replaced with a
    // padded different name.
    r.heldUnits.replace(6 * 14, 6, QByteArray("rez   "));
    res = configtools::WriteVerify::ReadBack(r.port, 0, {configtools::SentBlock{payload}}, r.sent);
    QCOMPARE(res.differences, QStringList{QStringLiteral("размерность 14: записано u14, в устройстве rez")});
}

void TstWriteVerify::modulesAsRanges()
{
    // One module is singular; a run of three or more turns into a range (1-3, 4-8), while a pair
    // such as 5, 6 stays listed.
    QCOMPARE(configtools::WriteVerify::modulesText({3}), QStringLiteral("модуль 3"));
    QCOMPARE(configtools::WriteVerify::modulesText({1, 3, 8}), QStringLiteral("модули 1, 3, 8"));
    QCOMPARE(configtools::WriteVerify::modulesText({1, 2, 3, 5, 6}), QStringLiteral("модули 1-3, 5, 6"));
    QCOMPARE(configtools::WriteVerify::modulesText({4, 5, 6, 7, 8}), QStringLiteral("модули 4-8"));
}

QTEST_GUILESS_MAIN(TstWriteVerify)
#include "tst_writeverify.moc"
