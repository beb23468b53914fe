// The traffic monitor's table model: a ring that keeps the newest frames and no more, rows
// that follow the filters (device, failures only) also while frames come and go, pause and
// clear. QAbstractItemModelTester checks every change signal the view relies on.

#include "FrameTableModel.h"

#include <QAbstractItemModelTester>
#include <QTest>

using namespace zelt;

namespace {

// Frame number n: device 1 + n % 3, every fifth a failed reply. monotonicMs holds n.
link::FrameRecord frame(int n)
{
    // Every field is derived from n alone, so expected() can recompute any frame's filter result
    // from its number: n = 4 gives device 2, sent, status 130 (failed); n = 3 gives device 1,
    // received, status 0.
    link::FrameRecord r;
    r.monotonicMs = n;
    r.device = 1 + n % 3;
    r.function = 0x11;
    r.direction = n % 2 ? link::FrameDirection::Received : link::FrameDirection::Sent;
    r.status = n % 5 == 4 ? 130 : 0;
    r.bytes = QByteArray("\x01\x11\xC0\x2C", 4);
    // Received frames carry their request, from which the meaning column is named, as
    // failedRowsAreRed checks on row 0.
    if (r.direction == link::FrameDirection::Received)
        r.request = r.bytes;
    return r;
}

// The frame numbers of the visible rows, in row order.
QList<int> shown(const monitor::FrameTableModel &m)
{
    QList<int> out;
    for (int row = 0; row < m.rowCount(); ++row)
        out << int(m.Record(row).monotonicMs);
    return out;
}

// The numbers in [from, to) that keep accepts, ascending, which is the order the rows must show.
QList<int> expected(int from, int to, const std::function<bool(int)> &keep)
{
    QList<int> out;
    for (int n = from; n < to; ++n)
        if (keep(n))
            out << n;
    return out;
}

} // namespace

class TstMonitorModel : public QObject {
    Q_OBJECT
private slots:
    void ringKeepsTheNewest_data();
    void ringKeepsTheNewest();
    void filters_data();
    void filters();
    void pauseAndClear();
    void failedRowsAreRed();
};

void TstMonitorModel::ringKeepsTheNewest_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("batch");
    QTest::newRow("fewer than the ring") << 60 << 7;
    QTest::newRow("one batch larger than the ring") << 250 << 250;
    QTest::newRow("many small batches") << 250 << 3;
    QTest::newRow("batches of the ring's size") << 400 << 100;
}

void TstMonitorModel::ringKeepsTheNewest()
{
    QFETCH(int, total);
    QFETCH(int, batch);
    monitor::FrameTableModel model(100);
    // The tester is attached before any frame arrives, so every insert and removal the ring makes
    // is checked.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (int n = 0; n < total; ++n) {
        model.onFrame(frame(n));
        // Frames are pushed in batches of the given size, with a final Flush for the remainder;
        // with 250 frames in one batch the ring of 100 must end holding frames 150..249.
        if ((n + 1) % batch == 0)
            model.Flush();
    }
    model.Flush();
    QCOMPARE(model.HeldCount(), std::min(total, 100));
    QCOMPARE(shown(model), expected(std::max(0, total - 100), total, [](int) { return true; }));
}

void TstMonitorModel::filters_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<bool>("failuresOnly");
    QTest::newRow("device 2") << 2 << false;
    QTest::newRow("failures only") << 0 << true;
    QTest::newRow("failures of device 3") << 3 << true;
    QTest::newRow("a device that sent nothing") << 9 << false;
}

void TstMonitorModel::filters()
{
    QFETCH(int, device);
    QFETCH(bool, failuresOnly);
    const auto keep = [&](int n) {
        const link::FrameRecord r = frame(n);
        return (device == 0 || r.device == device) && (!failuresOnly || r.failed());
    };
    // A ring of 50 that ends holding frames 80..129 after 130 frames.
    monitor::FrameTableModel model(50);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    for (int n = 0; n < 40; ++n)
        model.onFrame(frame(n));
    model.Flush();
    // The filters are set after the frames are in, so the existing rows must be refiltered, not
    // only new ones.
    model.SetDeviceFilter(device);
    model.SetFailuresOnly(failuresOnly);
    QCOMPARE(shown(model), expected(0, 40, keep));
    // Frames keep coming and the oldest leave the ring: the rows follow both.
    for (int n = 40; n < 130; ++n) {
        model.onFrame(frame(n));
        // Flushing on multiples of 7 gives batches of uneven size that also cross the ring's
        // capacity.
        if (n % 7 == 0)
            model.Flush();
    }
    model.Flush();
    QCOMPARE(shown(model), expected(80, 130, keep));
    QCOMPARE(model.HeldCount(), 50);
    // Without filters every held frame is a row again.
    model.SetDeviceFilter(0);
    model.SetFailuresOnly(false);
    QCOMPARE(shown(model), expected(80, 130, [](int) { return true; }));
}

void TstMonitorModel::pauseAndClear()
{
    monitor::FrameTableModel model(10);
    model.onFrame(frame(0));
    model.SetPaused(true);
    // A frame that arrives while paused is dropped rather than kept back, so only 0 and 2 appear
    // later.
    model.onFrame(frame(1));
    model.SetPaused(false);
    model.onFrame(frame(2));
    // Frames reach the view on their own, without anyone flushing.
    QTRY_COMPARE(model.rowCount(), 2);
    QCOMPARE(shown(model), (QList<int>{0, 2}));
    model.Clear();
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(model.HeldCount(), 0);
}

void TstMonitorModel::failedRowsAreRed()
{
    monitor::FrameTableModel model(10);
    for (int n = 3; n < 5; ++n)
        model.onFrame(frame(n));
    model.Flush();
    // Row 0 is frame 3 (status 0) with no foreground; row 1 is frame 4 (status 130) in red.
    QVERIFY(!model.data(model.index(0, 0), Qt::ForegroundRole).isValid());
    QCOMPARE(model.data(model.index(1, 0), Qt::ForegroundRole).value<QBrush>().color(), QColor(200, 0, 0));
    QCOMPARE(model.CellText(0, monitor::FrameTableModel::Direction), QStringLiteral("←"));
    QCOMPARE(model.CellText(1, monitor::FrameTableModel::Direction), QStringLiteral("→"));
    QCOMPARE(model.CellText(0, monitor::FrameTableModel::Meaning), QStringLiteral("идентификация"));
}

QTEST_MAIN(TstMonitorModel)
#include "tst_monitormodel.moc"
