// The language of the program: which one is chosen, and what the standard dialogs then say.

#include <functional>
#include "Language.h"
#include "QtSeams.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using zelt::link::MsgAnswer;
using zelt::link::MsgButtons;
using zelt::link::MsgIcon;

using namespace zelt::lang;

// Each slot that has a `_data` twin runs once per row of that table, with the row's columns
// fetched by QFETCH.
class TestLanguage : public QObject {
    Q_OBJECT
private slots:
    void choice_data();
    void choice();
    void option_data();
    void option();
    void choiceIsKept();
    void standardButtonsSpeakTheProgramsLanguage_data();
    void standardButtonsSpeakTheProgramsLanguage();
};

void TestLanguage::choice_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");
    // Order of precedence shown by the rows: the option beats the kept choice, which beats the
    // locale; only an English locale (US or GB) gives English, and C, empty or German locales give
    // Russian.
    QTest::newRow("Russian locale") << "" << "" << "ru_RU.UTF-8" << "ru";
    QTest::newRow("English locale") << "" << "" << "en_US.UTF-8" << "en";
    QTest::newRow("British English") << "" << "" << "en_GB" << "en";
    QTest::newRow("C locale stays Russian") << "" << "" << "C" << "ru";
    QTest::newRow("no locale stays Russian") << "" << "" << "" << "ru";
    QTest::newRow("German stays Russian") << "" << "" << "de_DE.UTF-8" << "ru";
    QTest::newRow("kept beats locale") << "" << "en" << "ru_RU.UTF-8" << "en";
    QTest::newRow("option beats kept") << "ru" << "en" << "en_US.UTF-8" << "ru";
}

void TestLanguage::choice()
{
    QFETCH(QString, option);
    QFETCH(QString, kept);
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    // The chosen language is compared by its code, so each row's expected value is a plain "ru" or
    // "en".
    QCOMPARE(code(zelt::lang::choose(parseCode(option), parseCode(kept), locale)), expected);
}

void TestLanguage::option_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected"); // "" = none
    QTest::addColumn<QString>("bad");
    QTest::addColumn<QStringList>("rest");
    // takeOption removes the option and its value from the arguments, leaving the rest in order;
    // "--lang=RU" shows that the value is read without regard to case.
    QTest::newRow("two words") << QStringList{"p", "--demo", "--lang", "en"} << "en" << "" << QStringList{"p", "--demo"};
    QTest::newRow("with =") << QStringList{"p", "--lang=RU", "read"} << "ru" << "" << QStringList{"p", "read"};
    // An unknown value is still removed from the arguments and reported as bad, and no language is
    // returned.
    QTest::newRow("unknown language") << QStringList{"p", "--lang", "de"} << "" << "de" << QStringList{"p"};
    // A bare "--lang" at the end reports "(none)" as the bad value.
    QTest::newRow("no value") << QStringList{"p", "--lang"} << "" << "(none)" << QStringList{"p"};
    QTest::newRow("absent") << QStringList{"p", "scan"} << "" << "" << QStringList{"p", "scan"};
}

void TestLanguage::option()
{
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    QFETCH(QString, bad);
    QFETCH(QStringList, rest);
    QString gotBad;
    // takeOption edits `args` in place and writes a rejected value into `gotBad`.
    const auto got = takeOption(args, &gotBad);
    QCOMPARE(got ? code(*got) : QString(), expected);
    QCOMPARE(gotBad, bad);
    QCOMPARE(args, rest);
}

void TestLanguage::choiceIsKept()
{
    // A fresh temporary directory, so the settings file does not exist at first and no choice is
    // kept.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("zelt-service.ini"));
    QVERIFY(!keptChoice(file));
    keepChoice(file, Language::English);
    QCOMPARE(keptChoice(file), std::optional<Language>(Language::English));
    // A second keepChoice overwrites the first, so the file always holds the last choice.
    keepChoice(file, Language::Russian);
    QCOMPARE(keptChoice(file), std::optional<Language>(Language::Russian));
}

void TestLanguage::standardButtonsSpeakTheProgramsLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("buttons"); // of Retry/Cancel, Yes/No/Cancel and OK boxes
    // Per box, the buttons that do not reject come first and any reject button comes last, so
    // Cancel closes each group whatever order the platform lays them out in.
    QTest::newRow("ru") << "ru" << QStringList{"Повтор", "Отмена", "Да", "Нет", "Отмена", "OK"};
    QTest::newRow("en") << "en" << QStringList{"Retry", "Cancel", "Yes", "No", "Cancel", "OK"};
}

// The program's own message box (the seam every message goes through), as the user sees it.
void TestLanguage::standardButtonsSpeakTheProgramsLanguage()
{
    QFETCH(QString, language);
    QFETCH(QStringList, buttons);
    Translations t;
    QString problem;
    QVERIFY2(t.install(*parseCode(language), &problem), qPrintable(problem));

    zelt::dialogs::QtMessenger messenger;
    QStringList texts;
    for (auto kind : {MsgButtons::RetryCancel, MsgButtons::YesNoCancel, MsgButtons::Ok}) {
        // The box may run pending events before it shows: look for it until it is up.
        std::function<void()> readBox = [&texts, &readBox, this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) {
                QTimer::singleShot(10, this, readBox);
                return;
            }
            for (QAbstractButton *b : box->buttons()) // in the order the box lays them out
                if (box->buttonRole(b) != QMessageBox::RejectRole || box->buttons().size() == 1)
                    texts << b->text().remove(u'&');
            for (QAbstractButton *b : box->buttons())
                if (box->buttonRole(b) == QMessageBox::RejectRole)
                    texts << b->text().remove(u'&');
            // Closing the box ends its event loop, so messenger.show returns and the next kind is
            // tried.
            box->done(0);
        };
        // Scheduled before show because show blocks inside the box's own event loop, where this
        // timer fires.
        QTimer::singleShot(0, this, readBox);
        messenger.show({QStringLiteral("?"), QStringLiteral("?"), MsgIcon::Question, kind, MsgAnswer::Ok});
    }
    // Six texts in all: two for Retry/Cancel, three for Yes/No/Cancel, one for OK.
    QCOMPARE(texts, buttons);
}

QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
