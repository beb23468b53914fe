// The main window's configuration tools on the scripted line: F10 reads the device first,
// offers "Показать изменения", saves the backup and only then writes; a backup that cannot be
// made stops the write with nothing sent; "Сравнить с устройством" lists the one changed
// field; a backup opened from "Резервные копии..." writes the device back.

#include "WriteRig.h"

#include "BackupsWindow.h"
#include "CompareWindow.h"
#include "ConfigFile.h"
#include "DisplayTexts.h"

#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QTableWidget>
#include <QtTest>

using namespace zelt;
using namespace zelt::test;

namespace {

const std::array<int, 8> kTypes{1, 0, 2, 0, 0, 0, 0, 0};

// The rig with device 1 holding KORA in slot 1 and LUMA in slot 3, its blocks tagged "D..",
// and the database holding the same configuration with setpoint 1 of module 3, input 2 changed.
struct BackupRig : WriteRig {
    QTemporaryDir home;

    BackupRig()
    {
        qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
        device.types = kTypes;
        for (int m = 0; m < 8; ++m)
            if (kTypes[size_t(m)] != 0)
                device.blocks[size_t(m)] = sampleBlock(m + 1, 0, 2, QStringLiteral("D%1-%2"));
        for (int m = 0; m < 8; ++m) {
            db().SetTipModul(kTypes[size_t(m)], m);
            if (kTypes[size_t(m)] != 0)
                db().SetBlok(m, device.blocks[size_t(m)]);
        }
        db().SetUst1Text(QStringLiteral("45"), 2, 1);
        // The device keeps no unit list: the default one is in use, as after opening its file.
        db().RazmDefault = 1;
        for (int i = 0; i < db::RazmCount; ++i)
            db().SetRazmName(i, db::defaultUnitNames().at(i));
    }
    QString backupDir() const { return home.filePath(QStringLiteral("zelt-service/backups")); }
    QStringList backups() const { return QDir(backupDir()).entryList({QStringLiteral("*.zelt")}, QDir::Files); }
    // Index in line.written of the first frame with function code func, or -1.
    int firstOf(int func) const
    {
        for (int i = 0; i < line.written.size(); ++i)
            if (line.written.at(i).size() > 1 && quint8(line.written.at(i).at(1)) == func)
                return i;
        return -1;
    }
};

QStringList rowsOf(QTableWidget *t)
{
    QStringList rows;
    for (int r = 0; r < t->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < t->columnCount(); ++c)
            cells << t->item(r, c)->text();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

class TstWriteBackup : public QObject {
    Q_OBJECT
private slots:
    void menuItems();
    void backupBeforeF10WithChangesShown();
    void declinedWriteSendsNothing();
    void failingBackupStopsTheWrite_data();
    void failingBackupStopsTheWrite();
    void compareWithDeviceShowsTheOneDifference();
    void backupWrittenBackRestoresTheDevice();
};

void TstWriteBackup::menuItems()
{
    BackupRig rig;
    QStringList items;
    for (QAction *a : rig.form->N2->actions())
        items << a->text();
    for (const char *name : {"Сравнить с устройством", "Резервные копии...", "Экспорт...", "Печать..."})
        QVERIFY2(items.contains(QString::fromUtf8(name)), qPrintable(items.join(QLatin1Char(','))));
}

void TstWriteBackup::backupBeforeF10WithChangesShown()
{
    BackupRig rig;
    const QByteArray before = rig.device.blocks[2];
    QStringList shownRows;
    rig.runner.steps.push_back([&](QDialog &d) {
        shownRows = rowsOf(static_cast<configwindows::CompareWindow &>(d).Table);
        return int(QDialog::Rejected);
    });
    rig.msg.answers = {link::MsgAnswer::No, link::MsgAnswer::Yes}; // "Показать изменения", then "Записать"
    // F10 writes no unit list: a list of the database's own is no change the write makes.
    rig.db().RazmDefault = 0;
    rig.db().SetRazmName(5, QStringLiteral("бар"));

    rig.form->OutPortClick();

    // The question names the write and its one change, with the buttons in the program's words.
    const link::Message &q = rig.msg.shown.first();
    QCOMPARE(q.text, QStringLiteral("Конфигурация будет записана в устройство 1.\nИзменится параметров: 1."));
    QCOMPARE(q.noText, QStringLiteral("Показать изменения"));
    QCOMPARE(q.yesText, QStringLiteral("Записать"));
    QCOMPARE(rig.runner.shown, QStringList{QStringLiteral("FormCompare")});
    QCOMPARE(shownRows, QStringList{QStringLiteral("3|2|уставка 1|20,0|45")});

    // The device was read before anything went out, and the backup holds what it had.
    QVERIFY(rig.firstOf(0x44) >= 0);
    QVERIFY(rig.firstOf(0x44) < rig.firstOf(0x45));
    QCOMPARE(rig.line.framesOf(0x45).size(), 2);
    const QStringList files = rig.backups();
    QCOMPARE(files.size(), 1);
    QVERIFY2(files.first().startsWith(QStringLiteral("dev01-")), qPrintable(files.first()));
    db::TProgZELTClass saved;
    QCOMPARE(db::ConfigFile::Load(saved, QDir(rig.backupDir()).filePath(files.first())), db::ConfigStatus::Ok);
    QCOMPARE(saved.GetUst1Text(2, 1), QStringLiteral("20,0"));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(saved.Blok[2].data()) + 2, 228), before.mid(2));
    QCOMPARE(saved.RazmDefault, 1); // the device keeps no unit list
    // And the device now has the new setpoint.
    QCOMPARE(rig.device.blocks[2].mid(2 + 30 + 16, 4), QByteArray("45  "));
}

void TstWriteBackup::declinedWriteSendsNothing()
{
    BackupRig rig;
    rig.msg.answers = {link::MsgAnswer::Cancel};
    rig.form->OutPortClick();
    QVERIFY(rig.line.framesOf(0x45).isEmpty());
    QVERIFY(rig.backups().isEmpty());
}

void TstWriteBackup::failingBackupStopsTheWrite_data()
{
    QTest::addColumn<bool>("blockReadFails");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder cannot be made") << false << QStringLiteral("не удается создать папку");
    QTest::newRow("device block not read") << true << QStringLiteral("конфигурация устройства не считана");
}

void TstWriteBackup::failingBackupStopsTheWrite()
{
    QFETCH(bool, blockReadFails);
    QFETCH(QString, reason);
    BackupRig rig;
    if (blockReadFails) {
        rig.device.silentOn = [](const QByteArray &req) { return quint8(req.at(1)) == 0x44 && quint8(req.at(2)) == 3; };
    } else {
        QFile blocker(rig.home.filePath(QStringLiteral("zelt-service")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    rig.form->OutPortClick();
    QVERIFY(rig.line.framesOf(0x45).isEmpty());
    QVERIFY(rig.line.framesOf(0x0E).isEmpty());
    const QString last = rig.msg.lastText();
    QVERIFY2(last.startsWith(QStringLiteral("Резервная копия не сделана: ")) && last.contains(reason), qPrintable(last));
    QVERIFY(last.endsWith(QStringLiteral("\nЗапись не выполнена")));
}

void TstWriteBackup::compareWithDeviceShowsTheOneDifference()
{
    BackupRig rig;
    QStringList rows;
    QString heading;
    rig.runner.steps.push_back([&](QDialog &d) {
        auto &w = static_cast<configwindows::CompareWindow &>(d);
        rows = rowsOf(w.Table);
        heading = w.Heading->text();
        return int(QDialog::Rejected);
    });
    rig.form->ACompare->trigger();
    QCOMPARE(rows, QStringList{QStringLiteral("3|2|уставка 1|20,0|45")});
    QVERIFY2(heading.contains(QStringLiteral("Различий: 1")), qPrintable(heading));
    QVERIFY(rig.line.framesOf(0x45).isEmpty()); // comparing writes nothing
    QVERIFY(rig.backups().isEmpty());
}

void TstWriteBackup::backupWrittenBackRestoresTheDevice()
{
    BackupRig rig;
    const std::array<QByteArray, 8> original = rig.device.blocks;
    rig.form->OutPortClick(); // changes setpoint 1 of module 3, input 2 (backup first)
    QVERIFY(rig.device.blocks[2] != original[2]);
    QCOMPARE(rig.backups().size(), 1);

    // "Резервные копии...": the newest one is opened like any file ...
    rig.runner.steps.push_back([](QDialog &d) {
        auto &w = static_cast<configwindows::BackupsWindow &>(d);
        if (w.Table->rowCount() != 1)
            return int(QDialog::Rejected);
        w.OpenRow(0);
        return w.result();
    });
    rig.form->BackupsClick();
    QCOMPARE(rig.form->Serv().RegimFile, 1);
    QVERIFY(rig.form->CurFileName.startsWith(rig.backupDir()));
    QCOMPARE(rig.db().GetUst1Text(2, 1), QStringLiteral("20,0"));

    // ... and F10 writes it back: the device has its old blocks again.
    rig.form->OutPortClick();
    for (int m : {0, 2})
        QCOMPARE(rig.device.blocks[size_t(m)].mid(2).toHex(), original[size_t(m)].mid(2).toHex());
    QCOMPARE(rig.backups().size(), 2); // that write was backed up too
}

QTEST_MAIN(TstWriteBackup)
#include "tst_writebackup.moc"
