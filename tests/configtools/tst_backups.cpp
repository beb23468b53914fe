// The backups folder: one place for the program and zelt-cli (from XDG_DATA_HOME), names by
// device number and time, two backups in one second both kept, the 101st removes the
// oldest, and the list reads device, time and module types back.

#include "Backups.h"
#include "ConfigFile.h"
#include "Progzeltclass.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace zelt;

class TstBackups : public QObject {
    Q_OBJECT
private slots:
    void folderFollowsTheUsersDataFolder();
    void namesAndList();
    void hundredAndFirstRemovesTheOldest();
    void unwritableFolderIsReported();
};

void TstBackups::folderFollowsTheUsersDataFolder()
{
    QTemporaryDir home;
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    QCOMPARE(configtools::backupFolder(), home.path() + QStringLiteral("/zelt-service/backups"));
}

void TstBackups::namesAndList()
{
    QTemporaryDir dir;
    const configtools::Backups backups(dir.filePath(QStringLiteral("b")));
    db::TProgZELTClass c;
    c.SetTipModul(1, 0);
    c.SetTipModul(3, 2);
    const QDateTime t(QDate(2026, 12, 13), QTime(10, 15, 2));
    QCOMPARE(configtools::backupFileName(3, t), QStringLiteral("dev03-2026-12-13T10-15-02.zelt"));

    QString first;
    QString second;
    QString why;
    QVERIFY2(backups.Save(c, 2, &first, &why, t), qPrintable(why));
    QVERIFY2(backups.Save(c, 2, &second, &why, t), qPrintable(why)); // the same second
    QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("dev03-2026-12-13T10-15-02.zelt"));
    QVERIFY(first != second);
    QCOMPARE(QFileInfo(first).size(), db::ConfigFileSize);
    // A file that is no backup is neither listed nor removed.
    QFile other(QDir(backups.folder()).filePath(QStringLiteral("notes.zelt")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();

    const QList<configtools::BackupEntry> list = backups.List();
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.first().path, second); // newest first
    QCOMPARE(list.first().device, 3);
    QCOMPARE(list.first().time, t);
    QCOMPARE(list.first().moduleTypes.join(QLatin1Char(' ')), QStringLiteral("KORA нет FENO нет нет нет нет нет"));
}

void TstBackups::hundredAndFirstRemovesTheOldest()
{
    QTemporaryDir dir;
    const configtools::Backups backups(dir.path());
    db::TProgZELTClass c;
    const QDateTime start(QDate(2026, 1, 1), QTime(0, 0, 0));
    QString why;
    QStringList made;
    for (int i = 0; i < configtools::KeepCount; ++i) {
        QString path;
        // Across a day, so that the name's order and the time's order are tested together.
        QVERIFY2(backups.Save(c, i % 31, &path, &why, start.addSecs(i * 1000)), qPrintable(why));
        made << path;
    }
    QCOMPARE(backups.List().size(), configtools::KeepCount);
    QString newest;
    QVERIFY(backups.Save(c, 0, &newest, &why, start.addSecs(configtools::KeepCount * 1000)));
    const QList<configtools::BackupEntry> list = backups.List();
    QCOMPARE(list.size(), configtools::KeepCount);
    QVERIFY(!QFile::exists(made.first()));
    QVERIFY(QFile::exists(made.at(1)));
    QCOMPARE(list.first().path, newest);
    QCOMPARE(list.last().path, made.at(1));
}

void TstBackups::unwritableFolderIsReported()
{
    QTemporaryDir dir;
    // A file where the folder should be.
    QFile blocker(dir.filePath(QStringLiteral("zelt-service")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const configtools::Backups backups(dir.filePath(QStringLiteral("zelt-service/backups")));
    db::TProgZELTClass c;
    QString why;
    QVERIFY(!backups.Save(c, 0, nullptr, &why));
    QVERIFY2(why.contains(QStringLiteral("не удается создать папку")), qPrintable(why));
}

QTEST_GUILESS_MAIN(TstBackups)
#include "tst_backups.moc"
