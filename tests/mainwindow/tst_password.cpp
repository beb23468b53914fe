// Log-in and password change: the password file in the configuration folder, the built-in
// password as a setting, the key filter, Retry/Cancel, the levels and the change.

#include "Fixture.h"
#include "Obrpar_mb.h"
#include "ParolFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTest>

#include <sys/stat.h>

#include <optional>

using namespace zelt;
using namespace zelt::test;
using link::MsgAnswer;

namespace {

// Every refused log-in in these tests is expected to show exactly this text, so a change to the
// wording in the form must be made here too.
const QString kWrong = QStringLiteral("Введенный пароль неверен");

// QVERIFY only ends this helper on failure, not the calling test, so the caller goes on and fails
// later on what it then reads.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Unix mode bits of a file (the owner/user split of QFile::permissions hides them).
int modeOf(const QString &path)
{
    struct stat st {};
    // Any stat failure, such as a missing file, gives -1, which matches no mode a test expects.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// A runner step: type the text and press Enter; when a new password is asked for, type
// `repeat` (the same text unless given) into the second field and press Enter there.
std::function<void(QDialog &)> type(const QString &text, const std::optional<QString> &repeat = std::nullopt)
{
    return [text, repeat](QDialog &d) {
        auto &p = static_cast<dialogs::TFPSW &>(d);
        p.Edit1->setText(text);
        QTest::keyClick(p.Edit1, Qt::Key_Return);
        // The dialog is still open after Enter only in change mode, where the second field is
        // shown; in log-in mode Enter closes it and this branch is skipped.
        if (d.result() == ScriptedRunner::kNotClosed && !p.Edit2->isHidden()) {
            p.Edit2->setText(repeat.value_or(text));
            QTest::keyClick(p.Edit2, Qt::Key_Return);
        }
    };
}

} // namespace

class TstPassword : public QObject {
    Q_OBJECT
private slots:
    void logIn_data();
    void logIn();
    void retryKeepsEntryCancelEndsProgram();
    void builtInPasswordIsASetting();
    void change_data();
    void change();
    void changeNeedsLevelOneAndConsent();
    void fileThatCannotBeCreated();
    void keyFilter();
    void closeBoxActsLikeEnter();
    void linkOrSpecialFileRefused_data();
    void linkOrSpecialFileRefused();
    void folderOthersCanWriteIsTightened_data();
    void folderOthersCanWriteIsTightened();
    void oldFileTakenOverOnce();
    void oldFileThatCannotBeCopiedStillHolds();
};

void TstPassword::logIn_data()
{
    // The password file is read as a number with its low byte first. For example, D2 04 gives
    // 0x04D2 = 1234, FF FF gives 65535, and a single byte 05 gives 5. An empty file counts as 0,
    // and only the first two bytes of a longer file are read: 01 01 07 gives 0x0101 = 257.
    QTest::addColumn<QByteArray>("file"); // "<none>": no password file
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("level");
    const QByteArray none("<none>");
    // Without a password file, the built-in password gives level 1 and an empty entry gives level
    // 0 without an error. Once a file exists, only its number gives level 1, and the built-in
    // password is refused.
    QTest::newRow("no file, built-in") << none << "9063" << true << 1;
    QTest::newRow("no file, empty") << none << "" << true << 0;
    QTest::newRow("no file, wrong") << none << "1234" << false << 0;
    QTest::newRow("file 1234") << QByteArray("\xD2\x04", 2) << "1234" << true << 1;
    QTest::newRow("file, built-in refused") << QByteArray("\xD2\x04", 2) << "9063" << false << 0;
    QTest::newRow("file, leading zero refused") << QByteArray("\xD2\x04", 2) << "01234" << false << 0;
    QTest::newRow("file, empty") << QByteArray("\xD2\x04", 2) << "" << true << 0;
    QTest::newRow("file 0") << QByteArray("\0\0", 2) << "0" << true << 1;
    QTest::newRow("file 65535") << QByteArray("\xFF\xFF", 2) << "65535" << true << 1;
    QTest::newRow("1-byte file") << QByteArray("\x05", 1) << "5" << true << 1;
    QTest::newRow("empty file") << QByteArray() << "0" << true << 1;
    QTest::newRow("empty file, built-in refused") << QByteArray() << "9063" << false << 0;
    QTest::newRow("longer file: 2 bytes count") << QByteArray("\x01\x01\x07", 3) << "257" << true << 1;
}

void TstPassword::logIn()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, entry);
    QFETCH(bool, accepted);
    QFETCH(int, level);
    Fixture f;
    if (file != "<none>")
        writeFile(f.form->ParolFile().FilePath(), file);
    f.runner.steps.push_back(type(entry));
    // The first answer goes to the Retry/Cancel box of a refused entry, and the second to the box
    // shown when the program ends; accepted rows use neither.
    f.msg.answers = {MsgAnswer::Cancel, MsgAnswer::Ok};
    f.form->show();
    // FormShow is called directly, so the log-in runs inside this call and Dostup can be checked
    // right after it.
    f.form->FormShow();
    QCOMPARE(f.form->Db().Dostup, level);
    if (accepted) {
        QVERIFY(f.msg.shown.isEmpty());
    } else {
        // msg.texts() is indexed with value(0) so that an empty list fails the comparison instead
        // of crashing the test.
        QCOMPARE(f.msg.texts().value(0), kWrong);
        QCOMPARE(f.msg.shown.value(0).buttons, link::MsgButtons::RetryCancel);
        QCOMPARE(f.msg.shown.value(0).caption, QStringLiteral("Ошибка"));
    }
}

void TstPassword::retryKeepsEntryCancelEndsProgram()
{
    Fixture f;
    f.form->show();
    // The log-in that showing queues runs once the window is on the screen, with an empty entry.
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    // Waiting here consumes the log-in queued by show(); otherwise it would run later and take the
    // steps pushed below.
    QTRY_COMPARE(f.runner.shown, QStringList{QStringLiteral("FPSW")});
    f.msg.clear();
    f.runner.steps.push_back(type(QStringLiteral("111")));
    QString seen;
    // This second step runs only after Retry reopens the dialog. It records what the field still
    // holds, then closes with done(0). The check of Dostup below shows that a plain close still
    // submits the entry: 9063 gives level 1.
    f.runner.steps.push_back([&](QDialog &d) {
        auto &p = static_cast<dialogs::TFPSW &>(d);
        seen = p.Edit1->text();
        p.Edit1->setText(QStringLiteral("9063"));
        p.done(0);
    });
    // Only one answer is queued: the wrong "111" gets Retry, and the second entry is accepted
    // without a box.
    f.msg.answers = {MsgAnswer::Retry};
    f.form->FormShow();
    QCOMPARE(seen, QStringLiteral("111"));
    QCOMPARE(f.form->Db().Dostup, 1);
    QCOMPARE(f.msg.texts(), QStringList{kWrong});

    // Cancel: the program ends, after the closing box.
    f.msg.clear();
    f.runner.steps.push_back(type(QStringLiteral("2")));
    f.msg.answers = {MsgAnswer::Cancel};
    f.form->FormShow();
    // After Cancel the window is closed later from the event loop, not inside FormShow, so it is
    // still visible right after the call.
    QVERIFY(f.form->isVisible()); // not inside the handler
    QTRY_VERIFY(!f.form->isVisible());
    QCOMPARE(f.msg.texts(), (QStringList{kWrong, QStringLiteral("Работа закончена")}));
}

void TstPassword::builtInPasswordIsASetting()
{
    // Each TParolFile below is built on this folder, so all of them read and write the same ini
    // file.
    QTemporaryDir dir;
    {
        // Constructing the object is enough to create the ini file with the default, as the checks
        // after the block show.
        dialogs::TParolFile p(dir.path());
        QCOMPARE(p.BuiltInPassword(), QStringLiteral("9063"));
    }
    // Written on the first run, readable by the owner only.
    QSettings s(dir.filePath("zelt-service.ini"), QSettings::IniFormat);
    QCOMPARE(s.value("Password/BuiltIn").toString(), QStringLiteral("9063"));
    QCOMPARE(modeOf(dir.filePath("zelt-service.ini")), 0600);
    s.setValue("Password/BuiltIn", "4711");
    s.sync();
    QCOMPARE(dialogs::TParolFile(dir.path()).BuiltInPassword(), QStringLiteral("4711"));
    // An empty or non-numeric setting would open the program too easily: the default stays.
    for (const char *bad : {"", "abc", "70000"}) {
        s.setValue("Password/BuiltIn", bad);
        s.sync();
        QCOMPARE(dialogs::TParolFile(dir.path()).BuiltInPassword(), QStringLiteral("9063"));
    }

    // The log-in takes it from there.
    s.setValue("Password/BuiltIn", "4711");
    s.sync();
    FakeClock clock;
    FakeSerialLine line(clock);
    RecordingMessenger msg;
    ScriptedRunner runner;
    NoFileDialogs files;
    // The form is built on dir.path() instead of through Fixture, so its log-in reads the ini just
    // edited.
    ui::TForm1 w(line, clock, msg, files, runner, dir.path(), [] { return QStringList(); });
    runner.steps.push_back(type("4711"));
    w.FormShow();
    QCOMPARE(w.Db().Dostup, 1);
    // The first log-in with 4711 needed no answer; this Cancel is for the refusal of 9063, which
    // now is no longer the built-in password.
    msg.answers = {MsgAnswer::Cancel};
    runner.steps.push_back(type("9063"));
    w.FormShow();
    // A refused entry followed by Cancel leaves the level at 0, even though the earlier log-in had
    // given 1.
    QCOMPARE(w.Db().Dostup, 0);
    QCOMPARE(msg.texts().value(0), kWrong);
}

void TstPassword::change_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("repeat"); // typed into the second field
    QTest::addColumn<QByteArray>("file"); // "<none>": not written
    QTest::addColumn<QStringList>("messages");
    const QStringList done{QStringLiteral("Пароль заменен!")};
    const QStringList notChanged = {QStringLiteral("Пароль не заменен")};
    const QStringList mismatch{QStringLiteral("Пароли не совпадают"), notChanged.first()};
    // The new number is stored as its numeric value, so "01234" writes the same bytes as "1234".
    QTest::newRow("leading zeros") << "01234" << "01234" << QByteArray("\xD2\x04", 2) << done;
    QTest::newRow("0") << "0" << "0" << QByteArray("\0\0", 2) << done;
    QTest::newRow("65535") << "65535" << "65535" << QByteArray("\xFF\xFF", 2) << done;
    // 65536 and 99999 fit in five digits but not in two bytes, so they are refused and nothing is
    // written.
    QTest::newRow("65536") << "65536" << "65536" << QByteArray("<none>")
                           << QStringList{QStringLiteral("Введите число не более 65535"), notChanged.first()};
    QTest::newRow("99999") << "99999" << "99999" << QByteArray("<none>")
                           << QStringList{QStringLiteral("Введите число не более 65535"), notChanged.first()};
    QTest::newRow("empty") << "" << "" << QByteArray("<none>")
                           << QStringList{QStringLiteral("Будьте внимательнее при вводе"), notChanged.first()};
    QTest::newRow("typo in the repeat") << "1234" << "1243" << QByteArray("<none>") << mismatch;
    QTest::newRow("repeat left empty") << "1234" << "" << QByteArray("<none>") << mismatch;
    // The two entries are compared as text, so "1234" and "01234" do not match even though they
    // are the same number.
    QTest::newRow("same number, other form") << "1234" << "01234" << QByteArray("<none>") << mismatch;
}

void TstPassword::change()
{
    QFETCH(QString, entry);
    QFETCH(QString, repeat);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, messages);
    Fixture f;
    // Level 1 is set directly because a change is refused below that level, as
    // changeNeedsLevelOneAndConsent shows.
    f.form->Db().Dostup = 1;
    bool warned = false;
    f.runner.steps.push_back([&](QDialog &d) {
        auto &p = static_cast<dialogs::TFPSW &>(d);
        // This records the dialog's state at opening: the label shown, the first field empty and
        // the second field visible. That state is what marks the change mode.
        warned = !p.Label1->isHidden() && p.Edit1->text().isEmpty() && !p.Edit2->isHidden();
        type(entry, repeat)(d);
    });
    // Yes answers the consent question. texts().mid(1) below skips that question and keeps only
    // the outcome messages.
    f.msg.answers = {MsgAnswer::Yes};
    f.form->N1ParolClick();
    QVERIFY(warned);
    QCOMPARE(f.msg.texts().mid(1), messages);
    QCOMPARE(f.msg.shown.value(0).text, QStringLiteral("Будете менять пароль?"));
    QCOMPARE(f.msg.shown.value(0).caption, QStringLiteral("Подтвердите замену пароля"));
    const QString path = f.form->ParolFile().FilePath();
    QCOMPARE(readFile(path), file);
    if (file != "<none>") {
        QCOMPARE(modeOf(path), 0600);
        // After a successful write ParolChange is 0, while fileThatCannotBeCreated expects 1 after
        // a failed one.
        QCOMPARE(f.form->Db().ParolChange, 0);
        // Only the number without leading zeros opens the program next time.
        const QString number = QString::number(entry.toUInt());
        f.msg.clear();
        f.runner.steps.push_back(type(number));
        f.form->FormShow();
        QCOMPARE(f.form->Db().Dostup, 1);
        QVERIFY(f.msg.shown.isEmpty());
    }
    QCOMPARE(f.form->Db().Dostup, 1); // a change never lowers the level of this run
    // The dialog object is reused, so the second field must be hidden again after a change;
    // otherwise the next log-in would ask for a repeat.
    QVERIFY(f.form->FPSW->Edit2->isHidden()); // the next opening is a log-in again
}

void TstPassword::changeNeedsLevelOneAndConsent()
{
    Fixture f;
    f.form->N1ParolClick();
    QCOMPARE(f.msg.texts(), QStringList{QStringLiteral("Ваш уровень доступа не позволяет\nменять пароль")});
    // Without level 1 the dialog is never shown, and neither is the consent question; only the
    // level message appears.
    QVERIFY(f.runner.shown.isEmpty());

    f.msg.clear();
    f.form->Db().Dostup = 1;
    f.msg.answers = {MsgAnswer::No};
    f.form->N1ParolClick();
    QCOMPARE(f.msg.texts(), QStringList{QStringLiteral("Будете менять пароль?")});
    QVERIFY(f.runner.shown.isEmpty());
    // Answering No shows no dialog and leaves ParolChange at 0.
    QCOMPARE(f.form->Db().ParolChange, 0);
}

void TstPassword::fileThatCannotBeCreated()
{
    // The configuration "folder" is a file: nothing can be created in it.
    QTemporaryDir dir;
    const QString notADir = dir.filePath("plain-file");
    writeFile(notADir, "x");
    FakeClock clock;
    FakeSerialLine line(clock);
    RecordingMessenger msg;
    ScriptedRunner runner;
    NoFileDialogs files;
    // A configuration path that is a plain file makes creating the password file fail, while the
    // rest of the form still works.
    ui::TForm1 w(line, clock, msg, files, runner, notADir, [] { return QStringList(); });
    w.Db().Dostup = 1;
    msg.answers = {MsgAnswer::Yes};
    runner.steps.push_back(type("42"));
    w.N1ParolClick();
    // The message for a failed write comes after the consent question; it is the only one, so no
    // "not changed" message follows it here.
    QCOMPARE(msg.texts().mid(1), QStringList{QStringLiteral("Файл не удается создать")});
    QCOMPARE(w.Db().ParolChange, 1);
}

void TstPassword::keyFilter()
{
    Fixture f;
    dialogs::TFPSW &p = *f.form->FPSW;
    namespace vk = db::vk;
    // None of these keys may produce a message or a beep; the checks after the loop prove that for
    // the whole list.
    for (int key : {0x30, 0x39, 0x60, 0x69, vk::Back, vk::Delete, vk::Shift, vk::Control, vk::Left, vk::Right,
                    vk::NumLock, vk::Capital})
        QVERIFY2(p.Edit1KeyDown(key), qPrintable(QString::number(key, 16)));
    QVERIFY(f.msg.shown.isEmpty());
    QCOMPARE(f.msg.beeps, 0);

    // Through the field: digits land, a letter empties it with a plain message and a beep.
    p.Edit1->clear();
    QTest::keyClicks(p.Edit1, "12");
    // A digit typed with the keypad modifier is accepted like one from the main row.
    QTest::keyClick(p.Edit1, Qt::Key_3, Qt::KeypadModifier);
    QCOMPARE(p.Edit1->text(), QStringLiteral("123"));
    QTest::keyClick(p.Edit1, Qt::Key_A);
    // One refused key clears everything typed so far, not just the last character.
    QCOMPARE(p.Edit1->text(), QString());
    QCOMPARE(f.msg.texts(), QStringList{QStringLiteral("Пароль - цифровой")});
    // The message about a numeric password has no caption, unlike the wrong-password box with its
    // error caption.
    QCOMPARE(f.msg.shown.last().caption, QString());
    QCOMPARE(f.msg.beeps, 1);
    for (int key : {vk::Space, vk::Escape, vk::Tab, vk::Up, vk::OemMinus, 0x41})
        QVERIFY(!p.Edit1KeyDown(key));
    // One beep came from the letter typed into the field, and one more from each of the six
    // refused codes above: 1 + 6 = 7.
    QCOMPARE(f.msg.beeps, 7);
    // At most 5 characters.
    QTest::keyClicks(p.Edit1, "1234567");
    // The field keeps only the first five characters, because five digits are enough for 65535.
    QCOMPARE(p.Edit1->text(), QStringLiteral("12345"));
}

void TstPassword::closeBoxActsLikeEnter()
{
    Fixture f;
    f.runner.steps.push_back([](QDialog &d) {
        static_cast<dialogs::TFPSW &>(d).Edit1->setText(QStringLiteral("9063"));
        // reject() stands for the close box; the entry is still checked, so 9063 gives level 1.
        d.reject(); // the close box
    });
    f.form->FormShow();
    QCOMPARE(f.form->Db().Dostup, 1);
    QVERIFY(f.msg.shown.isEmpty());
}

void TstPassword::linkOrSpecialFileRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("accepted");
    // The link points at a file holding 1234: that is not read, and the built-in password
    // does not open full access either, for a password was evidently set.
    QTest::newRow("link, its target's number") << "link" << "1234" << false;
    QTest::newRow("link, built-in") << "link" << "9063" << false;
    QTest::newRow("link, empty") << "link" << "" << true;
    QTest::newRow("FIFO, built-in") << "fifo" << "9063" << false;
    QTest::newRow("FIFO, empty") << "fifo" << "" << true;
}

void TstPassword::linkOrSpecialFileRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, entry);
    QFETCH(bool, accepted);
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath("target");
    writeFile(target, QByteArray("\xD2\x04", 2));
    // The target is given mode 0644, so the check near the end can show that writing a new
    // password did not change the target's mode through the link.
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    Fixture f;
    const QString path = f.form->ParolFile().FilePath();
    // The password file's place is taken by a link or a FIFO instead of a regular file.
    if (kind == "link")
        QVERIFY(QFile::link(target, path));
    else
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0); // nobody writes: must not wait

    f.runner.steps.push_back(type(entry));
    f.msg.answerQuestionsOnly = true;
    f.msg.answers = {MsgAnswer::Cancel};
    f.form->FormShow();
    const QString refused = QStringLiteral("Файл пароля не читается: %1 %2\n"
                                           "Полный доступ невозможен, пока на его месте не будет обычного файла")
                                .arg(path, kind == "link" ? QStringLiteral("является символической ссылкой")
                                                          : QStringLiteral("не является обычным файлом"));
    QCOMPARE(f.msg.texts().value(0), refused);
    QCOMPARE(f.msg.shown.value(0).icon, link::MsgIcon::Warning);
    // The value after the warning is empty when the entry is accepted: the empty entry still gives
    // level 0 without the wrong-password box.
    QCOMPARE(f.msg.texts().value(1), accepted ? QString() : kWrong);
    // Every row ends at level 0: neither the target's 1234 nor the built-in password is accepted.
    QCOMPARE(f.form->Db().Dostup, 0);

    // A new password is not written through the link (nor into the FIFO).
    f.msg.clear();
    f.form->Db().Dostup = 1;
    f.msg.answers = {MsgAnswer::Yes};
    f.runner.steps.push_back(type("42"));
    f.form->N1ParolClick();
    const QString why = kind == "link" ? path + QStringLiteral(" является символической ссылкой")
                                       : path + QStringLiteral(" не является обычным файлом");
    QCOMPARE(f.msg.texts().mid(1), QStringList{QStringLiteral("Файл не удается создать\n") + why});
    // The target keeps its old bytes and mode 0644, and the link stays in place; this shows the
    // write was refused, not made through the link.
    QCOMPARE(readFile(target), QByteArray("\xD2\x04", 2));
    QCOMPARE(modeOf(target), 0644);
    QCOMPARE(QFileInfo(path).isSymLink(), kind == "link");
}

void TstPassword::folderOthersCanWriteIsTightened_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("after");
    // If the group or others can write, all their bits are cleared: 0777, 0770 and 0702 all become
    // 0700. Read and execute alone, as in 0755, are left unchanged.
    QTest::newRow("0777") << 0777 << 0700;
    QTest::newRow("0770") << 0770 << 0700;
    QTest::newRow("0702") << 0702 << 0700;
    QTest::newRow("0755 stays") << 0755 << 0755;
}

void TstPassword::folderOthersCanWriteIsTightened()
{
    QFETCH(int, mode);
    QFETCH(int, after);
    QTemporaryDir dir;
    const QString config = dir.filePath("zelt-service");
    QVERIFY(QDir().mkdir(config));
    QCOMPARE(::chmod(QFile::encodeName(config).constData(), mode_t(mode)), 0);
    dialogs::TParolFile p(config);
    QCOMPARE(modeOf(config), after);
    // A folder made by the program is the owner's only.
    dialogs::TParolFile fresh(dir.filePath("new/zelt-service"));
    QCOMPARE(modeOf(dir.filePath("new/zelt-service")), 0700);
}

void TstPassword::oldFileTakenOverOnce()
{
    QTemporaryDir old;
    writeFile(old.filePath("FParol.dat"), QByteArray("\xD2\x04", 2));
    Fixture f;
    // ParolOldDir points the form at the folder where the old FParol.dat is looked for; it is set
    // before FormShow, which does the copy.
    f.form->ParolOldDir = old.path();
    const QString path = f.form->ParolFile().FilePath();
    f.runner.steps.push_back(type("9063"));
    f.msg.answerQuestionsOnly = true;
    f.msg.answers = {MsgAnswer::Cancel};
    // The copy happens during this log-in, before the entry is checked. That is why 9063 is
    // already refused and gets the wrong-password box after the copy notice.
    f.form->FormShow();
    // The built-in password no longer opens full access; the old file's does.
    QCOMPARE(f.msg.texts(), (QStringList{QStringLiteral("Файл пароля %1 скопирован в %2.\nДальше действует только он.")
                                             .arg(old.filePath("FParol.dat"), path),
                                         kWrong}));
    QCOMPARE(f.msg.shown.first().icon, link::MsgIcon::Information);
    QCOMPARE(f.msg.shown.first().caption, QStringLiteral("Подтверждение"));
    QCOMPARE(readFile(path), QByteArray("\xD2\x04", 2));
    QCOMPARE(modeOf(path), 0600);

    // Once: from now on only the configuration folder counts.
    writeFile(old.filePath("FParol.dat"), QByteArray("\x05\0", 2));
    f.msg.clear();
    f.runner.steps.push_back(type("1234"));
    f.form->FormShow();
    QVERIFY(f.msg.shown.isEmpty());
    QCOMPARE(f.form->Db().Dostup, 1);
}

void TstPassword::oldFileThatCannotBeCopiedStillHolds()
{
    // The configuration "folder" is a file: the copy fails, and the old password still
    // guards this run rather than the built-in one.
    QTemporaryDir dir;
    const QString notADir = dir.filePath("plain-file");
    writeFile(notADir, "x");
    writeFile(dir.filePath("FParol.dat"), QByteArray("\xD2\x04", 2));
    FakeClock clock;
    FakeSerialLine line(clock);
    RecordingMessenger msg;
    ScriptedRunner runner;
    NoFileDialogs files;
    // The configuration path is a plain file, so the copy into it fails; ParolOldDir is the folder
    // holding the old file.
    ui::TForm1 w(line, clock, msg, files, runner, notADir, [] { return QStringList(); });
    w.ParolOldDir = dir.path();
    msg.answerQuestionsOnly = true;
    // Retry answers the refusal of 9063, and the second step then enters the old file's 1234,
    // which gives level 1.
    msg.answers = {MsgAnswer::Retry};
    runner.steps.push_back(type("9063"));
    runner.steps.push_back(type("1234"));
    w.FormShow();
    // Exactly two boxes are shown: the copy failure and the refusal. The accepted 1234 adds none.
    QCOMPARE(msg.shown.size(), 2);
    QVERIFY2(msg.texts().value(0).startsWith(QStringLiteral("Файл пароля %1 не удается скопировать в ")
                                                  .arg(dir.filePath("FParol.dat"))),
             qPrintable(msg.texts().value(0)));
    QCOMPARE(msg.texts().value(1), kWrong);
    QCOMPARE(w.Db().Dostup, 1);
}

QTEST_MAIN(TstPassword)
#include "tst_password.moc"
