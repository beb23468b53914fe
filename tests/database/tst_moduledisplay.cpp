// Display rules of the module panels and the calibration window over fake labels.

#include "Fakes.h"
#include "Obrport.h"

#include <QTest>

using namespace zelt::db;
using zelt::test::FakeLabel;
using zelt::test::FakePanel;

namespace {

// The main window's and calibration window's labels, wired into a database.
struct Screen {
    // There are eight module panels, 48 input rows (six inputs for each of the eight modules, with
    // row = module*6 + input) and seven calibration rows. The database keeps raw pointers to these
    // labels, so the Screen has to outlive every draw call.
    std::array<FakePanel, 8> panel;
    std::array<FakeLabel, 8> mod, tipMod;
    std::array<FakeLabel, 48> v, nv, rv, kv, av;
    std::array<FakeLabel, 7> kv7, knv, krv, kkv, kav;

    explicit Screen(TProgZELTClass &db)
    {
        for (int i = 0; i < 8; ++i) {
            db.PanelRef[i] = &panel[i];
            db.ModRef[i] = &mod[i];
            db.TipModRef[i] = &tipMod[i];
        }
        for (int k = 0; k < 48; ++k) {
            db.VRef[k] = &v[k];
            db.NVRef[k] = &nv[k];
            db.RVRef[k] = &rv[k];
            db.KVRef[k] = &kv[k];
            db.AVRef[k] = &av[k];
        }
        for (int r = 0; r < 7; ++r) {
            db.KalVRef[r] = &kv7[r];
            db.KalNVRef[r] = &knv[r];
            db.KalRVRef[r] = &krv[r];
            db.KalKVRef[r] = &kkv[r];
            db.KalAVRef[r] = &kav[r];
        }
    }
};

// Names a colour for readable test data. The fixed colours are tested before the info background,
// so a named colour wins if the two are equal, and any other colour falls back to toString.
QString colourName(Rgb c, Rgb info)
{
    if (c == ColourGreen)
        return "green";
    if (c == ColourRed)
        return "red";
    if (c == ColourYellow)
        return "yellow";
    if (c == ColourPurple)
        return "purple";
    if (c == ColourBlack)
        return "black";
    if (c == info)
        return "info";
    return QString::fromLatin1(toString(c));
}

// Fills the eight-byte value field the way the device stores it. The text is copied byte by byte
// up to eight characters and the rest is zero, so " 12,50" leaves the last two bytes at 0.
void setValue(std::array<quint8, 8> &z, const char *text)
{
    z.fill(0);
    for (int i = 0; i < 8 && text[i]; ++i)
        z[i] = quint8(text[i]);
}

const Rgb Info{250, 250, 200}; // a tooltip colour the GUI might pass in

} // namespace

class TestModuleDisplay : public QObject {
    Q_OBJECT
private slots:
    void stateRules_data();
    void stateRules();
    void unitComesBackAfterCalibration();
    void panelsAndTypeLines();
    void calibrationWindow();
    void blockLabels();
    void otherDeviceSelected();
};

// Each row sets one input's state byte and lists its expected labels. Bit 5 gives "к" on yellow,
// with a unit chosen by module type and signal code. Bit 6 blanks the value and gives "о". Bit 7
// gives "п". The low bits pick the red limit text.
void TestModuleDisplay::stateRules_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("signal");
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("v");
    QTest::addColumn<QString>("nv");
    QTest::addColumn<QString>("nvColour");
    QTest::addColumn<QString>("av");
    QTest::addColumn<QString>("avColour");
    QTest::addColumn<QString>("avFont");
    QTest::addColumn<QString>("rv");
    const QString val = " 12,50";
    const QString unit = "кг/cм2";
    // clang-format off
    QTest::newRow("0x00 normal")      << 1 << 0 << 0x00 << val << "норма"    << "green" << "и" << "green"  << "black" << unit;
    QTest::newRow("0x02 H(L-H)")      << 1 << 0 << 0x02 << val << "H(L-H)"   << "red"   << "и" << "green"  << "black" << unit;
    QTest::newRow("0x06 HH(H-HH)")    << 2 << 0 << 0x06 << val << "HH(H-HH)" << "red"   << "и" << "green"  << "black" << unit;
    QTest::newRow("0x07 no text")     << 1 << 0 << 0x07 << val << ""         << "info"  << "и" << "green"  << "black" << unit;
    QTest::newRow("0x21 KORA atm")    << 1 << 2 << 0x21 << val << "L(L-H)"   << "red"   << "к" << "yellow" << "black" << "атм";
    // Type 1 in calibration shows "кПа" for signal 0, "атм" for signal 2, and no unit for signals
    // 4 and 6.
    QTest::newRow("0x20 KORA kPa")    << 1 << 0 << 0x20 << val << ""         << "info"  << "к" << "yellow" << "black" << "кПа";
    QTest::newRow("0x20 KORA sig 4")  << 1 << 4 << 0x20 << val << ""         << "info"  << "к" << "yellow" << "black" << "";
    QTest::newRow("0x20 KORA sig 6")  << 1 << 6 << 0x20 << val << ""         << "info"  << "к" << "yellow" << "black" << "";
    QTest::newRow("0x20 LUMA")        << 2 << 0 << 0x20 << val << ""         << "info"  << "к" << "yellow" << "black" << "мА";
    QTest::newRow("0x20 FENO")        << 3 << 0 << 0x20 << val << ""         << "info"  << "к" << "yellow" << "black" << "град";
    QTest::newRow("0x23 PIRA mV")     << 4 << 3 << 0x23 << val << "L(L-LL)"  << "red"   << "к" << "yellow" << "black" << "мВ";
    QTest::newRow("0x24 PIRA V")      << 4 << 4 << 0x24 << val << "LL(L-LL)" << "red"   << "к" << "yellow" << "black" << "В";
    QTest::newRow("0x20 PIRA sig 5")  << 4 << 5 << 0x20 << val << ""         << "info"  << "к" << "yellow" << "black" << "";
    // Bit 6 alone blanks both the value and the limit text. It paints the letter purple and the
    // font in the info colour.
    QTest::newRow("0x40 value gone")  << 1 << 0 << 0x40 << ""  << ""         << "info"  << "о" << "purple" << "info"  << unit;
    QTest::newRow("0x45 text hidden") << 1 << 0 << 0x45 << ""  << ""         << "info"  << "о" << "purple" << "info"  << unit;
    QTest::newRow("0x85 H(H-HH)")     << 1 << 0 << 0x85 << val << "H(H-HH)"  << "red"   << "п" << "purple" << "info"  << unit;
    QTest::newRow("0x80 no norm")     << 1 << 0 << 0x80 << val << ""         << "info"  << "п" << "purple" << "info"  << unit;
    // When several bits are set, the letter follows "п" over "о" over "к", but bit 5 still makes
    // the colour yellow. With all three bits set, the limit text for low bits 1 is still shown.
    QTest::newRow("0x60 cal+o")       << 1 << 2 << 0x60 << ""  << ""         << "info"  << "о" << "yellow" << "info"  << unit;
    QTest::newRow("0xE1 all three")   << 1 << 2 << 0xE1 << ""  << "L(L-H)"   << "red"   << "п" << "yellow" << "info"  << unit;
    // clang-format on
}

void TestModuleDisplay::stateRules()
{
    QFETCH(int, type);
    QFETCH(int, signal);
    QFETCH(int, state);
    TProgZELTClass db;
    db.InfoBackground = Info;
    Screen s(db);
    db.TipModul[2] = type;
    db.SetSignal(signal, 2, 4);
    // Input 4 of module 2 lands on row 2*6+4 = 16. SetSignal takes the signal, the module and the
    // input, in that order.
    const int k = 2 * 6 + 4;
    db.Sost[k] = quint8(state);
    setValue(db.Znach[k], " 12,50");
    s.rv[k].text = "кг/cм2";
    // The stale texts make the rows that expect empty labels prove that the redraw clears them,
    // not just skips them.
    s.nv[k].text = "stale";

    db.ShowModules();

    QTEST(s.v[k].text, "v");
    QTEST(s.nv[k].text, "nv");
    QTEST(colourName(s.nv[k].bg, Info), "nvColour");
    QTEST(s.av[k].text, "av");
    QTEST(colourName(s.av[k].bg, Info), "avColour");
    QTEST(colourName(s.av[k].fg, Info), "avFont");
    QTEST(s.rv[k].text, "rv");
    // Each state bit is kept apart after the redraw. For example, 0xE1 leaves 1, 1, 1 and 0x21
    // leaves 1, 0, 0.
    QCOMPARE(db.SostB5[k], quint8((state >> 5) & 1));
    QCOMPARE(db.SostB6[k], quint8((state >> 6) & 1));
    QCOMPARE(db.SostB7[k], quint8((state >> 7) & 1));
}

// While an input is in calibration, its unit label shows the signal unit. HoldN stores that input
// plus one (0 means none), and HoldRV stores the label text it had. Once bit 5 clears, that text
// is put back.
void TestModuleDisplay::unitComesBackAfterCalibration()
{
    TProgZELTClass db;
    Screen s(db);
    db.TipModul[0] = 1;
    db.SetSignal(2, 0, 0);
    s.rv[0].text = "МПа";
    s.rv[1].text = "%";

    db.Sost[0] = 0x21;
    db.ShowModules();
    QCOMPARE(s.rv[0].text, "атм");
    QCOMPARE(db.HoldN, 1);
    db.ShowModules(); // still in calibration: the remembered text stays the unit's
    QCOMPARE(db.HoldRV, "МПа");

    // A second input in calibration mode while the first is held shows its signal unit,
    // but only the first one's text is remembered.
    db.Sost[1] = 0x20;
    db.ShowModules();
    QCOMPARE(s.rv[1].text, "кПа");
    QCOMPARE(db.HoldN, 1);

    // Clearing bit 5 on row 0 while row 1 is still in calibration moves the hold to row 1.
    db.Sost[0] = 0x01;
    db.ShowModules();
    QCOMPARE(s.rv[0].text, "МПа");
    QCOMPARE(s.av[0].text, "и");
    QCOMPARE(s.nv[0].text, "L(L-H)");
    // In the same redraw input 2 becomes the remembered one, with the text it shows now.
    QCOMPARE(db.HoldN, 2);
    QCOMPARE(db.HoldRV, "кПа");
    // Once no input has bit 5 set, the hold is released.
    db.Sost[1] = 0;
    db.ShowModules();
    QCOMPARE(db.HoldN, 0);
}

// A redraw shows all eight panels. A known module type gets its full type line, an unknown type
// gets only its number, and a type of 0 reads as absent. The rows of an absent module are cleared
// and the unit label takes the info background, whatever its state byte holds.
void TestModuleDisplay::panelsAndTypeLines()
{
    TProgZELTClass db;
    Screen s(db);
    db.TipModul[0] = 1;
    db.TipModul[2] = 3;
    db.TipModul[7] = 9; // a type this program does not know
    s.kv[6].text = "old tag";
    s.rv[6].text = "old unit";
    db.Sost[6] = 0x05; // module 2 is empty: its state is not shown
    setValue(db.Znach[6], "1");

    db.ShowModules();

    for (int i = 0; i < 8; ++i)
        QVERIFY(s.panel[i].shown);
    QCOMPARE(s.mod[0].text, "Модуль 1");
    QCOMPARE(s.tipMod[0].text, "Тип 1 KORA-3  100001.001  ПО.V3  0x5E1F0A21");
    QCOMPARE(s.tipMod[2].text, "Тип 3 FENO-3  100003.001  ПО.V3  0x7D3C2C43");
    QCOMPARE(s.tipMod[7].text, "Тип 9");
    for (int m : {1, 3, 4, 5, 6}) {
        QCOMPARE(s.mod[m].text, QString("Модуль %1").arg(m + 1));
        QCOMPARE(s.tipMod[m].text, "отсутствует");
    }
    QCOMPARE(s.kv[6].text, "");
    QCOMPARE(s.rv[6].text, "");
    QCOMPARE(s.rv[6].bg, db.InfoBackground);
    QCOMPARE(s.v[6].text, "");
    QCOMPARE(s.nv[6].text, "");
    QCOMPARE(s.av[6].text, "");
}

// ShowKalInputs draws the seven calibration rows of one module. Row 6 in calibration shows the
// unit of the module type, written with a Latin C. KalHoldN stores the row plus one and brings the
// preset text back when bit 5 clears. Bit 6 on row 0 blanks the value, shows "о" and sets KalB6.
void TestModuleDisplay::calibrationWindow()
{
    TProgZELTClass db;
    Screen s(db);
    db.TipModul[4] = 3;
    s.krv[6].text = "град.С";
    db.KalSost[6] = 0x20;
    setValue(db.KalZnach[6], "  25,3");
    db.KalSost[0] = 0x42;
    setValue(db.KalZnach[0], "  99,9");

    db.ShowKalInputs(4);

    QCOMPARE(s.krv[6].text, QString("град.") + QChar(0x43)); // Latin C
    QCOMPARE(s.kav[6].text, "к");
    QCOMPARE(db.KalHoldN, 7);
    QCOMPARE(s.kv7[6].text, "  25,3");
    QCOMPARE(s.kv7[0].text, ""); // bit 6 hides the value
    QCOMPARE(s.kav[0].text, "о");
    QCOMPARE(db.KalB6[0], quint8(1));

    db.KalSost[6] = 0x00;
    db.ShowKalInputs(4);
    QCOMPARE(s.krv[6].text, "град.С");
    QCOMPARE(db.KalHoldN, 0);
    QCOMPARE(s.knv[6].text, "норма");

    // Rows 1..6 use their input's signal code: a PIRA module's input 2 on "0 - 100 мВ".
    db.TipModul[1] = 4;
    db.SetSignal(3, 1, 1);
    // All the calibration states are cleared, so only row 1 is in calibration for this draw.
    db.KalSost.fill(0);
    db.KalSost[1] = 0x20;
    db.ShowKalInputs(1);
    QCOMPARE(s.krv[1].text, "мВ");
    // The main window is not touched by the calibration window.
    QCOMPARE(s.av[7].text, "");
}

// The tag and unit codes go to module 5, input 0 and input 1, which are rows 30 and 31. With
// RazmDefault at 0, the unit is taken from the second list by its code, so code 4 gives "device"
// and code 15, being past the list, gives nothing. With RazmDefault at 1, the default names are
// used.
void TestModuleDisplay::blockLabels()
{
    TProgZELTClass db;
    Screen s(db);
    db.SetPoz("TI-101", 5, 0);
    db.SetRazmKod(4, 5, 0);
    db.SetRazmKod(15, 5, 1);
    ItemList def(defaultUnitNames());
    ItemList change({"a", "b", "c", "d", "device"});

    db.RazmDefault = 0;
    db.ShowBlokLabels(5, &def, &change);
    QCOMPARE(s.kv[30].text, "TI-101");
    QCOMPARE(s.rv[30].text, "device");
    QCOMPARE(s.rv[31].text, ""); // the list has no item 15

    db.RazmDefault = 1;
    db.ShowBlokLabels(5, &def, &change);
    QCOMPARE(s.rv[30].text, "кг/cм2");
    QCOMPARE(s.rv[31].text, "резерв");
    // Without lists, the unit label is cleared.
    db.ShowBlokLabels(5, nullptr, nullptr);
    QCOMPARE(s.rv[30].text, "");
}

// ClearModulePanels hides every panel, zeroes every BlokRead flag and clears the tag and unit
// labels of the rows, from row 0 through row 47.
void TestModuleDisplay::otherDeviceSelected()
{
    TProgZELTClass db;
    Screen s(db);
    db.TipModul.fill(1);
    db.ShowModules();
    db.BlokRead.fill(1);
    s.kv[47].text = "tag";
    s.rv[0].text = "unit";
    db.ClearModulePanels();
    for (int i = 0; i < 8; ++i) {
        QVERIFY(!s.panel[i].shown);
        QCOMPARE(db.BlokRead[i], 0);
    }
    QCOMPARE(s.kv[47].text, "");
    QCOMPARE(s.rv[0].text, "");

    // Without any labels wired, the display rules do nothing and do not crash.
    TProgZELTClass bare;
    bare.TipModul.fill(3);
    bare.Sost.fill(0xFF);
    bare.KalSost.fill(0xFF);
    bare.ShowModules();
    bare.ShowKalInputs(0);
    bare.ShowKalInputs(99);
    bare.ShowBlokLabels(-1, nullptr, nullptr);
    // Even with no labels, the redraw still tracks state: the 0xFF state of row 0 has bit 5 set,
    // so HoldN becomes 1.
    QCOMPARE(bare.HoldN, 1);
}

QTEST_GUILESS_MAIN(TestModuleDisplay)
#include "tst_moduledisplay.moc"
