// The windows in English and in Russian: after reading a device, no text the user sees in the
// main window, the programming dialog or the port dialog is left in Cyrillic in the English
// run (device data aside: the device's unit names), and the Russian run keeps its own texts.

#include "Fixture.h"
#include "Language.h"
#include "ZeltVersion.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

using namespace zelt;

namespace {

// Controls that show the device's own unit names: the unit labels of the panels, the unit
// list editor's lists and the unit column of the programming dialog.
bool showsDeviceData(const QWidget *w)
{
    static const QRegularExpression names(QStringLiteral("^(RV\\d+M\\d+|CBoxRazm(Change|Def)|Razm\\d+)$"));
    return names.match(w->objectName()).hasMatch();
}

// "objectName: text" of every visible text of a window that holds a Cyrillic letter.
QStringList cyrillicTexts(QWidget *window)
{
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    QStringList found;
    auto check = [&](const QObject *o, const QString &text) {
        if (text.contains(cyrillic))
            found << o->objectName() + QStringLiteral(": ") + text;
    };
    check(window, window->windowTitle());
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || showsDeviceData(w))
            continue;
        if (auto *l = qobject_cast<QLabel *>(w))
            check(l, l->text());
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            check(b, b->text());
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            check(g, g->title());
        else if (auto *c = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < c->count(); ++i)
                check(c, c->itemText(i));
        else if (auto *bar = qobject_cast<QMenuBar *>(w))
            for (QAction *menu : bar->actions()) {
                check(menu, menu->text());
                if (menu->menu())
                    for (QAction *a : menu->menu()->actions())
                        check(a, a->text());
            }
    }
    return found;
}

} // namespace

class TestEnglishWindows : public QObject {
    Q_OBJECT
private slots:
    void windowsSpeakTheChosenLanguage_data();
    void windowsSpeakTheChosenLanguage();
    void aboutBoxShowsTheVersion();
};

void TestEnglishWindows::windowsSpeakTheChosenLanguage_data()
{
    QTest::addColumn<QString>("language");
    // Texts that must stand exactly so: main window title, a state, port and programming dialogs.
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("en") << "en"
                        << QStringList{"ZELT-3 service program", "normal", "ZELT programming", "COM port setup"};
    QTest::newRow("ru") << "ru"
                        << QStringList{"Сервисная программа ZELT-3", "норма", "Программирование ZELT",
                                       "Настройка СОМ-порта"};
}

void TestEnglishWindows::windowsSpeakTheChosenLanguage()
{
    QFETCH(QString, language);
    QFETCH(QStringList, expected);
    const bool english = language == QStringLiteral("en");
    lang::Translations translations;
    QString problem;
    QVERIFY2(translations.install(*lang::parseCode(language), &problem), qPrintable(problem));

    test::Fixture f;
    f.device.types = {1, 2, 3, 4, 1, 2, 3, 4};
    ui::TForm1 &w = *f.form;
    w.Db().Dostup = 1; // full access: every control is there
    w.show();
    w.InPortClick();
    QVERIFY(f.msg.shown.isEmpty());

    QStringList seen{w.windowTitle(), w.findChild<QLabel *>(QStringLiteral("NV1M1"))->text()};
    QStringList left;
    if (english)
        left << cyrillicTexts(&w);

    // One programming dialog per module type (each shows its own columns and lists).
    for (int module = 1; module <= 4; ++module) {
        f.runner.steps.push_back([&, module](QDialog &d) {
            if (module == 1)
                seen << d.windowTitle();
            if (english)
                left << cyrillicTexts(&d);
        });
        w.Prog_ZELTClick(w.Prg(module));
    }
    f.runner.steps.push_back([&](QDialog &d) {
        seen << d.windowTitle();
        if (english)
            left << cyrillicTexts(&d);
    });
    w.PortClick();
    QCOMPARE(f.runner.shown.size(), 5);
    QCOMPARE(seen, expected);
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral("\n"))));
}

// "Справка → О программе" shows the same version as --version, from the one place it is kept.
void TestEnglishWindows::aboutBoxShowsTheVersion()
{
    test::Fixture f;
    QAction *about = f.form->findChild<QAction *>(QStringLiteral("AAbout"));
    QVERIFY(about);
    QCOMPARE(about->text(), QStringLiteral("О программе"));
    about->trigger();
    QCOMPARE(f.msg.shown.size(), 1);
    QCOMPARE(f.msg.shown.first().caption, QStringLiteral("О программе"));
    QVERIFY2(f.msg.shown.first().text.contains(QStringLiteral("Версия ") + QString::fromUtf8(versionText())),
             qPrintable(f.msg.shown.first().text));
}

QTEST_MAIN(TestEnglishWindows)
#include "tst_english_windows.moc"
