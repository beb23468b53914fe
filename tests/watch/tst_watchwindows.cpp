// The main window's watch on the line, on the scripted device: the traffic monitor shows a
// device read frame by frame with its meanings, failed exchanges in red; the CSV log takes
// every polling read; the trend window plots inputs picked by a click on their value.

#include "Fixture.h"
#include "FrameTableModel.h"
#include "JournalWindow.h"
#include "MonitorWindow.h"
#include "OverviewWindow.h"
#include "TrendRange.h"
#include "TrendWindow.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QDateTimeAxis>
#include <QFile>
#include <QLocale>
#include <QScopeGuard>
#include <QShortcut>
#include <QImage>
#include <QLabel>
#include <QLineSeries>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>

using namespace zelt;
using namespace zelt::test;

namespace {

// "→ meaning [status]" of every row.
QStringList rows(const monitor::FrameTableModel &m)
{
    // Walks rows 0 to rowCount()-1, so the list follows whatever filter the model has at the
    // moment. An empty model gives an empty list.
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.CellText(r, monitor::FrameTableModel::Direction) + u' '
                   + m.CellText(r, monitor::FrameTableModel::Meaning) + QStringLiteral(" [")
                   + m.CellText(r, monitor::FrameTableModel::Status) + u']';
    return out;
}

// Turns each meaning into a sent row followed by its reply row, so n meanings give 2n strings.
// Comparing against this states that every request was answered, in order.
QStringList pairs(const QStringList &meanings)
{
    QStringList out;
    for (const QString &m : meanings)
        out << QStringLiteral("→ %1 [отправлен]").arg(m) << QStringLiteral("← %1 [ответ]").arg(m);
    return out;
}

// The label name puts the input first: input 2 of module 1 is "V2M1". The press and release go
// through sendEvent, so the click is handled before this returns. A failed QVERIFY returns only
// from this helper, not from the calling test.
void clickValue(ui::TForm1 &w, int module, int input)
{
    auto *label = w.findChild<QLabel *>(QStringLiteral("V%1M%2").arg(input).arg(module));
    QVERIFY(label);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(3, 3), QPointF(3, 3), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(label, &press);
    QApplication::sendEvent(label, &release);
}

// Splits on CRLF and drops empty pieces, so a trailing line break adds no entry. A file that
// cannot be opened gives an empty list, which the callers' size checks then reject.
QStringList fileLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

} // namespace

// Each slot builds its own Fixture, so the tests share no device, line or window. The default
// QLocale is global, so the tests that change it restore it with a scope guard.
class TstWatchWindows : public QObject {
    Q_OBJECT
private slots:
    void monitorShowsAReadInOrder();
    void failedExchangesInRed();
    void monitorSavesTextAndCsv();
    void valueLogTakesEveryRead();
    void trendsOfPickedInputs();
    void trendDatesInTheLanguage_data();
    void trendDatesInTheLanguage();
    void escapeClosesTheWindows();
};

// Slots 1 to 4 and 6 hold modules (the nonzero types at indexes 0 to 3 and 5). One read is
// therefore nine exchanges and eighteen rows: identification, the two input-value reads, the units
// list, then the block reads of modules 1, 2, 3, 4 and 6, each a sent row followed by its reply.
void TstWatchWindows::monitorShowsAReadInOrder()
{
    Fixture f;
    f.device.types = {1, 2, 3, 4, 0, 1, 0, 0};
    QVERIFY(f.form->N2Port->actions().contains(f.form->AMonitor));
    QCOMPARE(f.form->AMonitor->text(), QStringLiteral("Монитор обмена"));
    QCOMPARE(f.form->AMonitor->shortcut(), QKeySequence(QStringLiteral("Ctrl+M")));
    f.form->AMonitor->trigger();
    monitor::MonitorWindow *mon = f.form->Monitor();
    QVERIFY(mon && mon->isVisible() && mon->isWindow());
    QCOMPARE(mon->windowTitle(), QStringLiteral("Монитор обмена"));
    QCOMPARE(mon->windowModality(), Qt::NonModal);

    // The rows are read only after Flush(), and every test here that inspects the model calls it
    // first.
    f.form->AInPort->trigger();
    monitor::FrameTableModel &model = *f.form->MonitorModel();
    model.Flush();
    QCOMPARE(rows(model), pairs({"идентификация", "значения входов 1..24", "значения входов 25..48",
                                 "чтение списка размерностей", "чтение блока модуля 1", "чтение блока модуля 2",
                                 "чтение блока модуля 3", "чтение блока модуля 4", "чтение блока модуля 6"}));
    // The sent rows are the frames that went out.
    for (int r = 0; r < model.rowCount(); r += 2)
        QCOMPARE(model.Record(r).bytes, f.line.written.at(r / 2));
    // Row 9 (2*4+1) is the reply to the fifth request, the block read of module 1. Its 235 bytes
    // show both in the record and as the text of the Length column.
    QCOMPARE(model.Record(9).bytes.size(), 235); // a module block reply
    QCOMPARE(model.CellText(9, monitor::FrameTableModel::Length), QStringLiteral("235"));

    // Selecting row 0, the identification request, puts its bytes into the hex view as uppercase
    // pairs. The text export writes the same form under each frame.
    mon->Table()->selectRow(0);
    QVERIFY2(mon->HexView()->toPlainText().contains(QStringLiteral("01 11 C0 2C")),
             qPrintable(mon->HexView()->toPlainText()));
    // Still open and recording after the read; a second open shows the same window.
    f.form->AMonitor->trigger();
    QCOMPARE(f.form->Monitor(), mon);
}

// Only slots 1 and 3 hold modules. The device stays silent to a block read (function 0x44) whose
// block byte is 3, so every attempt at module 3's block goes unanswered, while the read as a whole
// still ends with its one message.
void TstWatchWindows::failedExchangesInRed()
{
    Fixture f;
    f.device.types = {1, 0, 1, 0, 0, 0, 0, 0};
    f.device.silentOn = [](const QByteArray &req) { return quint8(req.at(1)) == 0x44 && req.at(2) == 3; };
    f.form->AMonitor->trigger();
    f.form->AInPort->trigger();
    QCOMPARE(f.msg.shown.size(), 1); // the read's own message is still shown
    monitor::FrameTableModel &model = *f.form->MonitorModel();
    model.Flush();
    // With failures only, just the unanswered attempts remain, one row per try. Their count must
    // therefore equal the port's GetPovt1() setting.
    model.SetFailuresOnly(true);
    QCOMPARE(model.rowCount(), f.form->Port().GetPovt1());
    for (int r = 0; r < model.rowCount(); ++r) {
        QCOMPARE(model.CellText(r, monitor::FrameTableModel::Meaning), QStringLiteral("чтение блока модуля 3"));
        QCOMPARE(model.CellText(r, monitor::FrameTableModel::Status), QStringLiteral("нет ответа"));
        // The red is checked on column 0 through ForegroundRole as the exact color (200, 0, 0).
        QCOMPARE(model.data(model.index(r, 0), Qt::ForegroundRole).value<QBrush>().color(), QColor(200, 0, 0));
    }
}

void TstWatchWindows::monitorSavesTextAndCsv()
{
    Fixture f;
    f.device.types = {1, 0, 0, 0, 0, 0, 0, 0};
    f.form->AMonitor->trigger();
    f.form->AInPort->trigger(); // 4 requests, 4 replies
    QTemporaryDir dir;
    monitor::MonitorWindow *mon = f.form->Monitor();

    f.files.saveAnswer = dir.filePath(QStringLiteral("frames.txt"));
    mon->SaveText();
    // The saved text is split on "\n" alone, so these checks do not depend on how the export ends
    // its lines.
    QStringList text = QString::fromUtf8([&] {
                           QFile t(f.files.saveAnswer);
                           return t.open(QIODevice::ReadOnly) ? t.readAll() : QByteArray();
                       }()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(text.size(), 2 * 8); // a line and its bytes per frame
    QVERIFY2(text.at(0).contains(QStringLiteral("→ устр. 1 функция 11  идентификация  длина 4  отправлен")),
             qPrintable(text.at(0)));
    QCOMPARE(text.at(1).trimmed(), QStringLiteral("01 11 C0 2C"));

    f.files.saveAnswer = dir.filePath(QStringLiteral("frames.csv"));
    mon->SaveCsv();
    const QStringList csv = fileLines(f.files.saveAnswer);
    // One header line plus one line per frame. Index 2 is the second frame, the identification
    // reply.
    QCOMPARE(csv.size(), 1 + 8);
    QVERIFY2(csv.at(2).contains(QStringLiteral(";ответ;1;11;идентификация;13;0;ответ;01 11 08 01 00 00 00 00 00 00 00 ")),
             qPrintable(csv.at(2)));

    // An existing file is replaced only when the engineer agrees.
    f.msg.answers = {link::MsgAnswer::No};
    mon->SaveText();
    QCOMPARE(f.msg.shown.size(), 1);
    QCOMPARE(f.msg.shown.last().text, QStringLiteral("Файл с таким именем существует.\nЗаменить?"));
    QCOMPARE(fileLines(f.files.saveAnswer).size(), 1 + 8); // still the CSV
}

void TstWatchWindows::valueLogTakesEveryRead()
{
    Fixture f;
    f.device.types = {1, 0, 0, 0, 0, 0, 0, 0};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.csv"));
    f.files.saveAnswer = path;
    // The log is checked in Russian form. The guard puts back the previous default locale when the
    // test leaves, including after a failed check.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    QVERIFY(f.form->N2->actions().contains(f.form->AValueLog));
    QCOMPARE(f.form->AValueLog->text(), QStringLiteral("Запись значений в файл..."));

    f.form->AValueLog->trigger();
    QVERIFY(f.form->ValueLogActive());
    QVERIFY(f.form->AValueLog->isChecked());
    // Polling is started and the timer fires twice, giving two reads. Each read of the single
    // module writes six lines, hence 1 + 2*6.
    f.form->BtnPuskTimerClick(); // polling
    f.form->Timer1Timer();
    f.form->Timer1Timer();
    f.form->StopTimer();
    QStringList lines = fileLines(path);
    QCOMPARE(lines.size(), 1 + 2 * 6);
    // The program in Russian: ";" and a decimal comma, as a Russian spreadsheet reads it.
    QCOMPARE(QString(lines.at(0)).remove(QChar(0xFEFF)), QStringLiteral("время;устройство;модуль;вход;позиция;значение;единица;состояние"));
    // The time is the fake clock's, written day.month.year with a comma before the milliseconds.
    QVERIFY(lines.at(1).startsWith(QStringLiteral("12.12.2026 12:00:00,000;")));
    QVERIFY2(lines.at(1).endsWith(QStringLiteral(";1;1;1;TAG11;12,34;КПа;норма")), qPrintable(lines.at(1)));

    // Stopping unchecks the action, and a read made while stopped writes nothing. A second start
    // on the same file appends one more read of six lines, giving 1 + 3*6 lines with the header
    // still present exactly once.
    f.form->AValueLog->trigger(); // stop
    QVERIFY(!f.form->ValueLogActive());
    QVERIFY(!f.form->AValueLog->isChecked());
    f.form->AInPort->trigger(); // not logged
    f.form->AValueLog->trigger(); // a second start appends under the same header
    f.form->AInPort->trigger();
    lines = fileLines(path);
    QCOMPARE(lines.size(), 1 + 3 * 6);
    QCOMPARE(lines.count(lines.first()), 1);
}

void TstWatchWindows::trendsOfPickedInputs()
{
    Fixture f;
    f.device.types = {1, 0, 0, 0, 0, 0, 0, 0};
    f.form->AInPort->trigger();
    // Clicking the value of module 1, input 2 opens the trend window showing input 112. The later
    // click on input 3 gives 113.
    clickValue(*f.form, 1, 2);
    trends::TrendWindow *t = f.form->Trends();
    QVERIFY(t && t->isVisible());
    QCOMPARE(t->windowTitle(), QStringLiteral("Тренды"));
    QCOMPARE(t->ShownInputs(), (std::set<int>{112}));
    // After these two reads, 3 s apart on the fake clock, the input's series holds two points.
    f.form->AInPort->trigger();
    f.clock.date = f.clock.date.addSecs(3);
    f.form->AInPort->trigger();

    // One input: its line and the two setpoints, dashed.
    QList<QLineSeries *> lines = t->Lines();
    // With one input shown there are three series: the input's own line, then its setpoints at 20
    // and 80, drawn dashed.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0)->name(), QStringLiteral("TAG12, КПа (1.1.2)"));
    QCOMPARE(lines.at(0)->count(), 2);
    QCOMPARE(lines.at(0)->at(1).y(), 12.34);
    QCOMPARE(lines.at(1)->pen().style(), Qt::DashLine);
    QCOMPARE(lines.at(1)->at(0).y(), 20.0);
    QCOMPARE(lines.at(2)->at(0).y(), 80.0);

    // The time axis spans the range chosen (the last hour up to now), as the title says; a
    // zoom of the user's stays while reads come, until "Весь график".
    auto *axisX = qobject_cast<QDateTimeAxis *>(t->Chart()->axes(Qt::Horizontal).value(0));
    QVERIFY(axisX);
    // The axis ends at the fake clock's current time and starts 3600 s earlier.
    QCOMPARE(axisX->max(), f.clock.date);
    QCOMPARE(axisX->min(), f.clock.date.addSecs(-3600));
    QVERIFY(t->Chart()->title().contains(f.clock.date.toString(QStringLiteral("HH:mm:ss"))));
    // zoomIn pulls the axis minimum past RangeFrom(). A read 3 s later must not move that minimum;
    // only ResetZoom() puts it back at RangeFrom().
    t->Chart()->zoomIn();
    const QDateTime zoomedMin = axisX->min();
    QVERIFY(zoomedMin > t->RangeFrom());
    f.clock.date = f.clock.date.addSecs(3);
    f.form->AInPort->trigger();
    QCOMPARE(axisX->min(), zoomedMin);
    t->ResetZoom();
    QCOMPARE(axisX->min(), t->RangeFrom());

    // Two inputs: no setpoints; taking one off brings them back for the other.
    clickValue(*f.form, 1, 3);
    QCOMPARE(t->Lines().size(), 2);
    clickValue(*f.form, 1, 2);
    QCOMPARE(t->ShownInputs(), (std::set<int>{113}));
    QCOMPARE(t->Lines().size(), 3);

    // An hour later the old points are gone.
    f.clock.date = f.clock.date.addSecs(3601);
    f.form->AInPort->trigger();
    QCOMPARE(t->Store().Find(113)->points.size(), size_t(1));

    QTemporaryDir dir;
    f.files.saveAnswer = dir.filePath(QStringLiteral("t.png"));
    // The chart is saved to the scripted name; the file must load as an image, with no message
    // shown.
    t->SavePng();
    QVERIFY(!QImage(f.files.saveAnswer).isNull());
    QVERIFY(f.msg.shown.isEmpty());
}

// Esc closes the windows that stay open beside the main window, as it closes a dialog.
void TstWatchWindows::trendDatesInTheLanguage_data()
{
    // Each row gives a locale, its full date-time format, the shorter format used without the
    // year, and how the range start begins the title. For example, en_US writes 11 December 2026
    // 10:00 as "12/11/26 10:00".
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("withYear");
    QTest::addColumn<QString>("axis");
    QTest::addColumn<QString>("fromInTitle");
    QTest::newRow("ru") << "ru_RU" << "dd.MM.yyyy HH:mm" << "dd.MM HH:mm" << "11.12.2026 10:00";
    QTest::newRow("en") << "en_US" << "M/d/yy HH:mm" << "M/d HH:mm" << "12/11/26 10:00";
}

void TstWatchWindows::trendDatesInTheLanguage()
{
    QFETCH(QString, locale);
    const QLocale before;
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    QLocale::setDefault(QLocale(locale));
    // QTEST compares each result with the named column of the current data row.
    QTEST(trends::TrendRange::DateTimeFormat(), "withYear");
    QTEST(trends::TrendRange::DateTimeFormat(false), "axis");
    trends::TrendRange range;
    // Now is fixed at 13.12.2026 12:00, so the span from 11.12 10:00 to 12.12 10:00 lies in the
    // past, and SetFixed must accept it.
    range.SetNow([] { return QDateTime(QDate(2026, 12, 13), QTime(12, 0)); });
    QVERIFY(range.SetFixed(QDateTime(QDate(2026, 12, 11), QTime(10, 0)), QDateTime(QDate(2026, 12, 12), QTime(10, 0))));
    QFETCH(QString, fromInTitle);
    QVERIFY2(range.Title().startsWith(fromInTitle), qPrintable(range.Title()));
}

// Each of the four side windows is opened through its click handler. The test finds the window's
// QShortcut named "CloseOnEscape", checks it is bound to Esc, emits activated directly and
// requires the window to be hidden.
void TstWatchWindows::escapeClosesTheWindows()
{
    Fixture f;
    f.form->MonitorClick();
    f.form->TrendsClick();
    f.form->OverviewClick();
    f.form->JournalClick();
    for (QWidget *w : {static_cast<QWidget *>(f.form->Monitor()), static_cast<QWidget *>(f.form->Trends()),
                       static_cast<QWidget *>(f.form->Overview()), static_cast<QWidget *>(f.form->Journal())}) {
        QVERIFY(w && w->isVisible());
        auto *esc = w->findChild<QShortcut *>(QStringLiteral("CloseOnEscape"));
        QVERIFY2(esc, qPrintable(w->objectName()));
        QCOMPARE(esc->key(), QKeySequence(Qt::Key_Escape));
        emit esc->activated();
        QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
    }
}

QTEST_MAIN(TstWatchWindows)
#include "tst_watchwindows.moc"
