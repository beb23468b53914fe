// The windows in English and in Russian: after reading a device, no text the user sees in the
// main window, the programming dialog or the port dialog is left in Cyrillic in the English
// run (device data aside: the device's unit names), and the Russian run keeps its own texts.

#include "Fixture.h"
#include "Language.h"
#include "ZeltVersion.h"

#include "BackupsWindow.h"
#include "CompareWindow.h"
#include "FormPort.h"
#include "HistoryStore.h"
#include "JournalWindow.h"
#include "LineWatcher.h"
#include "MonitorWindow.h"
#include "Obrpar_mb.h"
#include "OverviewWindow.h"
#include "Prog_zelt.h"
#include "ScanWindow.h"
#include "TrendWindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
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

// Every text a user can read in a window: title, labels, buttons, group boxes, combo box
// items, menus, table headings and line edit hints, as "objectName: text". Device data (unit
// names, position tags, table cells that hold configuration values) are left out.
QStringList visibleTexts(QWidget *window)
{
    QStringList out;
    auto add = [&](const QObject *o, const QString &text) {
        if (!text.trimmed().isEmpty())
            out << o->objectName() + QStringLiteral(": ") + text;
    };
    add(window, window->windowTitle());
    for (QWidget *w : window->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(window) || showsDeviceData(w))
            continue;
        if (auto *l = qobject_cast<QLabel *>(w))
            add(l, l->text());
        else if (auto *b = qobject_cast<QAbstractButton *>(w))
            add(b, b->text());
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            add(g, g->title());
        else if (auto *c = qobject_cast<QComboBox *>(w))
            for (int i = 0; i < c->count(); ++i)
                add(c, c->itemText(i));
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            add(e, e->placeholderText());
        else if (auto *h = qobject_cast<QHeaderView *>(w)) {
            if (h->model())
                for (int i = 0; i < h->count(); ++i)
                    add(h, h->model()->headerData(i, h->orientation()).toString());
        } else if (auto *bar = qobject_cast<QMenuBar *>(w))
            for (QAction *menu : bar->actions()) {
                add(menu, menu->text());
                if (menu->menu())
                    for (QAction *a : menu->menu()->actions())
                        add(a, a->text());
            }
    }
    return out;
}

// The cells of the given columns of a table, as "objectName: text" (columns that hold our
// own words, not the device's tags, units or values).
QStringList cellTexts(const QTableWidget *table, std::initializer_list<int> columns)
{
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r)
        for (int c : columns)
            if (const QTableWidgetItem *it = table->item(r, c); it && !it->text().trimmed().isEmpty())
                out << table->objectName() + QStringLiteral(": ") + it->text();
    return out;
}

// English run: nothing in Cyrillic. Russian run: none of Qt's own English texts.
QStringList otherLanguage(const QStringList &texts, bool english)
{
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    static const QRegularExpression qtEnglish(
        QStringLiteral(": &?(Cancel|Close|Yes|No|Apply|Open|Save|Help|Reset|Discard|Abort|Retry|Ignore|Look in:|File name:|"
                       "Files of type:|Detail View|List View|Folder|Name|Size|Type|Date Modified)$"));
    QStringList found;
    for (const QString &t : texts)
        if (english ? t.contains(cyrillic) : qtEnglish.match(t).hasMatch())
            found << t;
    return found;
}

} // namespace

class TestEnglishWindows : public QObject {
    Q_OBJECT
private slots:
    void windowsSpeakTheChosenLanguage_data();
    void windowsSpeakTheChosenLanguage();
    void aboutBoxShowsTheVersion();
    void everyWindowWalked_data();
    void everyWindowWalked();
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

void TestEnglishWindows::everyWindowWalked_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("en") << "en";
    QTest::newRow("ru") << "ru";
}

// Every window and dialog of the program, opened as a user opens it, in one language: no
// visible text of ours in the other one, and Qt's own texts in Russian in the Russian run.
void TestEnglishWindows::everyWindowWalked()
{
    QFETCH(QString, language);
    const bool english = language == QStringLiteral("en");
    lang::Translations translations;
    QString problem;
    QVERIFY2(translations.install(*lang::parseCode(language), &problem), qPrintable(problem));

    // The journal shows this run's events only (each language writes its own).
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(history::HistoryStore::DefaultPath() + QLatin1String(suffix));
    test::Fixture f;
    f.device.types = {1, 2, 3, 4, 1, 2, 3, 4};
    ui::TForm1 &w = *f.form;
    QStringList left;
    QStringList walked;
    const auto look = [&](QWidget *window) {
        walked << window->objectName();
        left << otherLanguage(visibleTexts(window), english);
    };
    // A dialog to look at; `more` runs in it afterwards (a dialog opened from it is looked
    // at next: its step goes first in the queue).
    const auto step = [&](std::function<void(QDialog &)> more = {}, bool next = false) {
        auto s = [&, more](QDialog &d) {
            look(&d);
            if (more)
                more(d);
        };
        if (next)
            f.runner.steps.push_front(s);
        else
            f.runner.steps.push_back(s);
    };

    // Log-in, then a read: the main window with eight modules.
    step();
    w.show();
    w.FormShow();
    w.Db().Dostup = 1;
    w.InPortClick();
    QVERIFY2(f.msg.shown.isEmpty(), qPrintable(f.msg.texts().join(u'|')));
    look(&w);

    // Programming dialog of every module type and the calibration window.
    for (int module = 1; module <= 4; ++module)
        step(module == 3 ? std::function<void(QDialog &)>([&](QDialog &d) {
            step({}, true);
            static_cast<dialogs::TFormPROG &>(d).ButKalibrClick();
        })
                         : std::function<void(QDialog &)>());
    for (int module = 1; module <= 4; ++module)
        w.Prog_ZELTClick(w.Prg(module));

    // Port dialog and, from it, the exchange settings.
    step([&](QDialog &d) {
        step({}, true);
        static_cast<dialogs::TFormPort &>(d).Button1Click();
    });
    w.PortClick();

    // Password change (the dialog in its second form).
    f.msg.answers = {link::MsgAnswer::Yes};
    step();
    w.N1ParolClick();

    // Scan, compare and backups.
    step();
    w.ScanClick();
    step();
    w.CompareClick();
    step();
    w.BackupsClick();

    // The windows that stay open beside the main window.
    w.MonitorClick();
    w.TrendsClick();
    QVERIFY(w.Monitor() && w.Trends());
    look(w.Monitor());
    look(w.Trends());

    // The line's windows: the overview polls the device, now with inputs in alarm, and the
    // journal lists what it saw. Their cells in our own words are looked at too.
    f.device.state = 0x02;
    w.OverviewClick();
    overview::OverviewWindow *o = w.Overview();
    o->Devices->setText(QStringLiteral("1"));
    o->StartStopClick();
    QVERIFY(QTest::qWaitFor([&] { return w.Watcher().Cycles() >= 2; }, 20000));
    o->StartStopClick();
    look(o);
    left << otherLanguage(cellTexts(o->Table, {1, 2, 3}), english);
    w.JournalClick();
    journal::JournalWindow *j = w.Journal();
    QVERIFY(!j->Rows().empty());
    look(j);
    // Time, kind, severity, condition, transition or event text, acknowledgement.
    left << otherLanguage(cellTexts(j->Table, {0, 5, 6, 7, 8, 11}), english);
    // Dates as the language writes them.
    const QDate day = j->Rows().front().timeRead.date();
    QVERIFY2(j->Table->item(0, 0)->text().startsWith(day.toString(english ? QStringLiteral("M/d/yy") : QStringLiteral("dd.MM.yyyy"))),
             qPrintable(j->Table->item(0, 0)->text()));
    // The main window again, now with alarms counted in its status bar.
    look(&w);

    QCOMPARE(walked, (QStringList{"FPSW", "Form1", "FormPROG", "FormPROG", "FormPROG", "FormKalibr", "FormPROG", "FormPort",
                                  "FormNastr", "FPSW", "ScanWindow", "FormCompare", "FormBackups", "MonitorWindow",
                                  "TrendWindow", "OverviewWindow", "JournalWindow", "Form1"}));
    left.removeDuplicates();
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
