// Entry checks of the programming dialog and the temperature range helpers.

#include "Fakes.h"
#include "Obrport.h"
#include "RecordingMessenger.h"

#include <QTest>

using namespace zelt::db;
using zelt::test::FakeEdit;
using zelt::test::FakeHint;
using zelt::test::RecordingMessenger;

// Test slots for the entry checks of TServClass and the static range helpers of TProgZELTClass.
// Each slot ending in _data supplies the rows that Qt Test feeds, one at a time, to the slot of
// the same name without the suffix.
class TestInputChecks : public QObject {
    Q_OBJECT
private slots:
    void checkNumber_data();
    void checkNumber();
    void checkKey_data();
    void checkKey();
    void qtKeysMapToVirtualKeys_data();
    void qtKeysMapToVirtualKeys();
    void errorBoxAndHint();
    void rangeTables();
    void fillMinSk_data();
    void fillMinSk();
    void fillMaxSkWithoutMatch();
    void findDiap();
};

// Each row gives a field text, the check kind passed to CheckNumber and the expected answer: 0
// means accepted and 1 means refused. The kind 0 rows set the bound: 32767 and -32767 pass and
// 32768 is refused. Comma is the decimal mark in the kind 0 and kind 1 rows.
void TestInputChecks::checkNumber_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("result");
    // clang-format off
    QTest::newRow("0: 12,5")       << 0 << "12,5"   << 0;
    QTest::newRow("0: -5")         << 0 << "-5"     << 0;
    QTest::newRow("0: 32767")      << 0 << "32767"  << 0;
    QTest::newRow("0: -32767")     << 0 << "-32767" << 0;
    QTest::newRow("0: 32768")      << 0 << "32768"  << 1;
    // Kind 1 refuses -32767,5 even though kind 0 accepts -32767 and 12,5.
    QTest::newRow("1: -32767,5")   << 1 << "-32767,5" << 1;
    // A comma at the end, a second comma, a minus that is not first, a lone minus, a doubled minus
    // and an empty field are each refused.
    QTest::newRow("0: comma last") << 0 << "12,"    << 1;
    QTest::newRow("0: two commas") << 0 << "1,2,3"  << 1;
    QTest::newRow("0: minus last") << 0 << "5-"     << 1;
    QTest::newRow("0: lone minus") << 0 << "-"      << 1;
    QTest::newRow("0: two minus")  << 0 << "--5"    << 1;
    QTest::newRow("0: empty")      << 0 << ""       << 1;
    // Kind 2 refuses any letter, whether Latin or Cyrillic, and the question mark. It takes a
    // point as the decimal mark, but only when no comma follows it.
    QTest::newRow("2: question")   << 2 << "1?5"    << 1;
    QTest::newRow("2: Б")          << 2 << "1Б5"    << 1;
    QTest::newRow("2: б")          << 2 << "1б5"    << 1;
    QTest::newRow("2: letters")    << 2 << "12a"    << 1;
    QTest::newRow("2: point")      << 2 << "12.5"   << 0;
    QTest::newRow("2: point, comma") << 2 << "1.2,5" << 1;
    // In these rows kind 5 takes 0 and 3. It refuses 4, -1, a point, a comma fraction and a
    // letter.
    QTest::newRow("5: point")      << 5 << "1.5"    << 1;
    QTest::newRow("5: 3")          << 5 << "3"      << 0;
    QTest::newRow("5: 0")          << 5 << "0"      << 0;
    QTest::newRow("5: 4")          << 5 << "4"      << 1;
    QTest::newRow("5: -1")         << 5 << "-1"     << 1;
    QTest::newRow("5: fraction")   << 5 << "1,5"    << 1;
    QTest::newRow("5: letter")     << 5 << "x"      << 1;
    // Kind 3 accepts letters that the other kinds refuse, but a minus among them is still refused.
    QTest::newRow("3: form only")  << 3 << "abc"    << 0;
    QTest::newRow("3: still form") << 3 << "a-b"    << 1;
    // clang-format on
}

// A fresh messenger and service are built for each row, so the box list and the beep count start
// empty. An accepted text must stay silent. A refused one must show exactly one error box, with
// the default text, the caption and the error icon, together with a single beep.
void TestInputChecks::checkNumber()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    QFETCH(int, result);
    RecordingMessenger msg;
    TServClass serv(&msg);
    FakeEdit field;
    field.value = text;
    QCOMPARE(serv.CheckNumber(&field, kind), result);
    if (result == 0) {
        QVERIFY(msg.shown.isEmpty());
        QCOMPARE(msg.beeps, 0);
    } else {
        QCOMPARE(msg.shown.size(), 1);
        QCOMPARE(msg.lastText(), " Ошибка ввода ");
        QCOMPARE(msg.shown.last().caption, "Ошибка");
        QCOMPARE(msg.shown.last().icon, zelt::link::MsgIcon::Error);
        QCOMPARE(msg.beeps, 1);
    }
}

void TestInputChecks::checkKey_data()
{
    // No key is refused while typing; Enter answers 13 on a non-empty field and is refused
    // on an empty one.
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("result");
    // clang-format off
    QTest::newRow("5")                << 0x35 << false << ""  << 0;
    QTest::newRow("shift 5")          << 0x35 << true  << ""  << 0;
    QTest::newRow("backspace")        << 0x08 << false << "7" << 0;
    QTest::newRow("delete")           << 0x2E << true  << "7" << 0;
    QTest::newRow("shift left")       << 0x25 << true  << "7" << 0;
    QTest::newRow("home")             << 0x24 << false << "7" << 0;
    QTest::newRow("end")              << 0x23 << false << "7" << 0;
    QTest::newRow("ctrl")             << 0x11 << false << "7" << 0;
    QTest::newRow("full stop")        << 0xBE << false << "7" << 0;
    QTest::newRow("enter, empty")     << 0x0D << false << ""  << 1;
    QTest::newRow("enter, 7")         << 0x0D << false << "7" << 13;
    // clang-format on
}

// Only the answer 1 brings up a box. Both 0 (the key is let through) and 13 (Enter on a filled
// field) show nothing.
void TestInputChecks::checkKey()
{
    QFETCH(int, key);
    QFETCH(bool, shift);
    QFETCH(QString, text);
    QFETCH(int, result);
    RecordingMessenger msg;
    TServClass serv(&msg);
    FakeEdit field;
    field.value = text;
    QCOMPARE(serv.CheckKey(&field, key, shift), result);
    QCOMPARE(msg.shown.size(), result == 1 ? 1 : 0);
}

// virtualKeyFromQt turns a Qt key, together with the shift and keypad flags, into the key code
// that CheckKey expects. The shifted rows fold a symbol back to the code of its unshifted key, so
// Key_Percent with shift gives the same code as Key_5.
void TestInputChecks::qtKeysMapToVirtualKeys_data()
{
    QTest::addColumn<int>("qtKey");
    QTest::addColumn<bool>("shift");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<int>("vk");
    // clang-format off
    QTest::newRow("5")             << int(Qt::Key_5)         << false << false << 0x35;
    QTest::newRow("shift 5 = %")   << int(Qt::Key_Percent)   << true  << false << 0x35;
    QTest::newRow("shift 0 = )")   << int(Qt::Key_ParenRight)<< true  << false << 0x30;
    // The keypad flag gives digits and the minus key their own codes. On the keypad, point and
    // comma give the same code.
    QTest::newRow("keypad 5")      << int(Qt::Key_5)         << false << true  << 0x65;
    QTest::newRow("keypad minus")  << int(Qt::Key_Minus)     << true  << true  << 0x6D;
    QTest::newRow("keypad point")  << int(Qt::Key_Period)    << false << true  << 0x6E;
    QTest::newRow("keypad comma")  << int(Qt::Key_Comma)     << false << true  << 0x6E;
    QTest::newRow("minus")         << int(Qt::Key_Minus)     << false << false << 0xBD;
    QTest::newRow("comma")         << int(Qt::Key_Comma)     << false << false << 0xBC;
    QTest::newRow("shift comma <") << int(Qt::Key_Less)      << true  << false << 0xBC;
    // Key_Comma with shift gives a different code from Key_Comma alone. Going by its name, this
    // row is the Russian layout, where the comma is typed as shift with slash.
    QTest::newRow("ru: shift / = ,") << int(Qt::Key_Comma)   << true  << false << 0xBF;
    // A raw Unicode value is passed instead of a Qt::Key constant. The б key of the Russian layout
    // must answer the comma key's code.
    QTest::newRow("ru: б key")     << 0x0411                 << false << false << 0xBC;
    QTest::newRow("full stop")     << int(Qt::Key_Period)    << false << false << 0xBE;
    QTest::newRow("return")        << int(Qt::Key_Return)    << false << false << 0x0D;
    QTest::newRow("keypad enter")  << int(Qt::Key_Enter)     << false << true  << 0x0D;
    QTest::newRow("backspace")     << int(Qt::Key_Backspace) << false << false << 0x08;
    QTest::newRow("delete")        << int(Qt::Key_Delete)    << false << false << 0x2E;
    QTest::newRow("home")          << int(Qt::Key_Home)      << false << false << 0x24;
    QTest::newRow("shift")         << int(Qt::Key_Shift)     << true  << false << 0x10;
    QTest::newRow("num lock")      << int(Qt::Key_NumLock)   << false << false << 0x90;
    QTest::newRow("F9")            << int(Qt::Key_F9)        << false << false << 0x78;
    // A letter with no key code of its own maps to 0.
    QTest::newRow("letter ж")      << 0x0416                 << false << false << 0;
    // clang-format on
}

void TestInputChecks::qtKeysMapToVirtualKeys()
{
    QFETCH(int, qtKey);
    QFETCH(bool, shift);
    QFETCH(bool, keypad);
    // QTEST fetches the vk column itself and compares it with the result.
    QTEST(virtualKeyFromQt(qtKey, shift, keypad), "vk");
}

// ShowErrorBox flashes the field, recording red and then white in that order, and shows the
// default text unless one is given. ShowErrorHint writes its text into the hint and places it. It
// beeps but adds no message box, and without a text it uses the same default as the box.
void TestInputChecks::errorBoxAndHint()
{
    RecordingMessenger msg;
    TServClass serv(&msg);
    FakeEdit field;
    serv.ShowErrorBox(&field);
    QCOMPARE(field.colours, (QList<Rgb>{ColourRed, ColourWhite}));
    QCOMPARE(msg.lastText(), " Ошибка ввода ");
    serv.ShowErrorBox(&field, "другое");
    QCOMPARE(msg.lastText(), "другое");

    FakeHint hint;
    // The recorded boxes and beeps from the error boxes are cleared, so the beep count below
    // belongs to the hint alone.
    msg.clear();
    serv.ShowErrorHint(&field, &hint, " Ошибка ввода шкал ");
    QCOMPARE(hint.text, " Ошибка ввода шкал ");
    QCOMPARE(hint.at, QPoint(105, 60)); // right under the field
    QVERIFY(hint.shown);
    QCOMPARE(msg.beeps, 1);
    QVERIFY(msg.shown.isEmpty());
    serv.ShowErrorHint(&field, &hint);
    QCOMPARE(hint.text, " Ошибка ввода ");

    // Without a messenger or controls nothing crashes.
    TServClass quiet;
    // A default-built service with a null field refuses both the number check and Enter with 1.
    // The two counters NUstrZ and RegimFile start at zero.
    QCOMPARE(quiet.CheckNumber(nullptr, 0), 1);
    QCOMPARE(quiet.CheckKey(nullptr, 0x0D, false), 1);
    quiet.ShowErrorHint(nullptr, nullptr);
    QCOMPARE(quiet.NUstrZ, 0);
    QCOMPARE(quiet.RegimFile, 0);
}

void TestInputChecks::rangeTables()
{
    // There are sixteen sensor types, indexed 0 to 15. Types 14 and 15 have no table, and an index
    // outside 0 to 15 also gives an empty table.
    const QList<int> counts{13, 13, 12, 13, 6, 2, 2, 2, 2, 2, 46, 46, 46, 11, 0, 0};
    for (int s = 0; s < 16; ++s)
        QCOMPARE(int(TProgZELTClass::RangeTable(s).size()), counts[s]);
    QVERIFY(TProgZELTClass::RangeTable(-1).empty());
    QVERIFY(TProgZELTClass::RangeTable(99).empty());
    // Types that share a table share the very same entries.
    QCOMPARE(TProgZELTClass::RangeTable(0).data(), TProgZELTClass::RangeTable(3).data());
    // The 46-entry table keeps its own order: -50..600 follows -30..50.
    const auto pt = TProgZELTClass::RangeTable(11);
    // Entries 23 and 24 prove the table is not sorted by minimum: -30 comes before -50.
    QCOMPARE(pt[23].Min, -30.f);
    QCOMPARE(pt[24].Min, -50.f);
    QCOMPARE(pt[24].Max, 600.f);
    QCOMPARE(pt[45].Max, 120.f);
    // These spot checks reach into two other tables at fixed positions.
    QCOMPARE(TProgZELTClass::RangeTable(2)[11].Max, 1100.f);
    QCOMPARE(TProgZELTClass::RangeTable(13)[10].Min, 50.f);
}

// Columns: sensor type, range index, the items FillMinSk must list, the minimum it shows, the
// maxima FillMaxSk lists for that minimum, and the maximum it shows. An empty list means only the
// shown texts are checked. For example, range 3 shows -50 and lists the three maxima that go with
// -50, selecting 200.
void TestInputChecks::fillMinSk_data()
{
    QTest::addColumn<int>("sensor");
    QTest::addColumn<int>("diap");
    QTest::addColumn<QStringList>("minima");
    QTest::addColumn<QString>("minShown");
    QTest::addColumn<QStringList>("maxima");
    QTest::addColumn<QString>("maxShown");
    QTest::newRow("S, range 1") << 5 << 1 << QStringList{"0", "500"} << "500" << QStringList{"1300"} << "1300";
    QTest::newRow("L, range 12") << 0 << 12 << QStringList{"-120", "-50", "0", "50", "150"} << "150"
                                 << QStringList{"400"} << "400";
    QTest::newRow("L, range 0") << 1 << 0 << QStringList{"-120", "-50", "0", "50", "150"} << "-120"
                                << QStringList{"30"} << "30";
    QTest::newRow("L, range 3") << 3 << 3 << QStringList{"-120", "-50", "0", "50", "150"} << "-50"
                                << QStringList{"100", "150", "200"} << "200";
    QTest::newRow("Pt, -50..600") << 12 << 24 << QStringList() << "-50" << QStringList() << "600";
}

void TestInputChecks::fillMinSk()
{
    QFETCH(int, sensor);
    QFETCH(int, diap);
    QFETCH(QStringList, minima);
    QFETCH(QStringList, maxima);
    const auto table = TProgZELTClass::RangeTable(sensor);
    ItemList minBox;
    ItemList maxBox;
    // FillMaxSk reads the minimum now shown in minBox, so it has to run after FillMinSk.
    TProgZELTClass::FillMinSk(minBox, table, diap);
    TProgZELTClass::FillMaxSk(minBox, maxBox, table, diap);
    if (!minima.isEmpty())
        QCOMPARE(minBox.items(), minima);
    if (!maxima.isEmpty())
        QCOMPARE(maxBox.items(), maxima);
    QTEST(minBox.text(), "minShown");
    QTEST(maxBox.text(), "maxShown");
    // Every range of the table is found back from its two texts.
    int found = -1;
    // This round trip checks that FindDiap gets back the range index from the two shown texts.
    TProgZELTClass::FindDiap(minBox, maxBox, table, found);
    QCOMPARE(found, diap);
}

// A minimum text that matches no table entry, or an empty one, leaves the maximum list with no
// items.
void TestInputChecks::fillMaxSkWithoutMatch()
{
    ItemList minBox;
    minBox.setText("7");
    ItemList maxBox;
    TProgZELTClass::FillMaxSk(minBox, maxBox, TProgZELTClass::RangeTable(0), 0);
    QCOMPARE(maxBox.count(), 0);
    minBox.setText("");
    TProgZELTClass::FillMaxSk(minBox, maxBox, TProgZELTClass::RangeTable(0), 0);
    QCOMPARE(maxBox.count(), 0);
    // No table (sensor types 14, 15): the boxes stay empty.
    TProgZELTClass::FillMinSk(minBox, TProgZELTClass::RangeTable(14), 0);
    QCOMPARE(minBox.count(), 0);
    // A range index past the table selects the first minimum and reads nothing beyond it.
    TProgZELTClass::FillMinSk(minBox, TProgZELTClass::RangeTable(5), 9);
    QCOMPARE(minBox.text(), "0");
}

// FindDiap looks for the entry whose minimum and maximum texts both match the boxes and writes its
// index. With table 0, -50 and 200 give 3.
void TestInputChecks::findDiap()
{
    const auto table = TProgZELTClass::RangeTable(0);
    ItemList minBox;
    ItemList maxBox;
    minBox.setText("-50");
    maxBox.setText("200");
    // The index is written only on a match, so the caller must start it at a known value.
    int d = -1;
    TProgZELTClass::FindDiap(minBox, maxBox, table, d);
    QCOMPARE(d, 3);
    maxBox.setText("999"); // no such range: the index stays
    TProgZELTClass::FindDiap(minBox, maxBox, table, d);
    QCOMPARE(d, 3);
}

// The fakes stand in for every widget, so the test runs without a GUI application object.
QTEST_GUILESS_MAIN(TestInputChecks)
#include "tst_inputchecks.moc"
