// The language of the program: which one is chosen, and what the standard dialogs then say.

#include "Language.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace zelt::lang;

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

// Each row gives the command-line option, the kept choice and the locale as text, with empty
// option and kept fields standing for no choice. The rows set the precedence: option, then kept,
// then locale. Any locale but English, including C, German and an empty one, gives Russian.
void TestLanguage::choice_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");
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
    // parseCode turns each text into an optional language, choose picks one, and code turns it
    // back into its short text for the comparison.
    QCOMPARE(code(zelt::lang::choose(parseCode(option), parseCode(kept), locale)), expected);
}

// Each row gives the arguments as passed, the language expected, the bad value reported and the
// arguments left after the option is taken.
void TestLanguage::option_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected"); // "" = none
    QTest::addColumn<QString>("bad");
    QTest::addColumn<QStringList>("rest");
    // Both the two-word form and the form with = are taken out. "RU" gives ru, so the value's case
    // does not matter, and the other arguments keep their order.
    QTest::newRow("two words") << QStringList{"p", "--demo", "--lang", "en"} << "en" << "" << QStringList{"p", "--demo"};
    QTest::newRow("with =") << QStringList{"p", "--lang=RU", "read"} << "ru" << "" << QStringList{"p", "read"};
    // An unknown value is still removed from the arguments and comes back through bad. A trailing
    // --lang with no value reports "(none)".
    QTest::newRow("unknown language") << QStringList{"p", "--lang", "de"} << "" << "de" << QStringList{"p"};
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
    // takeOption edits args in place and writes a rejected value into gotBad, which stays empty
    // when nothing was rejected.
    const auto got = takeOption(args, &gotBad);
    QCOMPARE(got ? code(*got) : QString(), expected);
    QCOMPARE(gotBad, bad);
    QCOMPARE(args, rest);
}

// A settings file that does not exist yet gives no kept language. A second keepChoice replaces the
// first.
void TestLanguage::choiceIsKept()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("zelt-service.ini"));
    QVERIFY(!keptChoice(file));
    keepChoice(file, Language::English);
    QCOMPARE(keptChoice(file), std::optional<Language>(Language::English));
    keepChoice(file, Language::Russian);
    QCOMPARE(keptChoice(file), std::optional<Language>(Language::Russian));
}

void TestLanguage::standardButtonsSpeakTheProgramsLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("buttons"); // Retry, Cancel, Yes, No, OK
    QTest::newRow("ru") << "ru" << QStringList{"Повтор", "Отмена", "Да", "Нет", "OK"};
    QTest::newRow("en") << "en" << QStringList{"Retry", "Cancel", "Yes", "No", "OK"};
}

// Installs the translations of the row's language, then reads the texts that Qt gives a message
// box's standard buttons.
void TestLanguage::standardButtonsSpeakTheProgramsLanguage()
{
    QFETCH(QString, language);
    QFETCH(QStringList, buttons);
    Translations t;
    QString problem;
    // parseCode is dereferenced directly, since both rows hold known codes.
    QVERIFY2(t.install(*parseCode(language), &problem), qPrintable(problem));
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Retry | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok);
    const QList<QMessageBox::StandardButton> order{QMessageBox::Retry, QMessageBox::Cancel, QMessageBox::Yes,
                                                   QMessageBox::No, QMessageBox::Ok};
    QStringList texts;
    for (auto b : order)
        texts << box.button(b)->text().remove(u'&');
    QCOMPARE(texts, buttons);
}

// QTEST_MAIN creates the QApplication that the message box needs.
QTEST_MAIN(TestLanguage)
#include "tst_language.moc"
