// The configuration file commands of the main window: creating, saving and opening, with
// their dialogs, the extension rule, the overwrite questions and files of every odd shape.

#include "WriteRig.h"

#include "ConfigFile.h"

#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <sys/stat.h>
#include <QPushButton>
#include <QtTest>

using namespace zelt;
using namespace zelt::test;

namespace {

// Drives the main window's create, save and open commands for configuration files through a
// WriteRig. The rig's file dialog hands out the names queued in rig.files.names and records each
// call in rig.files.calls. Its message boxes are recorded in rig.msg.shown and answered from
// rig.msg.answers. Each test queues names and answers, clicks one command, then checks the dialog
// calls, the messages, the bytes on disk and what the database and the form hold afterwards.
// configBytes builds the layout by hand: byte 0 the device, byte 1 the unit list flag, bytes 2 to
// 9 the module types, eight 230-byte blocks from byte 10 and 96 bytes of unit names at
// db::ConfigRazmOffset.
const QString Filter = QStringLiteral("Файлы типа .zelt (*.zelt);;Все файлы (*)");
const QString ExistsReplace = QStringLiteral("Файл с таким именем существует.\nЗаменить?");
const QString ExistsRecreate = QStringLiteral("Файл с таким именем существует.\nСоздать его заново?");

// Returns an empty array when the file cannot be opened, so a missing file compares like an empty
// one.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// On failure the QVERIFY and QCOMPARE macros only return from this void helper; the test is marked
// failed, but its caller carries on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A saved configuration: modules of the given types, their blocks, the given unit list flag.
QByteArray configBytes(const std::array<int, 8> &types, int razmDefault = 0)
{
    // Starts from all zeros, so byte 0, the device index, stays 0 and every slot of type 0 keeps
    // an all-zero block.
    QByteArray b(db::ConfigFileSize, '\0');
    b[1] = char(razmDefault);
    for (int m = 0; m < 8; ++m) {
        // Slot m's type goes to byte 2 + m; a nonzero type also gets moduleBlock(m + 1, 0) at 10 +
        // 230 * m, e.g. slot 3 (m = 2) at bytes 470 to 699.
        b[2 + m] = char(types[size_t(m)]);
        if (types[size_t(m)] != 0)
            b.replace(10 + 230 * m, 230, moduleBlock(m + 1, 0));
    }
    // Two space-separated names, padded with spaces to the 96 bytes of the unit list.
    const QByteArray units = QByteArray("ед1   ед2   ").leftJustified(96, ' ');
    b.replace(db::ConfigRazmOffset, 96, units);
    return b;
}

} // namespace

// Every test builds its own WriteRig, so no dialog queue, answer or file carries over from one
// test to the next.
class TstConfigFiles : public QObject {
    Q_OBJECT
private slots:
    void saveAppliesExtensionRule_data();
    void saveAppliesExtensionRule();
    void saveAsksBeforeReplacing();
    void saveThatCannotWrite();
    void createBlankFile();
    void createAsksBeforeRecreating();
    void createRefusesOtherExtensionAndCancel();
    void openBlankFile();
    void openFileWithGapAndDefaultUnits();
    void openOddFiles_data();
    void openOddFiles();
    void openAfterDeviceRead();
    void openMissingFile();
    void openReplacesTheWholeConfiguration();
    void openRefusesBlockOfAnotherSlot();
    void openRefusesSpecialFiles_data();
    void openRefusesSpecialFiles();
};

// Rows give the name typed in the dialog, the path expected on disk (empty when the name is
// refused) and the extension CurFileExt must hold afterwards.
void TstConfigFiles::saveAppliesExtensionRule_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("savedAs"); // empty: refused
    QTest::addColumn<QString>("ext");
    QTest::newRow("no extension") << "dev5" << "dev5.zelt" << "";
    QTest::newRow(".zelt") << "dev5.zelt" << "dev5.zelt" << ".zelt";
    // The dot in the folder name does not count: the extension is taken from the file name only,
    // so .zelt is appended.
    QTest::newRow("dot in the folder only") << "d.d/dev5" << "d.d/dev5.zelt" << "";
    QTest::newRow(".txt") << "dev5.txt" << "" << ".txt";
    // The match is case sensitive: .ZELT is refused just like .txt.
    QTest::newRow("upper case") << "dev5.ZELT" << "" << ".ZELT";
}

void TstConfigFiles::saveAppliesExtensionRule()
{
    QFETCH(QString, chosen);
    QFETCH(QString, savedAs);
    QFETCH(QString, ext);
    WriteRig rig;
    // The folder for the "dot in the folder only" row must exist, or the save would fail for
    // another reason.
    QVERIFY(QDir(rig.dir.path()).mkpath(QStringLiteral("d.d")));
    // Modules in slots 1 and 3 give the checks at the end two filled blocks to look at; slot 2
    // lies empty between them.
    rig.setConfiguration({1, 0, 3, 0, 0, 0, 0, 0});
    // The selected device index that save writes into byte 0 and into byte 1 of each filled block.
    rig.form->Serv().NUstr = 6;
    // Becomes the first dialog's preset name, checked below.
    rig.form->CurFileName = QStringLiteral("prev");
    rig.files.names = {rig.path(chosen)}; // a refused name: the dialog comes back and is cancelled

    rig.form->SaveFileClick();
    QCOMPARE(rig.files.calls.first().save, true);
    QCOMPARE(rig.files.calls.first().preset, QStringLiteral("prev"));
    QCOMPARE(rig.files.calls.first().filter, Filter);
    // The extension is recorded even when the name is then refused.
    QCOMPARE(rig.form->CurFileExt, ext);
    if (savedAs.isEmpty()) {
        // A refused name reopens the dialog with that name as its preset. The second call finds no
        // queued name and cancels, so exactly one message is shown and nothing is written.
        QCOMPARE(rig.files.calls.size(), 2);
        QCOMPARE(rig.files.calls.at(1).preset, rig.path(chosen));
        QCOMPARE(rig.msg.shown.size(), 1);
        QCOMPARE(rig.msg.shown.first().text, QStringLiteral("Неверно задано имя файла"));
        QCOMPARE(rig.msg.shown.first().caption, QStringLiteral("Cохранение данных в файл"));
        QVERIFY(!QFile::exists(rig.path(chosen)));
        return;
    }
    QCOMPARE(rig.files.calls.size(), 1);
    QVERIFY(rig.msg.shown.isEmpty());
    QCOMPARE(rig.form->CurFileName, rig.path(savedAs));
    // Always the whole layout; file byte 0 and byte 1 of each block are the selected device.
    const QByteArray saved = readAll(rig.path(savedAs));
    // 1946 = 10 header bytes + 8 blocks of 230 + 96 bytes of unit names, even though only two
    // modules are set.
    QCOMPARE(saved.size(), 1946);
    QCOMPARE(saved, db::ConfigFile::Encode(rig.db(), 6));
    QCOMPARE(int(saved.at(0)), 6);
    // 10 + 1 is byte 1 of slot 1's block; 10 + 230 * 2 + 1 = 471 is byte 1 of slot 3's block.
    QCOMPARE(int(saved.at(10 + 1)), 6);
    QCOMPARE(int(saved.at(10 + 230 * 2 + 1)), 6);
}

void TstConfigFiles::saveAsksBeforeReplacing()
{
    WriteRig rig;
    rig.setConfiguration({2, 0, 0, 0, 0, 0, 0, 0});
    const QString file = rig.path(QStringLiteral("old.zelt"));
    writeFile(file, "old");
    // Two names and two answers: No reopens the dialog, and the second pass gets Yes.
    rig.files.names = {file, file};
    rig.msg.answers = {link::MsgAnswer::No, link::MsgAnswer::Yes};

    rig.form->SaveFileClick();
    // No brings the dialog back; Yes replaces the file.
    QCOMPARE(rig.files.calls.size(), 2);
    QCOMPARE(rig.msg.texts(), (QStringList{ExistsReplace, ExistsReplace}));
    QCOMPARE(rig.msg.shown.first().caption, QStringLiteral("Сохранение файла"));
    QCOMPARE(rig.msg.shown.first().buttons, link::MsgButtons::YesNo);
    // The three-byte file has been replaced by the full 1946-byte layout.
    QCOMPARE(readAll(file).size(), 1946);

    // No, then cancel: the old file stays as it was.
    writeFile(file, "old");
    rig.msg.shown.clear();
    rig.files.names = {file};
    // After No the dialog reopens, finds no name left and cancels.
    rig.msg.answers = {link::MsgAnswer::No};
    rig.form->SaveFileClick();
    QCOMPARE(readAll(file), QByteArray("old"));
}

void TstConfigFiles::saveThatCannotWrite()
{
    WriteRig rig;
    // A plain file used as a folder makes creating the file below it fail.
    const QString notAFolder = rig.path(QStringLiteral("plain"));
    writeFile(notAFolder, "x");
    rig.files.names = {notAFolder + QStringLiteral("/dev.zelt")};
    rig.form->SaveFileClick();
    QCOMPARE(rig.msg.texts(), QStringList{QStringLiteral("Файл  не удается создать")});
    QCOMPARE(rig.msg.shown.first().caption, QStringLiteral("Создание файла"));
    QCOMPARE(rig.msg.shown.first().icon, link::MsgIcon::Warning);
}

void TstConfigFiles::createBlankFile()
{
    WriteRig rig;
    rig.setConfiguration({1, 0, 0, 0, 0, 0, 0, 0});
    // File mode and a visible file label are set beforehand, to show that creating resets the
    // label but not the mode.
    rig.form->Serv().RegimFile = 1;
    rig.form->LabelFile->setText(QStringLiteral("Режим работы с файлом x.zelt"));
    rig.form->LabelFile->show();
    rig.files.names = {rig.path(QStringLiteral("new"))};

    rig.form->CreatFileClick();
    const auto &call = rig.files.calls.first();
    // Creation asks through an open-style dialog (save is false) with a fixed preset, not with
    // CurFileName.
    QCOMPARE(call.save, false);
    QCOMPARE(call.title, QStringLiteral("Создание файла конфигурации"));
    QCOMPARE(call.preset, QStringLiteral("11111111"));
    QCOMPARE(call.filter, Filter);
    // The name typed without an extension gets .zelt appended.
    const QString made = rig.path(QStringLiteral("new.zelt"));
    // A created file is 1849 zero bytes, not the 1946-byte layout that save writes.
    QCOMPARE(readAll(made), QByteArray(1849, '\0'));
    QCOMPARE(rig.msg.texts(), QStringList{QStringLiteral("Создан файл конфигурации ") + made});
    QCOMPARE(rig.msg.shown.first().caption, QStringLiteral("Подтверждение"));
    QCOMPARE(rig.msg.shown.first().icon, link::MsgIcon::Information);
    // Only the prefix of the label text is left, and the label is hidden.
    QCOMPARE(rig.form->LabelFile->text(), QStringLiteral("Режим работы с файлом "));
    QVERIFY(rig.form->LabelFile->isHidden());
    // Creating loads nothing and leaves file mode as it was.
    QCOMPARE(rig.db().GetTipModul(0), 1);
    QCOMPARE(rig.form->Serv().RegimFile, 1);
}

void TstConfigFiles::createAsksBeforeRecreating()
{
    WriteRig rig;
    const QString file = rig.path(QStringLiteral("kept.zelt"));
    // Existing content that must survive the No answer byte for byte.
    writeFile(file, "keep me");
    rig.form->LabelFile->setText(QStringLiteral("as before"));
    rig.form->LabelFile->show();
    rig.files.names = {file};
    rig.msg.answers = {link::MsgAnswer::No};

    rig.form->CreatFileClick();
    QCOMPARE(rig.msg.texts(), QStringList{ExistsRecreate});
    QCOMPARE(rig.msg.shown.first().caption, QStringLiteral("Создание файла"));
    QCOMPARE(readAll(file), QByteArray("keep me"));
    QCOMPARE(rig.form->LabelFile->text(), QStringLiteral("as before"));
    QVERIFY(!rig.form->LabelFile->isHidden());
    // After No the command ends; unlike save, the dialog is not reopened.
    QCOMPARE(rig.files.calls.size(), 1);

    rig.msg.shown.clear();
    rig.files.names = {file};
    rig.msg.answers = {link::MsgAnswer::Yes};
    rig.form->CreatFileClick();
    // With Yes the old content is replaced by the blank 1849-byte file.
    QCOMPARE(readAll(file), QByteArray(1849, '\0'));
}

void TstConfigFiles::createRefusesOtherExtensionAndCancel()
{
    WriteRig rig;
    rig.form->LabelFile->show();
    // a.Zelt is refused like any extension other than .zelt in exact case.
    rig.files.names = {rig.path(QStringLiteral("a.Zelt"))}; // refused, then cancelled
    rig.form->CreatFileClick();
    QCOMPARE(rig.msg.texts(), QStringList{QStringLiteral("Неверно задано имя файла")});
    QCOMPARE(rig.msg.shown.first().caption, QStringLiteral("задание имени файла"));
    QCOMPARE(rig.files.calls.size(), 2);
    // The reopened dialog gets the fixed preset again, not the refused name as save does.
    QCOMPARE(rig.files.calls.at(1).preset, QStringLiteral("11111111"));
    QVERIFY(!QFile::exists(rig.path(QStringLiteral("a.Zelt"))));
    // The label is hidden even though nothing was created.
    QVERIFY(rig.form->LabelFile->isHidden());
}

void TstConfigFiles::openBlankFile()
{
    WriteRig rig;
    // A prior configuration and unit list flag that opening the blank file must clear.
    rig.setConfiguration({1, 2, 0, 0, 0, 0, 0, 0});
    rig.db().RazmDefault = 1;
    const QString file = rig.path(QStringLiteral("blank.zelt"));
    // The same blank content that creation writes; it opens without any message.
    writeFile(file, QByteArray(1849, '\0'));
    rig.form->CurFileName = QStringLiteral("preset.zelt");
    rig.files.names = {file};

    rig.form->OpenFileClick();
    QCOMPARE(rig.files.calls.first().title, QStringLiteral("Открытие файла конфигурации"));
    QCOMPARE(rig.files.calls.first().preset, QStringLiteral("preset.zelt"));
    QCOMPARE(rig.files.calls.first().filter, Filter);
    QVERIFY(rig.msg.shown.isEmpty());
    for (int m = 0; m < 8; ++m) {
        QCOMPARE(rig.db().GetTipModul(m), 0);
        QCOMPARE(rig.form->findChild<QLabel *>(QStringLiteral("TipMod%1").arg(m + 1))->text(),
                 QStringLiteral("отсутствует"));
    }
    // The zero flag byte sets RazmDefault back to 0, which enables the unit editor checked below.
    QCOMPARE(rig.db().RazmDefault, 0);
    QVERIFY(rig.form->GBoxRazm->isEnabled());
    QVERIFY(rig.form->ButRazm->isEnabled());
    QVERIFY(rig.form->ButDefault->isEnabled());
    QVERIFY(rig.form->CBoxRazmChange->isEnabled());
    // Sixteen entries; entry 5 is empty because the unit list bytes are zero.
    QCOMPARE(rig.form->CBoxRazmChange->count(), 16);
    QCOMPARE(rig.form->CBoxRazmChange->currentIndex(), 0);
    QCOMPARE(rig.form->CBoxRazmChange->itemText(5), QString());
    // A successful open switches to file mode, keeps the path as CurFileName and shows it in the
    // label.
    QCOMPARE(rig.form->Serv().RegimFile, 1);
    QCOMPARE(rig.form->CurFileName, file);
    QCOMPARE(rig.form->LabelFile->text(), QStringLiteral("Режим работы с файлом ") + file);
    QVERIFY(!rig.form->LabelFile->isHidden());
}

void TstConfigFiles::openFileWithGapAndDefaultUnits()
{
    WriteRig rig;
    const QString file = rig.path(QStringLiteral("gap.cfg")); // any extension opens
    // Slot 2 is empty between slots 1 and 3, and flag byte 1 is set to 1.
    writeFile(file, configBytes({1, 0, 3, 0, 0, 0, 0, 0}, 1));
    rig.files.names = {file};

    rig.form->OpenFileClick();
    QVERIFY(rig.msg.shown.isEmpty());
    // Both blocks are loaded, the one after the empty slot too.
    QCOMPARE(rig.db().GetPoz(0, 0), QStringLiteral("T1-1"));
    // GetPoz(2, 5) is the sixth position of slot 3, whose block comes after the empty slot.
    QCOMPARE(rig.db().GetPoz(2, 5), QStringLiteral("T3-6"));
    // BlokRead marks each loaded block, slot 3's as well as slot 1's.
    QCOMPARE(rig.db().BlokRead[0], 1);
    QCOMPARE(rig.db().BlokRead[2], 1);
    const auto label = [&](const QString &name) { return rig.form->findChild<QLabel *>(name)->text(); };
    QVERIFY(label(QStringLiteral("TipMod1")).startsWith(QStringLiteral("Тип 1")));
    QCOMPARE(label(QStringLiteral("TipMod2")), QStringLiteral("отсутствует"));
    QVERIFY(label(QStringLiteral("TipMod3")).startsWith(QStringLiteral("Тип 3")));
    QCOMPARE(label(QStringLiteral("KV2M3")), QStringLiteral("T3-2"));
    // The device keeps no unit list: the default names stand in and the editor stays off.
    const QString unit2 = rig.form->CBoxRazmDef->itemText(2);
    QCOMPARE(label(QStringLiteral("RV1M1")), unit2);
    // The stored name is the first word of the entry's first six characters.
    QCOMPARE(rig.db().GetRazmName(2), unit2.left(6).section(u' ', 0, 0));
    QVERIFY(!rig.form->GBoxRazm->isEnabled());
    QVERIFY(!rig.form->ButRazm->isEnabled());
    // -1: the disabled unit combo box has no current entry.
    QCOMPARE(rig.form->CBoxRazmChange->currentIndex(), -1);
    QCOMPARE(rig.form->Serv().RegimFile, 1);
}

void TstConfigFiles::openOddFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Rows are cut or padded copies of a valid three-module layout, plus files of other kinds.
    const QByteArray three = configBytes({1, 2, 3, 0, 0, 0, 0, 0});
    // 700 bytes: the header and three whole blocks, with no later blocks and no unit list.
    QTest::newRow("cut after block 3") << three.left(10 + 230 * 3);
    // 280 bytes, ending 40 bytes into slot 2's block.
    QTest::newRow("cut inside block 2") << three.left(10 + 230 + 40);
    QByteArray large = three;
    large.append(QByteArray(5 * 1024 * 1024, 'x'));
    // The valid layout with 5 MB behind it is refused too, so the size is checked whole, not by
    // its first part.
    QTest::newRow("configuration with 5 MB behind it") << large;
    QByteArray picture("\xFF\xD8\xFF\xE0", 4);
    picture.append(QByteArray(5 * 1024 * 1024, '\xFF'));
    QTest::newRow("5 MB picture") << picture;
    QTest::newRow("text file") << QByteArray("port=ttyUSB0\nbaud=9600\n");
    // Size 0, reported as 0 bytes in the message.
    QTest::newRow("empty file") << QByteArray();
}

void TstConfigFiles::openOddFiles()
{
    // A file of another size is no configuration: one sentence, nothing applied.
    QFETCH(QByteArray, bytes);
    WriteRig rig;
    rig.setConfiguration({4, 0, 0, 0, 0, 0, 0, 0}); // what the database held before
    // A copy of the blocks, compared whole after the refused open.
    const auto before = rig.db().Blok;
    const QString file = rig.path(QStringLiteral("odd.zelt"));
    writeFile(file, bytes);
    rig.files.names = {file};

    rig.form->OpenFileClick();
    // The message names the file without its folder and gives the actual size, e.g. 700 for the
    // first row.
    QCOMPARE(rig.msg.texts(),
             QStringList{QStringLiteral("Файл odd.zelt не является файлом конфигурации ZELT-3: размер %1 байт, ожидается 1946")
                             .arg(bytes.size())});
    QCOMPARE(rig.msg.shown.first().icon, link::MsgIcon::Warning);
    QVERIFY(rig.db().Blok == before);
    QCOMPARE(rig.db().GetTipModul(0), 4);
    // File mode stays off and the label stays hidden.
    QCOMPARE(rig.form->Serv().RegimFile, 0);
    QVERIFY(rig.form->LabelFile->isHidden());
}

void TstConfigFiles::openAfterDeviceRead()
{
    // Device 8 read with live values; then a file saved from device 3 is opened: the panels
    // show the file only, the status bar no longer says device 8 was read, and the export
    // names device 3. Slot 2 has no module although its block holds bytes.
    WriteRig rig;
    // Device 8 is chosen through combo index 7 and read, so live values fill the panels before the
    // file is opened.
    rig.device.number = 8;
    rig.device.types = {1, 0, 0, 0, 0, 0, 0, 0};
    rig.form->CBoxUstr->setCurrentIndex(7);
    rig.form->CBoxUstrClick();
    rig.form->InPortClick();
    // On failure, prints the message texts joined by | so the cause is visible.
    QVERIFY2(rig.msg.shown.isEmpty(), qPrintable(rig.msg.texts().join(u'|')));
    const auto label = [&](const QString &name) { return rig.form->findChild<QLabel *>(name)->text(); };
    QVERIFY(!label(QStringLiteral("NV1M1")).isEmpty());
    QVERIFY(rig.form->StatusText().contains(QStringLiteral("прочитано в")));

    QByteArray bytes = configBytes({2, 0, 0, 0, 0, 0, 0, 0});
    // Byte 0 holds the device index, so 2 means device 3.
    bytes[0] = 2;                                       // saved from device 3
    // moduleBlock(2, 2) gives slot 2 a full block, although byte 3, slot 2's type, stays 0.
    bytes.replace(10 + 230, 230, moduleBlock(2, 2));    // a stale block in the empty slot 2
    const QString file = rig.path(QStringLiteral("dev3.zelt"));
    writeFile(file, bytes);
    rig.files.names = {file};
    rig.form->OpenFileClick();
    QVERIFY2(rig.msg.shown.isEmpty(), qPrintable(rig.msg.texts().join(u'|')));
    // All six of slot 1's V, NV and AV labels and slot 2's KV labels are empty after the open.
    for (int j = 1; j <= 6; ++j) {
        QCOMPARE(label(QStringLiteral("V%1M1").arg(j)), QString());
        QCOMPARE(label(QStringLiteral("NV%1M1").arg(j)), QString());
        QCOMPARE(label(QStringLiteral("AV%1M1").arg(j)), QString());
        QCOMPARE(label(QStringLiteral("KV%1M2").arg(j)), QString());
    }
    QCOMPARE(label(QStringLiteral("KV1M1")), QStringLiteral("T1-1"));
    QVERIFY(!rig.form->StatusText().contains(QStringLiteral("прочитано в")));
    QVERIFY(rig.form->StatusText().contains(QStringLiteral("данные из файла")));
    // The stale block of the empty slot is not loaded into the database.
    QCOMPARE(rig.db().GetPoz(1, 0), QString());

    const QString json = rig.path(QStringLiteral("out.json"));
    rig.files.names = {json};
    rig.form->ExportClick();
    const QJsonObject root = QJsonDocument::fromJson(readAll(json)).object();
    // The export takes index 2 from byte 0 and reports device 3.
    QCOMPARE(root.value(QStringLiteral("device")).toInt(), 3);
    // Only slot 1 is exported; the stale block in slot 2 is left out.
    QCOMPARE(root.value(QStringLiteral("modules")).toArray().size(), 1);
}

void TstConfigFiles::openMissingFile()
{
    WriteRig rig;
    const QString file = rig.path(QStringLiteral("none.zelt"));
    rig.files.names = {file};
    // The queued path does not exist, so the open fails after the dialog has closed.
    rig.form->OpenFileClick();
    QCOMPARE(rig.msg.texts(), QStringList{QStringLiteral("Файл не удается открыть")});
    QCOMPARE(rig.msg.shown.first().caption, QStringLiteral("Открытие файла"));
    // CurFileName already holds the chosen path even though the open failed.
    QCOMPARE(rig.form->CurFileName, file);
    QCOMPARE(rig.form->Serv().RegimFile, 0);
    // Cancelling the dialog changes nothing at all.
    rig.msg.shown.clear();
    // No name is queued now, so the dialog cancels.
    rig.form->OpenFileClick();
    QVERIFY(rig.msg.shown.isEmpty());
    QCOMPARE(rig.form->CurFileName, file);
}

void TstConfigFiles::openReplacesTheWholeConfiguration()
{
    // An earlier device with modules 1 and 2; the file lists module 2 without its block.
    WriteRig rig;
    rig.setConfiguration({1, 2, 0, 0, 0, 0, 0, 0});
    QByteArray bytes = configBytes({1, 2, 0, 0, 0, 0, 0, 0});
    // Zeroes slot 2's block while byte 3 still lists type 2, so the header and the block disagree.
    bytes.replace(10 + 230, 230, QByteArray(230, '\0'));
    const QString file = rig.path(QStringLiteral("one-block.zelt"));
    writeFile(file, bytes);
    rig.files.names = {file};
    rig.form->OpenFileClick();
    QVERIFY(rig.msg.shown.isEmpty());
    // Slot 2's block number is 0 after the open: the file's empty block replaced the earlier one.
    QCOMPARE(rig.db().GetBlokNMod(1), quint8(0));
    QCOMPARE(rig.db().GetPoz(1, 0), QString());
    QCOMPARE(rig.form->findChild<QLabel *>(QStringLiteral("KV1M2"))->text(), QString());

    // F10 to a device with the same modules: the block the file lacks is not made up from
    // the earlier device's.
    rig.device.types = {1, 2, 0, 0, 0, 0, 0, 0};
    rig.form->OutPortClick();
    // No block frame goes out, because module 2 has no block.
    QVERIFY(rig.line.framesOf(0x45).isEmpty());
    QCOMPARE(rig.msg.texts(),
             QStringList{QStringLiteral("Модуль 2: блок параметров не загружен\nКонфигурация не передана")});

    // Saving writes what the file held, not the earlier device's block 2.
    const QString saved = rig.path(QStringLiteral("saved.zelt"));
    rig.files.names = {saved};
    rig.form->SaveFileClick();
    // Bytes 240 to 469 are slot 2's block, still all zeros.
    QCOMPARE(readAll(saved).mid(10 + 230, 230), QByteArray(230, '\0'));
}

void TstConfigFiles::openRefusesBlockOfAnotherSlot()
{
    WriteRig rig;
    rig.setConfiguration({4, 0, 0, 0, 0, 0, 0, 0});
    const auto before = rig.db().Blok;
    QByteArray bytes = configBytes({1, 1, 0, 0, 0, 0, 0, 0});
    // Byte 10 is byte 0 of slot 1's block, which holds the module number; 2 does not match slot 1.
    bytes[10] = 2; // slot 1's block says module 2
    const QString file = rig.path(QStringLiteral("swapped.zelt"));
    writeFile(file, bytes);
    rig.files.names = {file};

    rig.form->OpenFileClick();
    // The whole file is refused, naming the slot and the number found, before anything is applied.
    QCOMPARE(rig.msg.texts(), QStringList{QStringLiteral("Файл swapped.zelt не является файлом конфигурации ZELT-3: "
                                                         "Модуль 1: блок параметров содержит номер модуля 2")});
    QCOMPARE(rig.msg.shown.first().icon, link::MsgIcon::Warning);
    QVERIFY(rig.db().Blok == before);
    QCOMPARE(rig.db().GetTipModul(0), 4);
    QCOMPARE(rig.form->Serv().RegimFile, 0);
    QVERIFY(rig.form->LabelFile->isHidden());
}

void TstConfigFiles::openRefusesSpecialFiles_data()
{
    QTest::addColumn<QString>("kind");
    // A named pipe with no writer, and a device file whose reads never end.
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("/dev/zero") << "/dev/zero";
}

void TstConfigFiles::openRefusesSpecialFiles()
{
    QFETCH(QString, kind);
    WriteRig rig;
    rig.setConfiguration({4, 0, 0, 0, 0, 0, 0, 0});
    QString file = kind;
    if (kind == QStringLiteral("fifo")) {
        file = rig.path(QStringLiteral("pipe.zelt"));
        // Creates the pipe with owner read and write permissions; mkfifo returns 0 on success.
        QCOMPARE(mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    }
    rig.files.names = {file};
    rig.form->OpenFileClick(); // a blocking open would never come back: nobody writes
    // Special files get the same message as a missing file, and the configuration and file mode
    // stay as they were.
    QCOMPARE(rig.msg.texts(), QStringList{QStringLiteral("Файл не удается открыть")});
    QCOMPARE(rig.db().GetTipModul(0), 4);
    QCOMPARE(rig.form->Serv().RegimFile, 0);
}

QTEST_MAIN(TstConfigFiles)
#include "tst_configfiles.moc"
