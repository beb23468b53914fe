// The whole line from the main window on fakes: the trend window shows stored history on
// opening; "Обзор линии" polls the devices of the line and opens one; "Журнал событий" lists
// the changes, acknowledges alarms (the status bar counts them) and exports CSV.

#include "Fixture.h"
#include "HistoryStore.h"
#include "JournalWindow.h"
#include "LineWatcher.h"
#include "OverviewWindow.h"
#include "ParolFile.h"
#include "TrendWindow.h"

#include <QChart>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QSettings>
#include <QTableWidget>
#include <QTest>

using namespace zelt;

namespace {

// Each test starts from an empty history file in the test's data folder.
void freshHistory()
{
    const QString path = history::HistoryStore::DefaultPath();
    for (const char *suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
}

} // namespace

class TstLineWindows : public QObject {
    Q_OBJECT

private slots:
    void trendShowsStoredHistoryOnOpening();
    void overviewJournalAndAcknowledgement();
};

void TstLineWindows::trendShowsStoredHistoryOnOpening()
{
    freshHistory();
    test::Fixture f(false);
    const QDateTime now = f.clock.date;
    {
        history::HistoryStore store;
        QVERIFY(store.Open(history::HistoryStore::DefaultPath()));
        std::vector<history::Sample> samples;
        for (int m = 50; m >= 0; --m)
            samples.push_back({111, now.addSecs(-60 * m).toMSecsSinceEpoch(), 40.0 + m, 0, 100});
        samples.push_back({111, now.addSecs(-2 * 3600).toMSecsSinceEpoch(), 1.0, 0, 100}); // before the hour
        std::vector<history::JournalEvent> none;
        QVERIFY(store.WriteCycle(samples, none, {{111, 1, 1, 1, QStringLiteral("PT-101"), QStringLiteral("КПа"), 0, 100}}));
    }
    // Chosen in an earlier run.
    QSettings(f.form->ParolFile().SettingsPath(), QSettings::IniFormat).setValue(QStringLiteral("trends/inputs"), QStringLiteral("111"));

    f.form->TrendsClick();
    trends::TrendWindow *t = f.form->Trends();
    QCOMPARE(t->ShownInputs(), (std::set<int>{111}));
    const QList<QLineSeries *> lines = t->Lines();
    QVERIFY(!lines.isEmpty());
    QCOMPARE(lines.at(0)->name(), QStringLiteral("PT-101, КПа (1.1.1)"));
    QCOMPARE(lines.at(0)->count(), 51); // the last hour, nothing older
    QCOMPARE(lines.at(0)->at(0).y(), 90.0);
    QVERIFY(t->Chart()->title().contains(QStringLiteral("(1 ч)")));

    // "15 мин" shows the last quarter of an hour; a pan back brings older values.
    t->SetSpan(15 * 60 * 1000);
    QCOMPARE(t->Lines().at(0)->count(), 16);
    t->Pan(-1.0);
    QCOMPARE(t->Lines().at(0)->count(), 16);
    QCOMPARE(t->Lines().at(0)->at(0).y(), 70.0);
}

void TstLineWindows::overviewJournalAndAcknowledgement()
{
    freshHistory();
    test::Fixture f;
    f.device.types = {1, 0, 0, 0, 0, 0, 0, 0};
    f.device.state = 0x02; // every input above its upper setpoint
    f.device.value = "   89,3 ";

    f.form->OverviewClick();
    overview::OverviewWindow *o = f.form->Overview();
    QVERIFY(o && o->isVisible());
    QCOMPARE(o->windowTitle(), QStringLiteral("Обзор линии"));
    o->Devices->setText(QStringLiteral("1"));
    o->StartStopClick();
    QVERIFY(f.form->Watcher().Running());
    QVERIFY(QTest::qWaitFor([&] { return f.form->Watcher().Cycles() >= 2; }, 20000));
    o->StartStopClick();
    QVERIFY(!f.form->Watcher().Running());
    QCOMPARE(o->Table->item(0, 2)->text(), QStringLiteral("отвечает"));
    QCOMPARE(o->Table->item(0, overview::OverviewWindow::kFirstModuleColumn)->background().color(), QColor(255, 0, 0));
    QVERIFY(o->Table->item(0, overview::OverviewWindow::kFirstModuleColumn + 8)->text().startsWith(QStringLiteral("TAG11: H(L-H), 89,3 КПа")));
    QVERIFY(o->State->text().contains(QStringLiteral("циклов")));
    // The list is remembered for the port.
    QCOMPARE(f.form->LineDevices(), QList<int>({1}));

    // The six alarms are in the journal and counted in the status bar.
    f.form->JournalClick();
    journal::JournalWindow *j = f.form->Journal();
    QCOMPARE(j->Rows().size(), size_t(6));
    QCOMPARE(j->Rows().front().newState, QStringLiteral("H(L-H)"));
    QVERIFY(f.form->AlarmCount && f.form->AlarmCount->text().contains(QStringLiteral("6")));

    // "Квитировать" the first two: who and a comment; acknowledgement rows of their own.
    j->Table->selectRow(0);
    j->Table->setSelectionMode(QAbstractItemView::MultiSelection);
    j->Table->selectRow(1);
    f.runner.steps.push_back([](QDialog &d) {
        auto &ack = static_cast<journal::AckDialog &>(d);
        ack.Who->setText(QStringLiteral("иванов"));
        ack.Comment->setText(QStringLiteral("датчик проверен"));
        d.accept();
    });
    j->AckClick();
    QCOMPARE(f.form->History().UnackedAlarms(), 4);
    QVERIFY(f.form->AlarmCount->text().contains(QStringLiteral("4")));
    QCOMPARE(j->Rows().size(), size_t(8));

    QTemporaryDir dir;
    f.files.saveAnswer = dir.filePath(QStringLiteral("j.csv"));
    j->ExportClick();
    QFile csv(f.files.saveAnswer);
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = csv.readAll().split('\n');
    QVERIFY(lines.at(0).contains("время"));
    QCOMPARE(lines.size(), 1 + 8 + 1);

    // A double-click opens the device in the main window: selected and read.
    f.line.written.clear();
    o->onOpenDevice(1);
    QCOMPARE(f.form->Serv().NUstr, 0);
    QVERIFY(!f.line.framesOf(0x44).isEmpty());
    QVERIFY(f.msg.shown.isEmpty());
}

QTEST_MAIN(TstLineWindows)
#include "tst_linewindows.moc"
