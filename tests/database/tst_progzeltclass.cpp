// The device image: accessors and their byte forms, block numbers, reply decoders and
// request payloads.

#include "Obrport.h"

#include <QTest>

using namespace zelt::db;

namespace {

// Returns a copy of `size` raw bytes of module block `m`, starting at `offset`, so tests can check
// the exact byte form a setter wrote.
QByteArray blockBytes(const TProgZELTClass &db, int m, int offset, int size)
{
    return QByteArray(reinterpret_cast<const char *>(db.Blok[m].data()) + offset, size);
}

// Offset of input record `j` in a block: two leading bytes (byte 0 is the module number), then six
// records of 30 bytes each. For example, rec(5) = 152, and rec(6) = 182 is where the position tags
// begin. So 2 + 180 + 6 × 8 tag bytes = 230, which is the block size.
constexpr int rec(int j) { return 2 + 30 * j; }

// A 0x44 reply frame carrying a module block with module number n.
QByteArray blockReply(int n, char fill = 'x')
{
    // 3 head bytes + 230 block bytes + 2 trailing bytes = 235. Byte 2 carries the block length
    // 230, byte 3 becomes block byte 0 (the module number) and byte 4 becomes block byte 1. Every
    // other byte, the two trailing ones too, is `fill`.
    QByteArray r(3 + 230 + 2, fill);
    r[0] = 1;
    r[1] = 0x44;
    r[2] = char(230);
    r[3] = char(n);
    r[4] = 0;
    return r;
}

// Passes the frame as a raw pointer and length. The returned bool is what `identify` compares
// against its "changed" column.
bool decode(TProgZELTClass &db, int f, const QByteArray &r)
{
    return db.DecodeReply(f, reinterpret_cast<const quint8 *>(r.constData()), r.size());
}

// Fills the four numeric fields of every input of module index m.
void fillNumbers(TProgZELTClass &db, int m, const QString &min, const QString &max, const QString &u1,
                 const QString &u2)
{
    // Six inputs per module: indexes 0..5.
    for (int j = 0; j < 6; ++j) {
        db.SetMinSkText(min, m, j);
        db.SetMaxSkText(max, m, j);
        db.SetUst1Text(u1, m, j);
        db.SetUst2Text(u2, m, j);
    }
}

} // namespace

// Each slot builds its own TProgZELTClass, so no state carries from one slot to the next.
class TestProgZeltClass : public QObject {
    Q_OBJECT
private slots:
    void freshObject();
    void numericText_data();
    void numericText();
    void numericFieldsAreSeparate();
    void positionTag_data();
    void positionTag();
    void unitNames();
    void unencodableCharacterRefused();
    void bitFieldsLeaveOtherBits();
    void parseBlok();
    void parseBlokRefusesNonNumber();
    void identify_data();
    void identify();
    void blockReply();
    void valueReply();
    void calibrationReplies();
    void unitListReplyAndPayload();
    void blockWritePayload();
    void numberTexts_data();
    void numberTexts();
};

// A fresh image has no device (TipPribor -1), zero module types and every block marked saved but
// unread. Indexes 47 and 6 are the highest used elsewhere: 8 modules × 6 inputs = 48 values and
// seven calibration rows.
void TestProgZeltClass::freshObject()
{
    TProgZELTClass db;
    QCOMPARE(db.TipPribor, -1);
    for (int m = 0; m < 8; ++m) {
        QCOMPARE(db.TipModul[m], 0);
        QCOMPARE(db.BlokSaved[m], 1);
        QCOMPARE(db.BlokRead[m], 0);
    }
    QCOMPARE(db.HoldN, 0);
    QCOMPARE(db.KalHoldN, 0);
    QVERIFY(db.HoldRV.isEmpty());
    QCOMPARE(db.Dostup, 0);
    QCOMPARE(db.RazmDefault, 0);
    QVERIFY(db.VRef[47] == nullptr && db.KalAVRef[6] == nullptr);
}

void TestProgZeltClass::numericText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("readBack");
    // The stored form is 7 bytes padded with spaces, and the shown comma is kept as a dot. Longer
    // text is cut to 7 characters and read back unchanged, dot turned to comma.
    QTest::newRow("-5,5") << "-5,5" << QByteArray("-5.5   ") << "-5,5";
    QTest::newRow("empty") << "" << QByteArray("       ") << "";
    QTest::newRow("seven") << "-1234,5" << QByteArray("-1234.5") << "-1234,5";
    QTest::newRow("cut to 7") << "123456789" << QByteArray("1234567") << "1234567";
    QTest::newRow("integer") << "32767" << QByteArray("32767  ") << "32767";
}

void TestProgZeltClass::numericText()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, stored);
    QFETCH(QString, readBack);
    TProgZELTClass db;
    // Module index 4, input 5. The setpoint-2 field starts at rec(5) + 23 = 175, after the min
    // (+2), max (+9) and setpoint-1 (+16) fields of 7 bytes each.
    QVERIFY(db.SetUst2Text(text, 4, 5));
    QCOMPARE(blockBytes(db, 4, rec(5) + 23, 7), stored);
    QCOMPARE(db.GetUst2Text(4, 5), readBack);
}

void TestProgZeltClass::numericFieldsAreSeparate()
{
    TProgZELTClass db;
    db.SetMinSkText("-1", 2, 3);
    db.SetMaxSkText("2", 2, 3);
    db.SetUst1Text("3", 2, 3);
    db.SetUst2Text("4", 2, 3);
    QCOMPARE(db.GetMinSkText(2, 3), "-1");
    QCOMPARE(db.GetMaxSkText(2, 3), "2");
    QCOMPARE(db.GetUst1Text(2, 3), "3");
    QCOMPARE(db.GetUst2Text(2, 3), "4");
    // rec(3) + 2 = 94, and 28 bytes from there are the four 7-byte fields in the order min, max,
    // setpoint 1, setpoint 2.
    QCOMPARE(blockBytes(db, 2, rec(3) + 2, 28), QByteArray("-1     2      3      4      "));
    // A zero byte ends a numeric text as well as a space does.
    db.Blok[2][rec(3) + 2 + 2] = 0;
    db.Blok[2][rec(3) + 2 + 3] = '9';
    QCOMPARE(db.GetMinSkText(2, 3), "-1");
}

void TestProgZeltClass::positionTag_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("readBack");
    // A tag takes 8 bytes, padded with spaces and cut at 8. Inner spaces survive, and each
    // Cyrillic letter takes one byte.
    QTest::newRow("TI-101") << "TI-101" << QByteArray("TI-101  ") << "TI-101";
    QTest::newRow("9 cut to 8") << "ABCDEFGHI" << QByteArray("ABCDEFGH") << "ABCDEFGH";
    QTest::newRow("inner space kept") << "P 1" << QByteArray("P 1     ") << "P 1";
    QTest::newRow("cyrillic") << "ТЕ-1" << QByteArray("\xD2\xC5-1    ") << "ТЕ-1";
    QTest::newRow("empty") << "" << QByteArray("        ") << "";
}

void TestProgZeltClass::positionTag()
{
    QFETCH(QString, tag);
    QFETCH(QByteArray, stored);
    QFETCH(QString, readBack);
    TProgZELTClass db;
    // Tag 0 of module index 7 sits at 182, right after the six records; tag 1 starts at 190.
    QVERIFY(db.SetPoz(tag, 7, 0));
    QCOMPARE(blockBytes(db, 7, 182, 8), stored);
    QCOMPARE(db.GetPoz(7, 0), readBack);
    // The block starts zeroed, so an untouched tag reads as 8 zero bytes.
    QCOMPARE(blockBytes(db, 7, 190, 8), QByteArray(8, '\0')); // next tag untouched
}

void TestProgZeltClass::unitNames()
{
    TProgZELTClass db;
    // RazmList holds 6-byte names; name 3 starts at 3 × 6 = 18, one byte per character.
    QVERIFY(db.SetRazmName(3, "кг/cм2"));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(db.RazmList.data()) + 18, 6),
             QByteArray("\xEA\xE3/c\xEC" "2"));
    QCOMPARE(db.GetRazmName(3), "кг/cм2");
    // A space ends a name.
    QByteArray withSpace = "\xE3\xF0\xE0\xE4 \xD1";
    for (int i = 0; i < 6; ++i)
        db.SetRazmByte(6 + i, quint8(withSpace.at(i)));
    QCOMPARE(db.GetRazmName(1), "град");
    // A shorter name is padded with spaces over its 6 bytes: byte 6 is '%' and byte 11 is a space.
    QVERIFY(db.SetRazmName(1, "%"));
    QCOMPARE(db.GetRazmByte(6), quint8('%'));
    QCOMPARE(db.GetRazmByte(11), quint8(' '));

    // The unit combo: 16 names, and an entry taken from a combo item cut to 6.
    ItemList defaults(defaultUnitNames());
    for (int i = 0; i < 16; ++i)
        QVERIFY(db.SetRazmFromCombo(defaults, i));
    ItemList combo({"old"});
    combo.setCurrentIndex(0);
    // FillRazmCombo replaces the combo's items with the 16 stored names and leaves no item
    // selected.
    db.FillRazmCombo(combo);
    QCOMPARE(combo.items(), defaultUnitNames());
    QCOMPARE(combo.currentIndex(), -1);
    ItemList longName({"километр"});
    db.SetRazmFromCombo(longName, 0);
    QCOMPARE(db.GetRazmName(0), "киломе");
}

void TestProgZeltClass::unencodableCharacterRefused()
{
    TProgZELTClass db;
    db.SetPoz("TI-1", 0, 0);
    db.SetMinSkText("12", 0, 0);
    db.SetRazmName(0, "bar");
    // Whole copies of both arrays, so any byte changed by a refused setter would show.
    const auto before = db.Blok;
    const auto razmBefore = db.RazmList;

    QString error;
    // A refused setter returns false and its error names the character and the code page.
    QVERIFY(!db.SetPoz("T\u03A9-1", 0, 0, &error)); // Greek omega
    QVERIFY2(error.contains(QChar(0x03A9)) && error.contains("Windows-1251"), qPrintable(error));
    error.clear();
    QVERIFY(!db.SetMinSkText(QString::fromUtf8("1\u00BD"), 0, 0, &error)); // ½
    QVERIFY(!error.isEmpty());
    QVERIFY(!db.SetRazmName(0, QString::fromUtf8("m\u00B3"), &error)); // ³
    // A character outside the BMP is a surrogate pair in QString, and it is refused too.
    QVERIFY(!db.SetPoz(QString::fromUtf8("\U0001F600"), 0, 0, &error)); // outside the BMP
    QVERIFY(db.Blok == before);
    QVERIFY(db.RazmList == razmBefore);
    // Characters of the code page, also its rarer ones, are stored.
    QVERIFY(db.SetPoz(QString::fromUtf8("№€ёЁ"), 0, 0));
    // Each character takes exactly one byte at offsets 182..185.
    QCOMPARE(blockBytes(db, 0, 182, 4), QByteArray("\xB9\x88\xB8\xA8"));
}

void TestProgZeltClass::bitFieldsLeaveOtherBits()
{
    TProgZELTClass db;
    db.SetZona(1, 2, 3);
    db.SetSignal(5, 1, 2);
    db.SetTipUst(2, 1, 2);
    // Byte rec(2)+1 packs the three fields: TipUst in bits 7-6 (10), Zona in bits 5-4 (11), bit 3
    // unused (0) and Signal in bits 2-0 (101). That gives 1011 0101.
    QCOMPARE(db.Blok[1][rec(2) + 1], quint8(0b10110101));
    QCOMPARE(db.GetTipUst(1, 2), 2);
    QCOMPARE(db.GetZona(1, 2), 3);
    QCOMPARE(db.GetSignal(1, 2), 5);
    db.Blok[1][rec(2) + 1] |= 0x08; // the unused bit survives every setter
    db.SetTipUst(0, 1, 2);
    db.SetZona(1, 2, 0);
    db.SetSignal(0, 1, 2);
    QCOMPARE(db.Blok[1][rec(2) + 1], quint8(0x08));
    // Diap and TipUst are independent both ways: setting Diap to 45 and then to 0 leaves TipUst at
    // 1.
    db.SetDiap(45, 1, 2);
    db.SetTipUst(1, 1, 2);
    QCOMPARE(db.GetDiap(1, 2), 45);
    QCOMPARE(db.GetTipUst(1, 2), 1);
    db.SetDiap(0, 1, 2);
    QCOMPARE(db.GetTipUst(1, 2), 1);

    db.SetRazmKod(11, 6, 5);
    db.SetTipVh(14, 6, 5);
    QCOMPARE(db.GetRazmKod(6, 5), 11);
    QCOMPARE(db.GetTipVh(6, 5), 14);
    db.SetRazmKod(1, 6, 5);
    QCOMPARE(db.GetTipVh(6, 5), 14);
    // RazmKod 1 sits in the high nibble and TipVh 14 in the low nibble, giving 0x1E. Setting
    // RazmKod from 11 to 1 kept TipVh.
    QCOMPARE(db.Blok[6][rec(5)], quint8(0x1E));
    // Neighbouring records are not touched.
    QCOMPARE(db.Blok[6][rec(4)], quint8(0));
    QCOMPARE(db.Blok[1][rec(3) + 1], quint8(0));
}

void TestProgZeltClass::parseBlok()
{
    TProgZELTClass db;
    // ParseBlok takes the module number from byte 0. Module 3 fills value indexes (3 − 1) × 6 + j
    // = 12..17, so 11 and 18 stay 0.
    db.Blok[2][0] = 3;
    fillNumbers(db, 2, "-5,5", "100", "0,25", "-32767");
    QVERIFY(db.ParseBlok(2));
    for (int j = 0; j < 6; ++j) {
        QCOMPARE(db.MinSkF[12 + j], -5.5f);
        QCOMPARE(db.MaxSkF[12 + j], 100.0f);
        QCOMPARE(db.Ust1F[12 + j], 0.25f);
        QCOMPARE(db.Ust2F[12 + j], -32767.0f);
    }
    QCOMPARE(db.MinSkF[11], 0.0f);
    QCOMPARE(db.MinSkF[18], 0.0f);
}

void TestProgZeltClass::parseBlokRefusesNonNumber()
{
    TProgZELTClass db;
    // Module 5 fills indexes 24..29. In the error, "вход 3" is input index 2 counted from 1.
    db.Blok[4][0] = 5;
    fillNumbers(db, 4, "1", "2", "3", "4");
    QVERIFY(db.ParseBlok(4));
    db.SetUst1Text("1a", 4, 2);
    db.SetMinSkText("7", 4, 0);
    QString error;
    QVERIFY(!db.ParseBlok(4, &error));
    QVERIFY2(error.contains("Модуль 5") && error.contains("вход 3") && error.contains("уставка 1"),
             qPrintable(error));
    // The min field of input 0 was set to 7, yet MinSkF[24] stays 1. A bad field later in the
    // block stops the parse before any value is written.
    QCOMPARE(db.MinSkF[24], 1.0f); // nothing half-applied

    db.SetUst1Text("", 4, 2); // an empty field is no number either
    QVERIFY(!db.ParseBlok(4, &error));
    // A block without a module number names no module to fill.
    QVERIFY(!db.ParseBlok(0, &error));
    QVERIFY(!error.isEmpty());
}

void TestProgZeltClass::identify_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("tipPribor");
    QTest::addColumn<QList<int>>("types");
    const QList<int> old{2, 2, 2, 2, 2, 2, 2, 2};
    // Byte 2 of a 0x11 reply is a count. With 8, the eight following bytes become the module
    // types. A count of 3 sets TipPribor to 42 and leaves the types alone. A count of 5, or a
    // frame shorter than its count, changes nothing.
    QTest::newRow("zelt") << QByteArray("\x01\x11\x08\x01\x00\x03\x00\x00\x00\x00\x04", 11) << true << 300
                          << QList<int>{1, 0, 3, 0, 0, 0, 0, 4};
    QTest::newRow("foreign") << QByteArray("\x01\x11\x03\x09\x09\x2A", 6) << true << 42 << old;
    QTest::newRow("count 5") << QByteArray("\x01\x11\x05\x01\x01\x01\x01\x01", 8) << false << -1 << old;
    QTest::newRow("count 8, frame short") << QByteArray("\x01\x11\x08\x01\x01", 5) << false << -1 << old;
    QTest::newRow("header only") << QByteArray("\x01\x11", 2) << false << -1 << old;
}

void TestProgZeltClass::identify()
{
    QFETCH(QByteArray, reply);
    QFETCH(bool, changed);
    QFETCH(int, tipPribor);
    QFETCH(QList<int>, types);
    TProgZELTClass db;
    // Types start at 2, so each row shows which entries the reply overwrote.
    db.TipModul.fill(2);
    QCOMPARE(decode(db, 0x11, reply), changed);
    QCOMPARE(db.TipPribor, tipPribor);
    for (int m = 0; m < 8; ++m)
        QCOMPARE(db.TipModul[m], types[m]);
}

void TestProgZeltClass::blockReply()
{
    TProgZELTClass db;
    // TipPribor is still -1, so no block reply is taken.
    QVERIFY(!decode(db, 0x44, ::blockReply(3))); // before any identify
    QCOMPARE(db.Blok[2][0], quint8(0));

    decode(db, 0x11, QByteArray("\x01\x11\x08\x01\x01\x01\x01\x01\x01\x01\x01", 11));
    // Filling with 0xEE makes the copied 230 bytes visible, up to byte 229, the last one.
    db.Blok[2].fill(0xEE);
    QVERIFY(decode(db, 0x44, ::blockReply(3)));
    QCOMPARE(db.Blok[2][0], quint8(3));
    QCOMPARE(db.Blok[2][229], quint8('x'));

    // The block lands where its module number says, whatever was asked for.
    QVERIFY(decode(db, 0x44, ::blockReply(8, 'y')));
    QCOMPARE(db.Blok[7][100], quint8('y'));

    // Module numbers 0 and 9 fall outside 1..8, and 0x23 is the number the unit-list payload
    // starts with. None of them lands in Blok.
    for (int n : {0, 9, 0x23}) {
        const auto before = db.Blok;
        QVERIFY(!decode(db, 0x44, ::blockReply(n, 'z')));
        QVERIFY(db.Blok == before);
    }
    // A frame too short for the whole block is not taken.
    QVERIFY(!decode(db, 0x44, ::blockReply(5).left(100)));
    QCOMPARE(db.Blok[4][0], quint8(0));
    // Nor a block whose byte count is not 230, in a buffer long enough for one.
    QByteArray shortBlock = ::blockReply(5);
    // The frame still has room for 230 block bytes, but its byte count says 50.
    shortBlock[2] = char(50);
    QVERIFY(!decode(db, 0x44, shortBlock));
    QCOMPARE(db.Blok[4][0], quint8(0));

    // A foreign device after the ZELT one: its blocks are refused again.
    decode(db, 0x11, QByteArray("\x01\x11\x03\x00\x00\x07", 6));
    QVERIFY(!decode(db, 0x44, ::blockReply(5)));
    QVERIFY(!decode(db, 0x46, ::blockReply(5)));
}

void TestProgZeltClass::valueReply()
{
    TProgZELTClass db;
    for (auto &z : db.Znach)
        z.fill('#');
    db.Sost.fill(0x77);

    // Slots 1..4 empty, slot 6 present: only the reply for modules 5..8 was received.
    QByteArray second(3 + 216 + 2, '\0');
    second[1] = 0x47;
    second[2] = char(216);
    const QByteArray text = "12,5    ";
    for (int j = 0; j < 6; ++j) {
        second.replace(3 + 54 + 8 * j, 8, text); // module 6 = second group
        second[3 + 54 + 48 + j] = char(0x20 + j);
    }
    const QByteArray buffer = AssembleValueBuffer(QByteArray(), second);
    // 3 head bytes plus 216 bytes for each of the two groups gives 435. The missing first group
    // becomes zeros.
    QCOMPARE(buffer.size(), 435);
    QVERIFY(decode(db, 0x47, buffer));
    // Indexes 0..23 belong to modules 1..4, all taken from the empty first group.
    for (int k = 0; k < 24; ++k) {
        QCOMPARE(db.Znach[k][0], quint8(0));
        QCOMPARE(db.Sost[k], quint8(0));
    }
    // Module 6 maps to indexes (6 − 1) × 6 = 30..35. Index 36 belongs to module 7, which is zero.
    QCOMPARE(db.GetZnachText(30), "12,5    ");
    QCOMPARE(db.Sost[30], quint8(0x20));
    QCOMPARE(db.Sost[35], quint8(0x25));
    QCOMPARE(db.Sost[36], quint8(0));

    // A short buffer reads as zero bytes past its end, never beyond it.
    const QByteArray shortFrame = buffer.left(3 + 54 + 8);
    for (auto &z : db.Znach)
        z.fill('#');
    QVERIFY(decode(db, 0x47, shortFrame));
    QCOMPARE(db.Znach[6][0], quint8(0));
    QCOMPARE(db.Znach[47][7], quint8(0));
}

void TestProgZeltClass::calibrationReplies()
{
    TProgZELTClass db;
    QByteArray six(3 + 54 + 2, '\0');
    for (int j = 0; j < 6; ++j) {
        // Six texts of 8 bytes, followed by six status bytes at 3 + 48.
        six.replace(3 + 8 * j, 8, QByteArray("  -1,25").append(char('0' + j)));
        six[3 + 48 + j] = char(j);
    }
    db.DecodeKalReply6(reinterpret_cast<const quint8 *>(six.constData()), six.size());
    QCOMPARE(db.GetKalZnachText(5), "  -1,255");
    QCOMPARE(db.KalSost[5], quint8(5));

    const QByteArray seven("\x01\x47\x09" "12345678\x85", 12);
    db.KalZnach[6].fill('#');
    db.DecodeKalReply7(reinterpret_cast<const quint8 *>(seven.constData()), seven.size());
    // The seventh channel keeps 7 text characters and a zero byte. Its status comes from byte 11.
    QCOMPARE(db.GetKalZnachText(6), "1234567");
    QCOMPARE(db.KalZnach[6][7], quint8(0));
    QCOMPARE(db.KalSost[6], quint8(0x85));
    // Rows 1..6 are not touched by the extra channel.
    QCOMPARE(db.KalSost[0], quint8(0));

    // With only 5 bytes, just "12" at bytes 3..4 is read. The rest of the text and the status
    // become zero.
    db.DecodeKalReply7(reinterpret_cast<const quint8 *>(seven.constData()), 5);
    QCOMPARE(db.GetKalZnachText(6), "12");
    QCOMPARE(db.KalSost[6], quint8(0));
}

void TestProgZeltClass::unitListReplyAndPayload()
{
    TProgZELTClass db;
    QByteArray reply(102, '\0');
    reply[1] = 0x44;
    reply[2] = 97;
    reply[3] = 0x23;
    for (int i = 0; i < 96; ++i)
        reply[4 + i] = char('A' + i % 26);
    // The 96 name bytes, 16 × 6, are taken from byte 4 onward; byte 3 holds 0x23.
    db.SetRazmList(reinterpret_cast<const quint8 *>(reply.constData()), reply.size());
    QCOMPARE(db.GetRazmName(0), "ABCDEF");
    QCOMPARE(db.GetRazmByte(95), quint8('A' + 95 % 26));

    // A 10-byte frame gives only bytes 4..9: name 0 is read in full and byte 6 onward reads zero.
    db.SetRazmList(reinterpret_cast<const quint8 *>(reply.constData()), 10); // cut frame
    QCOMPARE(db.GetRazmName(0), "ABCDEF");
    QCOMPARE(db.GetRazmByte(6), quint8(0));

    db.SetRazmName(15, "резерв");
    const QByteArray payload = UnitListWritePayload(db);
    // The payload is 0x23 followed by all 96 name bytes. Name 15 sits at 1 + 15 × 6 = 91.
    QCOMPARE(payload.size(), 97);
    QCOMPARE(quint8(payload.at(0)), quint8(0x23));
    QCOMPARE(payload.mid(91, 6), QByteArray("\xF0\xE5\xE7\xE5\xF0\xE2"));
}

void TestProgZeltClass::blockWritePayload()
{
    TProgZELTClass db;
    db.Blok[3].fill(0x5A);
    db.Blok[3][0] = 4;
    db.Blok[3][1] = 6;
    // The payload is the 230-byte block with byte 1 set to the given number. GetBlokNUstr(3) is
    // expected to give 6 here, the value already in byte 1.
    const QByteArray own = BlockWritePayload(db, 3, db.GetBlokNUstr(3));
    QCOMPARE(own.size(), 230);
    QCOMPARE(quint8(own.at(0)), quint8(4));
    QCOMPARE(quint8(own.at(1)), quint8(6));
    QCOMPARE(quint8(own.at(229)), quint8(0x5A));
    QCOMPARE(quint8(BlockWritePayload(db, 3, 12).at(1)), quint8(12));
    // Two bytes, first index and count: 24 → 0x18 and 130 → 0x82.
    QCOMPARE(ValuesReadPayload(24, 24), QByteArray("\x18\x18"));
    QCOMPARE(ValuesReadPayload(127 + 3, 1), QByteArray("\x82\x01"));
    QCOMPARE(BlockReadPayload(0x23), QByteArray("\x23"));
}

void TestProgZeltClass::numberTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    // Only a comma separates the fraction. A dot, an exponent, a blank, "inf", an empty text or a
    // lone minus is refused and yields 0.
    QTest::newRow("fraction") << "12,5" << true << 12.5;
    QTest::newRow("negative") << "-0,25" << true << -0.25;
    QTest::newRow("leading comma") << ",5" << true << 0.5;
    QTest::newRow("dot") << "12.5" << false << 0.0;
    QTest::newRow("letters") << "12a" << false << 0.0;
    QTest::newRow("exponent") << "1e3" << false << 0.0;
    QTest::newRow("blank") << " 1" << false << 0.0;
    QTest::newRow("inf") << "inf" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("minus") << "-" << false << 0.0;
}

void TestProgZeltClass::numberTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    // `good` starts as the opposite of the expected flag, which proves parseNumber writes it.
    bool good = !ok;
    QCOMPARE(parseNumber(text, &good), value);
    QCOMPARE(good, ok);
    // The forms in which numbers are shown.
    QCOMPARE(formatFixed2(12.5), "12,50");
    QCOMPARE(formatFixed2(-200), "-200,00");
    QCOMPARE(formatFixed2(123.456), "123,46");
    QCOMPARE(formatNumber(-120), "-120");
    QCOMPARE(formatNumber(0.5), "0,5");
}

QTEST_GUILESS_MAIN(TestProgZeltClass)
#include "tst_progzeltclass.moc"
