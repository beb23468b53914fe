// zelt-cli show: a configuration file saved from a database that was filled by reading the
// simulator prints the same configuration as zelt-cli read of that device; blank, missing,
// short, long and broken files.

#include "CliRun.h"
#include "Clock.h"
#include "Comportclass.h"
#include "Obrport.h"
#include "QSerialLine.h"
#include "RecordingMessenger.h"
#include "SimProcess.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using zelt::test::CliRun;
using zelt::test::runCli;
using zelt::test::SimProcess;
namespace db = zelt::db;
namespace zl = zelt::link;

namespace {

// Fills a database the way the program's read does, over the program's own link.
QString readIntoDatabase(const QString &pty, int device, db::TProgZELTClass &zelt)
{
    zl::QSerialLine line;
    zl::RealClock clock;
    zelt::test::RecordingMessenger messenger;
    zl::TComPortClass port(line, clock, messenger);
    port.PortSettings = {QStringLiteral("9600"), QStringLiteral("N"), QStringLiteral("2"), pty};
    if (port.OpenPort() != 0)
        return QStringLiteral("cannot open ") + pty;
    auto request = [&](std::uint8_t func, const QByteArray &payload, QByteArray *reply) {
        zl::ReplyBuffer buffer{};
        const int status = port.Exchange(
            device - 1, func,
            {reinterpret_cast<const std::uint8_t *>(payload.constData()), size_t(payload.size())}, buffer);
        *reply = QByteArray(reinterpret_cast<const char *>(buffer.data()), port.ExpectedReplyLength());
        return status;
    };
    QByteArray reply;
    if (int st = request(0x11, {}, &reply))
        return QStringLiteral("identify: status %1").arg(st);
    zelt.DecodeReply(0x11, reply);
    const int st = request(0x44, db::BlockReadPayload(db::UnitListBlock), &reply);
    if (st == zl::Status::NoUnitList) {
        zelt.RazmDefault = 1;
    } else if (st != 0) {
        return QStringLiteral("unit list: status %1").arg(st);
    } else {
        zelt.SetRazmList(reply);
    }
    db::ItemList razmDef(db::defaultUnitNames());
    db::ItemList razmChange;
    zelt.ShowRazmList(razmDef, razmChange);
    for (int m = 0; m < db::ModuleCount; ++m) {
        if (zelt.GetTipModul(m) == 0)
            continue;
        if (int bst = request(0x44, db::BlockReadPayload(m + 1), &reply))
            return QStringLiteral("block %1: status %2").arg(m + 1).arg(bst);
        zelt.DecodeReply(0x44, reply);
        QString error;
        if (!zelt.ParseBlok(m, &error))
            return error;
    }
    port.ClosePort();
    return {};
}

// A report without what only a live device has.
QJsonObject configurationOf(QJsonObject report)
{
    QJsonArray modules;
    for (const QJsonValue &m : report.value("modules").toArray()) {
        QJsonObject mod = m.toObject();
        QJsonArray inputs;
        for (const QJsonValue &i : mod.value("inputs").toArray()) {
            QJsonObject in = i.toObject();
            for (const char *key : {"value", "stateByte", "state", "indicator"})
                in.remove(QLatin1String(key));
            inputs.append(in);
        }
        mod.insert("inputs", inputs);
        modules.append(mod);
    }
    for (const char *key : {"device", "port", "file", "fileSize", "live"})
        report.remove(QLatin1String(key));
    report.insert("modules", modules);
    return report;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TestCliShow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void savedFileShowsWhatTheDeviceHolds_data();
    void savedFileShowsWhatTheDeviceHolds();
    void blankFile();
    void missingFile();
    void oddSizes_data();
    void oddSizes();
    void blockThatDoesNotParse();
    void controlCharactersAreEscaped();
    void emptySlotShowsNoInputs();

private:
    QString saveDevice(int device);

    SimProcess demo_;
    QTemporaryDir dir_;
};

void TestCliShow::initTestCase()
{
    QVERIFY2(!qEnvironmentVariable("ZELT_CLI").isEmpty(), "ZELT_CLI is not set");
    QVERIFY(dir_.isValid());
    QVERIFY2(demo_.start(SimProcess::demoLine(), {"--no-pace"}), qPrintable(demo_.errorString()));
}

// Reads the device into a database and saves it with the codec; returns the file path.
QString TestCliShow::saveDevice(int device)
{
    db::TProgZELTClass zelt;
    const QString why = readIntoDatabase(demo_.ptyPath(), device, zelt);
    if (!why.isEmpty()) {
        qWarning("%s", qPrintable(why));
        return {};
    }
    const QString path = dir_.filePath(QStringLiteral("device%1.zelt").arg(device));
    if (db::ConfigFile::Save(zelt, device - 1, path) != db::ConfigStatus::Ok)
        return {};
    return path;
}

void TestCliShow::savedFileShowsWhatTheDeviceHolds_data()
{
    QTest::addColumn<int>("device");
    QTest::newRow("own unit list, slots 1-4 and 6") << 1;
    QTest::newRow("no unit list") << 2;
    QTest::newRow("slots 5-8") << 4;
}

void TestCliShow::savedFileShowsWhatTheDeviceHolds()
{
    QFETCH(int, device);
    const QString path = saveDevice(device);
    QVERIFY(!path.isEmpty());
    QCOMPARE(QFileInfo(path).size(), db::ConfigFileSize);

    const CliRun shown = runCli({"show", path, "--json"});
    QVERIFY2(shown.exitCode == 0, qPrintable(shown.err));
    QVERIFY2(shown.err.isEmpty(), qPrintable(shown.err));
    const CliRun read = runCli({"read", "--port", demo_.ptyPath(), "--device", QString::number(device), "--json"});
    QVERIFY2(read.exitCode == 0, qPrintable(read.err));

    const QJsonObject file = shown.json();
    QCOMPARE(file.value("file").toString(), path);
    QCOMPARE(file.value("fileSize").toInteger(), db::ConfigFileSize);
    QCOMPARE(file.value("live").toBool(), false);
    QCOMPARE(configurationOf(file), configurationOf(read.json()));
    QVERIFY(!file.value("modules").toArray().at(device == 4 ? 4 : 0).toObject().value("inputs").toArray().at(0)
                 .toObject().value("tag").toString().isEmpty());

    // The text form holds the same rows as the device's, without the live columns.
    const CliRun text = runCli({"show", path});
    QCOMPARE(text.exitCode, 0);
    QVERIFY(text.out.startsWith(QStringLiteral("Файл конфигурации ") + path + QStringLiteral(" (1946 байт)\n")));
    if (device == 1) {
        QVERIFY2(text.out.contains(QRegularExpression(QStringLiteral(
                     "\n  1 +PT-101 +КПа +0,0\\.\\.100,0 +LH +20,0 +80,0 +шкала линейная, сигнал 20-100 кПа, зона 1\n"))),
                 qPrintable(text.out));
        QVERIFY(text.out.contains(QStringLiteral("\nМодуль 5  отсутствует\n")));
    }
}

void TestCliShow::blankFile()
{
    const QString path = dir_.filePath(QStringLiteral("blank.zelt"));
    QCOMPARE(db::ConfigFile::CreateBlank(path), db::ConfigStatus::Ok);
    const CliRun r = runCli({"show", path, "--json"});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY2(r.err.isEmpty(), qPrintable(r.err)); // 1849 bytes is a size the program writes
    const QJsonObject report = r.json();
    QCOMPARE(report.value("defaultUnits").toBool(), false);
    QCOMPARE(report.value("units").toArray(), QJsonArray::fromStringList(QStringList(16, QString())));
    const QJsonArray modules = report.value("modules").toArray();
    QCOMPARE(modules.size(), 8);
    for (const QJsonValue &m : modules) {
        QCOMPARE(m.toObject().value("typeText").toString(), QStringLiteral("отсутствует"));
        QVERIFY(m.toObject().value("inputs").toArray().isEmpty());
    }
    const CliRun text = runCli({"show", path});
    QCOMPARE(text.exitCode, 0);
    QCOMPARE(text.out.count(QStringLiteral("отсутствует")), 8);
}

void TestCliShow::missingFile()
{
    // A FIFO nobody writes to and /dev/zero are no files to show: never wait, never "blank".
    const QString fifo = dir_.filePath(QStringLiteral("pipe.zelt"));
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString &path : {dir_.filePath(QStringLiteral("no-such.zelt")), dir_.path(), fifo,
                                QStringLiteral("/dev/zero")}) {
        const CliRun r = runCli({"show", path});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.contains(QStringLiteral("Файл не удается открыть")), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
    }
}

void TestCliShow::oddSizes_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<bool>>("loaded");
    // Cut after block 2: blocks 3 and 6 read as empty, the unit list as blanks.
    QTest::newRow("short") << 470 << QList<bool>{true, true, false, false, false, false, false, false};
    // Trailing bytes past the layout are not read.
    QTest::newRow("long") << 2100 << QList<bool>{true, true, true, true, false, true, false, false};
}

void TestCliShow::oddSizes()
{
    QFETCH(int, size);
    QFETCH(QList<bool>, loaded);
    const QString saved = saveDevice(1);
    QVERIFY(!saved.isEmpty());
    QFile f(saved);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll().left(size);
    bytes.append(QByteArray(size - bytes.size(), '\x55'));
    const QString path = dir_.filePath(QStringLiteral("odd%1.zelt").arg(size));
    QVERIFY(writeFile(path, bytes));

    const CliRun r = runCli({"show", path, "--json"});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("%1 байт").arg(size)), qPrintable(r.err));
    const QJsonArray modules = r.json().value("modules").toArray();
    for (int m = 0; m < 8; ++m)
        QVERIFY2(modules.at(m).toObject().value("blockLoaded").toBool() == loaded.at(m), qPrintable(QString::number(m)));
    QCOMPARE(modules.at(2).toObject().value("type").toInt(), 3); // the module types are in the first bytes
}

void TestCliShow::blockThatDoesNotParse()
{
    // A file cut inside block 3 leaves a number field of zero bytes: that block is named,
    // the blocks before it are shown, and the exit status says that not all is well.
    const QString saved = saveDevice(1);
    QVERIFY(!saved.isEmpty());
    QFile f(saved);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString path = dir_.filePath(QStringLiteral("cut.zelt"));
    QVERIFY(writeFile(path, f.readAll().left(600)));

    const CliRun r = runCli({"show", path, "--json"});
    QCOMPARE(r.exitCode, 1);
    QVERIFY2(r.err.contains(QStringLiteral("Модуль 3, вход 5")), qPrintable(r.err));
    const QJsonArray modules = r.json().value("modules").toArray();
    QCOMPARE(modules.at(1).toObject().value("inputs").toArray().at(0).toObject().value("tag").toString(),
             QStringLiteral("FT-201"));
    QVERIFY(modules.at(2).toObject().value("error").toString().contains(QStringLiteral("Модуль 3, вход 5")));
    QVERIFY(!modules.at(1).toObject().contains("error"));
}

// A slot without a module (type 0) whose block still holds bytes (a module taken out of the
// device) shows no inputs, whatever those bytes are.
void TestCliShow::emptySlotShowsNoInputs()
{
    const QString saved = saveDevice(1);
    QVERIFY(!saved.isEmpty());
    QFile f(saved);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    QCOMPARE(int(bytes.at(2 + 4)), 0); // slot 5 is empty on device 1
    QByteArray stale = bytes.mid(10 + 230, 230); // block 2, as if it stood in slot 5
    stale[0] = 5;
    bytes.replace(10 + 4 * 230, 230, stale);
    const QString path = dir_.filePath(QStringLiteral("stale.zelt"));
    QVERIFY(writeFile(path, bytes));

    const CliRun r = runCli({"show", path, "--json"});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    const QJsonObject slot5 = r.json().value("modules").toArray().at(4).toObject();
    QCOMPARE(slot5.value("blockLoaded").toBool(), false);
    QVERIFY(slot5.value("inputs").toArray().isEmpty());
    const CliRun text = runCli({"show", path});
    QCOMPARE(text.exitCode, 0);
    QCOMPARE(text.out.count(QStringLiteral("FT-201")), 1); // block 2's tag, not again for slot 5
}

// A tag that holds terminal control sequences (retitle, clear screen) is printed escaped;
// JSON carries it unchanged (JSON escapes it itself).
void TestCliShow::controlCharactersAreEscaped()
{
    const QString saved = saveDevice(1);
    QVERIFY(!saved.isEmpty());
    QFile f(saved);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray bytes = f.readAll();
    const qsizetype at = bytes.indexOf("FT-201");
    QVERIFY(at > 0);
    const QByteArray tag("\x1b]0;X\x07\x1b[2J", 11);
    bytes.replace(at, 8, tag.left(8));
    const QString path = dir_.filePath(QStringLiteral("escapes.zelt"));
    QVERIFY(writeFile(path, bytes));

    CliRun r = runCli({"show", path});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY(!r.outBytes.contains('\x1b'));
    QVERIFY(!r.outBytes.contains('\x07'));
    QVERIFY2(r.out.contains(QStringLiteral("\\x1b]0;X\\x07\\x1b[")), qPrintable(r.out));

    r = runCli({"show", path, "--json"});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(r.json().value("modules").toArray().at(1).toObject().value("inputs").toArray().at(0).toObject()
                 .value("tag").toString(),
             QString::fromLatin1(tag.left(8)));
}

QTEST_GUILESS_MAIN(TestCliShow)
#include "tst_cli_show.moc"
