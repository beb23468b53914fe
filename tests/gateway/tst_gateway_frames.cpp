// Cutting a share client's bytes into requests: the function code tells the length; a bad
// CRC or an unknown code drops what came.

#include "RequestFrames.h"

#include <QtTest>

using namespace zelt::gateway;

namespace {
// Appends crc16 of the body, low byte first and then high byte, so rows can be written as bodies
// only. A two-byte body becomes a four-byte frame.
QByteArray withCrc(QByteArray b)
{
    const std::uint16_t crc = crc16(b.constData(), int(b.size()));
    b.append(char(crc & 0xFF));
    b.append(char(crc >> 8));
    return b;
}
QByteArray hex(const char *h)
{
    return QByteArray::fromHex(h);
}
} // namespace

class TestGatewayFrames : public QObject {
    Q_OBJECT
private slots:
    // Each row holds the input bytes, the expected RequestCut::Kind as an int and the length
    // reported. Frame lengths count the CRC bytes. NeedMore reports 0.
    void cut_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("length");
        using K = RequestCut::Kind;
        // The program's own requests, byte for byte.
        QTest::newRow("identify") << hex("0111c02c") << int(K::Frame) << 4;
        QTest::newRow("read units") << hex("01442352d9") << int(K::Frame) << 5;
        QTest::newRow("read values") << hex("01470018b1c7") << int(K::Frame) << 6;
        QTest::newRow("confirm dev 2") << hex("020e8114") << int(K::Frame) << 4;
        // With two frames back to back only the first is cut (length 4). The caller must remove
        // those bytes and call again.
        QTest::newRow("two frames, first cut") << hex("0111c02c0111c02c") << int(K::Frame) << 4;
        QTest::newRow("coil") << withCrc(hex("010510237f00")) << int(K::Frame) << 8;
        // Both block rows use the same code, but the byte after it differs (3 here, 0x23 below),
        // and so do the lengths. 2 head bytes + 230 + 2 CRC = 234, and 2 + 97 + 2 = 101.
        QByteArray block(230, '\0');
        block[0] = 3;
        QTest::newRow("block write") << withCrc(hex("0145") + block) << int(K::Frame) << 234;
        QByteArray units(97, ' ');
        units[0] = 0x23;
        QTest::newRow("unit list write") << withCrc(hex("0145") + units) << int(K::Frame) << 101;
        QTest::newRow("time, bare") << withCrc(hex("0046")) << int(K::Frame) << 4;
        // A 7-byte body plus CRC gives 9, the bare form 2 + 2 = 4. Three bytes alone do not yet
        // tell the two forms apart.
        QTest::newRow("time, with clock") << withCrc(hex("00461e0f0a0d0c")) << int(K::Frame) << 9;
        QTest::newRow("write coils") << withCrc(hex("010f0000000a0201ff")) << int(K::Frame) << 11;
        // Not yet whole.
        QTest::newRow("one byte") << hex("01") << int(K::NeedMore) << 0;
        QTest::newRow("half a read") << hex("014700") << int(K::NeedMore) << 0;
        // Even with its first 100 bytes present, the block needs all 234 before it is cut.
        QTest::newRow("block, short") << withCrc(hex("0145") + block).left(100) << int(K::NeedMore) << 0;
        QTest::newRow("time, 3 bytes") << hex("004600") << int(K::NeedMore) << 0;
        QTest::newRow("coils, no count yet") << hex("010f000000") << int(K::NeedMore) << 0;
        // Refused.
        QTest::newRow("bad crc") << hex("0111c02d") << int(K::BadCrc) << 4;
        // In both Unknown rows the length equals everything given (8 and 4), so the whole buffer
        // is discarded.
        QTest::newRow("unknown code 0x10") << hex("0110000000020400") << int(K::Unknown) << 8;
        QTest::newRow("undocumented 0x42") << withCrc(hex("0142")) << int(K::Unknown) << 4;
    }
    void cut()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kind);
        QFETCH(int, length);
        const RequestCut c = cutRequest(bytes);
        QCOMPARE(int(c.kind), kind);
        QCOMPARE(c.length, length);
    }

    // expectedReplyLength takes the request and the first three reply bytes and returns the full
    // reply length. For example, a count byte of 08 gives 3 + 8 + 2 = 13 and ff gives 3 + 255 + 2
    // = 260. Echo replies match the request length (4, 8), and 0 means no reply is awaited.
    void replyLengths_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<int>("length");
        QTest::newRow("identify, 8 types") << hex("0111c02c") << hex("011108") << 13;
        QTest::newRow("exception") << hex("0111c02c") << hex("019106") << 5;
        QTest::newRow("confirm echo") << hex("020e8114") << hex("020e81") << 4;
        QTest::newRow("coil echo") << withCrc(hex("010510237f00")) << hex("010510") << 8;
        QTest::newRow("byte count 255") << hex("01442352d9") << hex("0144ff") << 260;
        QTest::newRow("block write: none") << withCrc(hex("0145") + QByteArray(230, '\1')) << hex("000000") << 0;
    }
    void replyLengths()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, header);
        QFETCH(int, length);
        // The header QByteArray is passed as a raw byte pointer, so each row must supply at least
        // three bytes.
        QCOMPARE(expectedReplyLength(request, reinterpret_cast<const std::uint8_t *>(header.constData())), length);
    }
};

QTEST_GUILESS_MAIN(TestGatewayFrames)
#include "tst_gateway_frames.moc"
