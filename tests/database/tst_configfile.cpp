// The configuration file: layout, loading of every filled block, odd sizes, safe saving.

#include "Obrport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace zelt::db;

namespace {

// A module in slot n (1..8) with readable numbers and a tag.
void putModule(TProgZELTClass &db, int n, int type, int deviceIndex)
{
    // Slot n is 1-based, m its index. Each input j gets min -n, max "100n+j,5", setpoints 0 and
    // 10, tag TI-nj and unit code j; e.g. n = 8, j = 5 gives max 805,5 and tag TI-85, which
    // roundTrip reads back at MaxSkF[7 × 6 + 5 = 47].
    const int m = n - 1;
    db.TipModul[m] = type;
    db.Blok[m][0] = quint8(n);
    db.Blok[m][1] = quint8(deviceIndex);
    for (int j = 0; j < 6; ++j) {
        db.SetMinSkText(QString::number(-n), m, j);
        db.SetMaxSkText(QString("%1,5").arg(100 * n + j), m, j);
        db.SetUst1Text("0", m, j);
        db.SetUst2Text("10", m, j);
        db.SetPoz(QString("TI-%1%2").arg(n).arg(j), m, j);
        db.SetRazmKod(j, m, j);
    }
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // An unreadable file yields an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // True only when the whole array was written.
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TestConfigFile : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function: all of them use the one temporary folder.
    void init() { QVERIFY(m_dir.isValid()); }
    void savedLayout();
    void roundTrip();
    void everyFilledBlockLoads();
    void truncatedFile();
    void oversizedFile();
    void blankFile();
    void badNumberChangesNothing();
    void blockOfAnotherSlotRefused_data();
    void blockOfAnotherSlotRefused();
    void specialFilesRefused_data();
    void specialFilesRefused();
    void unreadableFile();
    void failedSaveKeepsOldFile();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // Created with the test object and shared by every test and data row, so files one row leaves
    // behind are seen by the next.
    QTemporaryDir m_dir;
};

void TestConfigFile::savedLayout()
{
    TProgZELTClass db;
    putModule(db, 1, 1, 9);
    putModule(db, 2, 3, 0);
    db.RazmDefault = 1;
    db.SetRazmName(15, "резерв");
    QCOMPARE(ConfigFile::Save(db, 4, path("a.zelt")), ConfigStatus::Ok);

    const QByteArray f = readAll(path("a.zelt"));
    // 2 header bytes + 8 module types + 8 blocks × 230 + 16 unit names × 6 = 10 + 1840 + 96 =
    // 1946.
    QCOMPARE(f.size(), 1946);
    // Byte 0 is the device index given to Save, byte 1 the RazmDefault flag.
    QCOMPARE(int(f[0]), 4);
    QCOMPARE(int(f[1]), 1);
    QCOMPARE(f.mid(2, 8), QByteArray("\x01\x03\0\0\0\0\0\0", 8));
    for (int k = 0; k < 8; ++k) {
        // Block k begins at 10 + 230 × k; its first byte is the module number, 1 and 2 for the
        // filled slots, 0 for the empty ones.
        QCOMPARE(int(f[10 + 230 * k]), k < 2 ? k + 1 : 0);
        QCOMPARE(int(f[10 + 230 * k + 1]), 4); // the device saved from, also for empty slots
    }
    // Past the two leading bytes, block 1 is stored exactly as the database holds it.
    QCOMPARE(f.mid(10 + 2, 228), QByteArray(reinterpret_cast<const char *>(db.Blok[0].data()) + 2, 228));
    // The unit list begins at 1850, and 90 = 15 × 6 is where name 15 begins.
    QCOMPARE(f.mid(1850 + 90, 6), QByteArray("\xF0\xE5\xE7\xE5\xF0\xE2"));
    // The database itself keeps its own device bytes.
    QCOMPARE(db.Blok[0][1], quint8(9));
    // Nothing but the file is left in the folder.
    QCOMPARE(QDir(m_dir.path()).entryList({"a*"}, QDir::Files | QDir::Hidden), QStringList{"a.zelt"});
}

void TestConfigFile::roundTrip()
{
    TProgZELTClass db;
    for (int n = 1; n <= 8; ++n)
        putModule(db, n, 1 + n % 4, 2);
    ItemList defaults(defaultUnitNames());
    for (int i = 0; i < 16; ++i)
        db.SetRazmFromCombo(defaults, i);
    QCOMPARE(ConfigFile::Save(db, 2, path("b.zelt")), ConfigStatus::Ok);

    TProgZELTClass loaded;
    ConfigLoadReport report;
    QCOMPARE(ConfigFile::Load(loaded, path("b.zelt"), &report), ConfigStatus::Ok);
    QCOMPARE(report.fileSize, 1946);
    QVERIFY(report.usualSize());
    QVERIFY(loaded.Blok == db.Blok);
    QVERIFY(loaded.RazmList == db.RazmList);
    QVERIFY(loaded.TipModul == db.TipModul);
    QCOMPARE(loaded.GetPoz(7, 5), "TI-85");
    QCOMPARE(loaded.MaxSkF[47], 805.5f);
    QCOMPARE(loaded.MinSkF[0], -1.f);
    for (int m = 0; m < 8; ++m)
        QCOMPARE(loaded.BlokRead[m], 1);
    // Saving what was loaded gives the same bytes.
    QCOMPARE(ConfigFile::Encode(loaded, 2), readAll(path("b.zelt")));
}

void TestConfigFile::everyFilledBlockLoads()
{
    // A device with modules in slots 1 and 3: block 3 must load although slot 2 is empty.
    TProgZELTClass device;
    putModule(device, 1, 1, 0);
    putModule(device, 3, 4, 0);
    const QByteArray bytes = ConfigFile::Encode(device, 0);

    // The database held an earlier device with a module in every slot.
    TProgZELTClass db;
    for (int n = 1; n <= 8; ++n)
        putModule(db, n, 2, 5);
    for (int m = 0; m < 8; ++m) {
        // ParseBlok fills the numeric arrays from the raw block, leaving earlier-device numbers
        // that the load must clear.
        db.ParseBlok(m);
        db.BlokRead[m] = 1;
    }
    ConfigLoadReport report;
    QCOMPARE(ConfigFile::Decode(db, bytes, &report), ConfigStatus::Ok);
    // Only slots 1 and 3 are marked loaded: slot 2 being empty does not stop the reading of slot
    // 3.
    QCOMPARE(report.blockLoaded, (std::array<bool, 8>{true, false, true, false, false, false, false, false}));
    QCOMPARE(db.BlokRead, (std::array<qint32, 8>{1, 0, 1, 0, 0, 0, 0, 0}));
    QVERIFY(db.Blok[2] == device.Blok[2]);
    // The file is the whole configuration: the slots it leaves empty are empty now, with
    // nothing of the earlier device in the block, its numbers or a later save.
    for (int m : {1, 3, 4, 5, 6, 7}) {
        QVERIFY2(db.Blok[size_t(m)] == decltype(db.Blok)::value_type{}, qPrintable(QString::number(m)));
        // Index m × 6 + 1 is input 2 of slot m, whose max putModule had set to a nonzero value.
        QCOMPARE(db.MaxSkF[size_t(m * 6 + 1)], 0.f);
        QCOMPARE(db.GetBlokNMod(m), quint8(0));
    }
    QCOMPARE(ConfigFile::Encode(db, 0), bytes);
    QCOMPARE(db.GetTipModul(2), 4);
    // Slot 3, input 2: 100 × 3 + 1 = 301, so 301,5 is read as 301.5.
    QCOMPARE(db.MaxSkF[2 * 6 + 1], 301.5f);
    // Writing that configuration back sends block 3 as it came.
    QCOMPARE(BlockWritePayload(db, 2, 0), BlockWritePayload(device, 2, 0));
}

void TestConfigFile::truncatedFile()
{
    TProgZELTClass device;
    putModule(device, 1, 2, 0);
    putModule(device, 2, 2, 0);
    device.RazmDefault = 1;
    const QByteArray whole = ConfigFile::Encode(device, 0);

    // Cut after block 1: the rest reads as zero bytes.
    QVERIFY(writeAll(path("short.zelt"), whole.left(10 + 230)));
    TProgZELTClass db;
    // Filling the unit list makes it visible whether the load zeroes the bytes the file lacks.
    db.RazmList.fill('q');
    ConfigLoadReport report;
    QCOMPARE(ConfigFile::Load(db, path("short.zelt"), &report), ConfigStatus::Ok);
    QCOMPARE(report.fileSize, 240);
    QVERIFY(!report.usualSize());
    QCOMPARE(report.blockLoaded[0], true);
    QCOMPARE(report.blockLoaded[1], false);
    QCOMPARE(db.GetRazmName(0), "");
    // Byte 95 is the last of the 96-byte unit list.
    QCOMPARE(db.GetRazmByte(95), quint8(0));

    // Cut inside block 2: its numbers are gone, so the file is refused as it stands.
    QVERIFY(writeAll(path("cut.zelt"), whole.left(10 + 230 + 100)));
    TProgZELTClass other;
    QString error;
    QCOMPARE(ConfigFile::Load(other, path("cut.zelt"), nullptr, &error), ConfigStatus::BadContent);
    QVERIFY2(error.contains("Модуль 2"), qPrintable(error));
    // The refused file had type 2 in slot 1; the database keeps its own 0.
    QCOMPARE(other.TipModul[0], 0);

    // A file of two bytes still loads: everything else is 0.
    QCOMPARE(ConfigFile::Decode(other, QByteArray("\x03\x01", 2), &report), ConfigStatus::Ok);
    QCOMPARE(other.RazmDefault, 1);
    QCOMPARE(report.fileSize, 2);
}

void TestConfigFile::oversizedFile()
{
    TProgZELTClass device;
    putModule(device, 8, 3, 0);
    QByteArray big = ConfigFile::Encode(device, 0);
    // Five mebibytes lie beyond the 1946-byte layout; the load reads only the layout.
    big.append(QByteArray(5 * 1024 * 1024, '\x7F'));
    QVERIFY(writeAll(path("picture.jpg"), big));

    TProgZELTClass db;
    ConfigLoadReport report;
    QCOMPARE(ConfigFile::Load(db, path("picture.jpg"), &report), ConfigStatus::Ok);
    QCOMPARE(report.fileSize, big.size());
    QVERIFY(!report.usualSize());
    QVERIFY(db.Blok[7] == device.Blok[7]);
    QCOMPARE(db.GetRazmByte(95), quint8(0)); // nothing past the layout is taken
}

void TestConfigFile::blankFile()
{
    // usualSize() accepts this 1849-byte blank as well as the 1946-byte saved file.
    QCOMPARE(ConfigFile::CreateBlank(path("new.zelt")), ConfigStatus::Ok);
    QCOMPARE(readAll(path("new.zelt")), QByteArray(1849, '\0'));

    TProgZELTClass db;
    putModule(db, 4, 1, 0);
    db.RazmDefault = 1;
    db.RazmList.fill('x');
    ConfigLoadReport report;
    QCOMPARE(ConfigFile::Load(db, path("new.zelt"), &report), ConfigStatus::Ok);
    QCOMPARE(report.fileSize, 1849);
    QVERIFY(report.usualSize());
    QCOMPARE(db.RazmDefault, 0);
    for (int m = 0; m < 8; ++m) {
        QCOMPARE(db.TipModul[m], 0);
        QVERIFY(!report.blockLoaded[size_t(m)]);
    }
    // The unit list editor is enabled and shows 16 empty names.
    ItemList defaults(defaultUnitNames());
    ItemList combo({"old"});
    // With RazmDefault 0 the database's own list is shown, and ShowRazmList returns true with the
    // first name selected.
    QVERIFY(db.ShowRazmList(defaults, combo));
    QCOMPARE(combo.items(), QStringList(16, QString()));
    QCOMPARE(combo.currentIndex(), 0);

    // A file of a device without a unit list uses the default names; the editor stays off.
    QByteArray noList = ConfigFile::Blank();
    // Byte 1 = 1 marks a device that uses the default unit names.
    noList[1] = 1;
    QCOMPARE(ConfigFile::Decode(db, noList), ConfigStatus::Ok);
    QVERIFY(!db.ShowRazmList(defaults, combo));
    QCOMPARE(combo.currentIndex(), -1);
    QCOMPARE(db.GetRazmName(0), "град.С");
    QCOMPARE(db.GetRazmName(15), "резерв");
}

void TestConfigFile::badNumberChangesNothing()
{
    TProgZELTClass device;
    putModule(device, 1, 1, 0);
    putModule(device, 2, 1, 0);
    // Module 2 (index 1), input 5 (index 4) gets a setpoint 2 that is not a number, so the whole
    // file must be refused.
    device.SetUst2Text("abc", 1, 4);
    const QByteArray bytes = ConfigFile::Encode(device, 0);

    TProgZELTClass db;
    // The database holds a parsed module in slot 5 that a partly applied load would disturb.
    putModule(db, 5, 2, 0);
    db.ParseBlok(4);
    const auto blocks = db.Blok;
    const auto types = db.TipModul;
    QString error;
    QCOMPARE(ConfigFile::Decode(db, bytes, nullptr, &error), ConfigStatus::BadContent);
    QVERIFY2(error.contains("Модуль 2") && error.contains("вход 5") && error.contains("уставка 2"),
             qPrintable(error));
    QVERIFY(db.Blok == blocks);
    QVERIFY(db.TipModul == types);
    QCOMPARE(db.BlokRead[0], 0);
    // The file's slot 1 would give min -1; 0 shows nothing was taken from it.
    QCOMPARE(db.MinSkF[0], 0.f);
}

void TestConfigFile::blockOfAnotherSlotRefused_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("moduleByte");
    QTest::newRow("slot 1 holds module 2") << 1 << 2;
    QTest::newRow("slot 3 holds module 1") << 3 << 1;
    QTest::newRow("slot 8 holds module 7") << 8 << 7;
    QTest::newRow("no module number at all") << 2 << 9;
}

void TestConfigFile::blockOfAnotherSlotRefused()
{
    QFETCH(int, slot);
    QFETCH(int, moduleByte);
    TProgZELTClass device;
    for (int n = 1; n <= 8; ++n)
        putModule(device, n, 1, 0);
    QByteArray bytes = ConfigFile::Encode(device, 0);
    // Replaces the module-number byte at the start of the chosen slot's block, e.g. slot 3 →
    // ConfigBlocksOffset + 2 × BlokSize.
    bytes[ConfigBlocksOffset + BlokSize * (slot - 1)] = char(moduleByte);

    // What an earlier device left: none of it may change.
    TProgZELTClass db;
    putModule(db, 1, 4, 3);
    putModule(db, 2, 4, 3);
    db.ParseBlok(0);
    db.ParseBlok(1);
    // A full copy taken before decoding, so the arrays can be compared after the refusal.
    const TProgZELTClass before = db;
    QString error;
    QCOMPARE(ConfigFile::Decode(db, bytes, nullptr, &error), ConfigStatus::BadContent);
    QCOMPARE(error, QStringLiteral("Модуль %1: блок параметров содержит номер модуля %2").arg(slot).arg(moduleByte));
    QVERIFY(db.Blok == before.Blok);
    QVERIFY(db.TipModul == before.TipModul);
    QVERIFY(db.MaxSkF == before.MaxSkF);
    QVERIFY(db.Ust1F == before.Ust1F);
}

void TestConfigFile::specialFilesRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("/dev/zero") << "/dev/zero";
    QTest::newRow("folder") << "folder";
    QTest::newRow("link to a FIFO") << "link";
}

void TestConfigFile::specialFilesRefused()
{
    QFETCH(QString, kind);
    QString file = kind;
    if (kind == "fifo" || kind == "link") {
        file = path("pipe.zelt");
        // The FIFO has no writer; Load and Read must refuse it without waiting for data.
        QCOMPARE(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
        if (kind == "link") {
            QVERIFY(QFile::link(file, path("link.zelt")));
            file = path("link.zelt");
        }
    } else if (kind == "folder") {
        // The path of the temporary folder itself.
        file = m_dir.path();
    }
    // Nobody writes to the FIFO: a blocking open or read would never come back.
    TProgZELTClass db;
    putModule(db, 1, 2, 0);
    const auto types = db.TipModul;
    QString error;
    // Refused with a message, and the database's module types stay as they were.
    QCOMPARE(ConfigFile::Load(db, file, nullptr, &error), ConfigStatus::CannotOpen);
    QVERIFY(!error.isEmpty());
    QVERIFY(db.TipModul == types);
    QByteArray bytes;
    qint64 size = -1;
    // The lower-level Read also refuses, with no bytes or size taken.
    QCOMPARE(ConfigFile::Read(file, &bytes, &size), ConfigStatus::CannotOpen);
    // mkfifo fails if the name exists, and the folder is shared by all rows, so the files are
    // removed for the next row.
    QFile::remove(path("link.zelt"));
    QFile::remove(path("pipe.zelt"));
}

void TestConfigFile::unreadableFile()
{
    TProgZELTClass db;
    QString error;
    QCOMPARE(ConfigFile::Load(db, path("missing.zelt"), nullptr, &error), ConfigStatus::CannotOpen);
    QVERIFY(!error.isEmpty());
    QCOMPARE(ConfigFile::Load(db, m_dir.path(), nullptr, &error), ConfigStatus::CannotOpen);
    QCOMPARE(ConfigFile::Save(db, 0, path("no/such/folder/x.zelt"), &error), ConfigStatus::CannotWrite);
    // A failed load or save leaves TipPribor at -1.
    QCOMPARE(db.TipPribor, -1);
}

void TestConfigFile::failedSaveKeepsOldFile()
{
    TProgZELTClass old;
    putModule(old, 1, 1, 0);
    QCOMPARE(ConfigFile::Save(old, 0, path("keep.zelt")), ConfigStatus::Ok);
    const QByteArray before = readAll(path("keep.zelt"));

    // The disk "fills up" after 1000 bytes: the write of the new file fails half-way.
    TProgZELTClass next;
    putModule(next, 2, 4, 0);
    // With RLIMIT_FSIZE lowered, writing past 1000 bytes fails; SIGXFSZ, which by default ends the
    // process, is ignored so the write returns an error instead.
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1000;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const ConfigStatus st = ConfigFile::Save(next, 3, path("keep.zelt"), &error);
    // Limit and handler are restored before any check, since a failing QCOMPARE returns from the
    // function and would leave them in force.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(st, ConfigStatus::CannotWrite);
    QVERIFY(!error.isEmpty());
    // The old file is unchanged, and no other keep* file, hidden ones included, is left in the
    // folder.
    QCOMPARE(readAll(path("keep.zelt")), before);
    QCOMPARE(QDir(m_dir.path()).entryList({"keep*"}, QDir::Files | QDir::Hidden), QStringList{"keep.zelt"});
}

// QtTest's entry point without a GUI application: runs every private slot of the class.
QTEST_GUILESS_MAIN(TestConfigFile)
#include "tst_configfile.moc"
