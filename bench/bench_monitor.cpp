// Traffic monitor benchmark: the monitor window (offscreen unless a display is given) takes
// 100,000 frames, in bursts as a fast line would bring them, while it repaints. Prints
//  - the longest gap between two repaints of the table and between two ticks of a 10 ms
//    timer (how long the window was frozen at worst; target: under 50 ms);
//  - the resident memory before the first frame, when the ring is first full and at the end
//    (flat once the ring is full).
// Usage: bench_monitor [--frames N] [--burst N]

#include "AppContext.h"
#include "FrameMeaning.h"
#include "FrameTableModel.h"
#include "Messenger.h"
#include "MonitorWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTableView>
#include <QTimer>

#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

using namespace zelt;

namespace {

class NoFiles final : public dialogs::IFileDialogs {
public:
    QString getOpenFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString getSaveFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
};

class Silent final : public link::IMessenger {
public:
    link::MsgAnswer show(const link::Message &m) override { return m.defaultAnswer; }
    void beep() override {}
};

double residentMiB()
{
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    return parts.size() > 1 ? double(parts.at(1).toLongLong()) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

// Longest time between two events of one kind on a widget.
// The wall time shows what the user saw; the CPU time of this thread in the same gap shows how
// much of it was the program's own work (on a loaded machine the rest is waiting for a CPU).
class GapMeter final : public QObject {
public:
    explicit GapMeter(QEvent::Type type) : type_(type) {}
    double longestMs = 0;
    double longestCpuMs = 0;
    int count = 0;
    void reset()
    {
        longestMs = 0;
        longestCpuMs = 0;
        count = 0;
        last_.invalidate();
    }
    void tick()
    {
        const double cpu = threadCpuMs();
        if (last_.isValid()) {
            longestMs = std::max(longestMs, double(last_.nsecsElapsed()) / 1e6);
            longestCpuMs = std::max(longestCpuMs, cpu - lastCpu_);
        }
        last_.start();
        lastCpu_ = cpu;
        ++count;
    }
    static double threadCpuMs()
    {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return double(ts.tv_sec) * 1000.0 + double(ts.tv_nsec) / 1e6;
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == type_)
            tick();
        return QObject::eventFilter(o, e);
    }

private:
    QEvent::Type type_;
    QElapsedTimer last_;
    double lastCpu_ = 0;
};

// A module block read and its reply, as the line would bring them.
link::FrameRecord frame(int n)
{
    link::FrameRecord r;
    r.monotonicMs = n;
    r.wallTime = QDateTime::currentDateTime();
    r.device = 1 + n % 4;
    r.function = 0x44;
    r.request = QByteArray("\x01\x44\x03\x00\x00", 5);
    if (n % 2) {
        r.direction = link::FrameDirection::Received;
        r.bytes = QByteArray(235, '\x20');
        r.status = n % 50 == 1 ? 131 : 0;
    } else {
        r.bytes = r.request;
    }
    r.statusText = link::OutcomeText(r.status, r.direction);
    return r;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    auto option = [&](const char *name, int fallback) {
        const int i = int(args.indexOf(QString::fromLatin1(name)));
        return i >= 0 && i + 1 < args.size() ? std::max(1, args.at(i + 1).toInt()) : fallback;
    };
    const int total = option("--frames", 100000);
    // Frames per 1 ms tick: 50 gives some 20,000 frames a second, hundreds of times what a line
    // at 115200 baud carries.
    const int burst = option("--burst", 50);

    NoFiles files;
    Silent msg;
    monitor::FrameTableModel model;
    monitor::MonitorWindow window(model, files, msg);
    window.resize(900, 600);
    window.show();

    GapMeter paints(QEvent::Paint);
    window.Table()->viewport()->installEventFilter(&paints);
    GapMeter ticks(QEvent::None);
    QTimer heartbeat;
    heartbeat.setInterval(10);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] { ticks.tick(); });

    // Settle: first paint, fonts, page faults.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    const double before = residentMiB();
    double whenFull = 0;

    int sent = 0;
    double paintGap = 0;
    double paintCpu = 0;
    double tickGap = 0;
    int paintCount = 0;
    QTimer producer;
    producer.setInterval(1);
    QElapsedTimer wall;
    QObject::connect(&producer, &QTimer::timeout, [&] {
        for (int i = 0; i < burst && sent < total; ++i)
            model.onFrame(frame(sent++));
        if (whenFull == 0 && model.HeldCount() >= model.Capacity())
            whenFull = residentMiB();
        if (sent >= total) {
            producer.stop();
            // The window is idle from here on: no more repaints are due.
            QTimer::singleShot(60, &app, [&] {
                paintGap = paints.longestMs;
                paintCpu = paints.longestCpuMs;
                paintCount = paints.count;
                tickGap = ticks.longestMs;
            });
            // Let the last batch reach the view, then stop.
            QTimer::singleShot(300, &app, &QCoreApplication::quit);
        }
    });
    paints.reset();
    ticks.reset();
    wall.start();
    heartbeat.start();
    producer.start();
    QApplication::exec();
    const double seconds = double(wall.elapsed()) / 1000.0;
    const double after = residentMiB();

    std::printf("frames %d in %.2f s (%.0f frames/s), ring %d, rows at end %d\n", total, seconds, total / seconds,
                model.Capacity(), model.rowCount());
    std::printf("longest repaint gap %.1f ms over %d repaints (busy %.1f ms of CPU at most between two "
                "repaints); longest 10 ms timer gap %.1f ms (target < 50 ms)\n",
                paintGap, paintCount, paintCpu, tickGap);
    std::printf("resident memory: before %.1f MiB, ring first full %.1f MiB, after %d frames %.1f MiB "
                "(growth after full: %.1f MiB)\n",
                before, whenFull, total, after, after - whenFull);
    std::printf("target %s\n", paintGap < 50 && tickGap < 50 ? "met" : "NOT met");
    return 0;
}
