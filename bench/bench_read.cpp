// Benchmark of the main window on the demo line (zelt-sim pacing its replies at 9600 baud):
//  - a full F9 read of device 1: wall time / wire floor, where the floor is every request and
//    reply byte x 11 bits / baud plus one TxDelay per request (median of several reads);
//  - the longest gap between two repaints of the main window during that read (a 5 ms timer
//    asks for a repaint all the time, as an animation would);
//  - CPU time / wall time of the process during a 3000 ms WaitMs;
//  - time from the start of the process (and of main) to the password dialog on the screen;
//  - resident memory after a full read.
// Run it on a display (xvfb-run -a bench_read) or with QT_QPA_PLATFORM=offscreen.
// Usage: bench_read [--reads N]   (zelt-sim: $ZELT_SIM, else next to this build)

#include "BenchCommon.h"
#include "DemoLine.h"
#include "Obr_zelt.h"
#include "Obrpar_mb.h"
#include "QSerialLine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace zelt;

using bench::PrintingMessenger;
using bench::option;
using bench::CountingLine;

namespace {

QElapsedTimer sinceMain;

double cpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Milliseconds since this process started (from /proc: the kernel's start time in ticks).
double msSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray s = stat.readAll();
    const QList<QByteArray> fields = s.mid(s.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble(); // field 22 of the whole line
    const double up = uptime.readAll().split(' ').value(0).toDouble();
    return (up - startTicks / double(sysconf(_SC_CLK_TCK))) * 1000.0;
}

long residentKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

class NoFiles final : public dialogs::IFileDialogs {
public:
    QString getOpenFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
    QString getSaveFileName(QWidget *, const QString &, const QString &, const QString &) override { return {}; }
};

// Shows the password dialog for real and notes when it is first painted; then confirms it
// with an empty entry.
class TimingRunner final : public dialogs::IDialogRunner, public QObject {
public:
    double shownSinceMain = -1;
    double shownSinceStart = -1;
    int exec(QDialog &d) override
    {
        d.installEventFilter(this);
        return d.exec();
    }
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint && shownSinceMain < 0) {
            shownSinceMain = double(sinceMain.nsecsElapsed()) / 1e6;
            shownSinceStart = msSinceProcessStart();
            auto *d = static_cast<dialogs::TFPSW *>(o);
            QTimer::singleShot(0, d, [d] {
                d->Edit1->clear();
                d->done(0);
            });
        }
        return QObject::eventFilter(o, e);
    }
};

// Records the time of every paint of the window.
class PaintClock final : public QObject {
public:
    QElapsedTimer clock;
    std::vector<qint64> paints;
    bool eventFilter(QObject *o, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            paints.push_back(clock.nsecsElapsed());
        return QObject::eventFilter(o, e);
    }
    double longestGapMs(qint64 from, qint64 to) const
    {
        qint64 last = from;
        qint64 worst = 0;
        for (qint64 t : paints) {
            if (t < from || t > to)
                continue;
            worst = std::max(worst, t - last);
            last = t;
        }
        worst = std::max(worst, to - last);
        return double(worst) / 1e6;
    }
};

} // namespace

int main(int argc, char **argv)
{
    sinceMain.start();
    QApplication app(argc, argv);
    int reads = 5;
    const QStringList args = app.arguments();
    if (const int i = int(args.indexOf(QStringLiteral("--reads"))); i >= 0 && i + 1 < args.size())
        reads = std::max(1, args.at(i + 1).toInt());

    ui::DemoLine demo;
    QString why;
    if (!demo.Start(&why)) {
        std::fprintf(stderr, "bench_read: %s\n", why.toLocal8Bit().constData());
        return 2;
    }
    CountingLine line;
    link::RealClock clock;
    PrintingMessenger msg;
    NoFiles files;
    TimingRunner runner;
    QTemporaryDir config;
    const QString port = demo.PortPath();
    ui::TForm1 form(line, clock, msg, files, runner, config.path(), [port] { return QStringList{port}; });
    form.show();
    // The log-in runs from the event loop once the window is shown.
    QElapsedTimer wait;
    wait.start();
    while (runner.shownSinceMain < 0 && wait.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    while (form.CommandRunning() && wait.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);

    form.Port().PortSettings.PortName = port;
    form.Port().PortSettings.Baud = QStringLiteral("9600");
    if (form.Port().OpenPort() != 0) {
        std::fprintf(stderr, "bench_read: cannot open %s\n", port.toLocal8Bit().constData());
        return 3;
    }
    const int txDelay = form.Port().GetTxDelay();

    PaintClock paints;
    paints.clock.start();
    form.installEventFilter(&paints);
    QTimer animate;
    QObject::connect(&animate, &QTimer::timeout, &form, [&form] { form.update(); });
    animate.start(5);

    std::vector<double> ratios;
    std::vector<double> gaps;
    double worstGap = 0;
    for (int r = 0; r < reads; ++r) {
        // Settle, so the read starts from an idle window.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 200)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        line.sent = line.received = line.requests = 0;
        const int before = msg.count;
        const qint64 t0 = paints.clock.nsecsElapsed();
        form.InPortClick();
        const qint64 t1 = paints.clock.nsecsElapsed();
        if (msg.count != before) {
            std::fprintf(stderr, "bench_read: the read reported a failure\n");
            return 4;
        }
        const double wallMs = double(t1 - t0) / 1e6;
        const double floorMs = double(line.sent + line.received) * 11.0 * 1000.0 / 9600.0 + txDelay * line.requests;
        ratios.push_back(wallMs / floorMs);
        worstGap = std::max(worstGap, paints.longestGapMs(t0, t1));
        gaps.push_back(paints.longestGapMs(t0, t1));
        std::printf("read %d: %d requests, %ld + %ld bytes, %.1f ms, floor %.1f ms, ratio %.3f, longest repaint gap %.1f ms\n",
                    r + 1, line.requests, line.sent, line.received, wallMs, floorMs, wallMs / floorMs,
                    paints.longestGapMs(t0, t1));
    }
    animate.stop();
    std::sort(ratios.begin(), ratios.end());
    std::sort(gaps.begin(), gaps.end());

    // CPU while waiting.
    const double cpu0 = cpuSeconds();
    QElapsedTimer w;
    w.start();
    form.Port().WaitMs(3000);
    const double waitWall = double(w.nsecsElapsed()) / 1e9;
    const double waitCpu = cpuSeconds() - cpu0;

    std::printf("\nF9 read of device 1 / wire floor (median of %d): %.3f   (target <= 1.1)\n", reads,
                ratios[ratios.size() / 2]);
    std::printf("longest gap between two repaints during a read: %.1f ms worst, %.1f ms median of the reads   (target <= 50)\n",
                worstGap, gaps[gaps.size() / 2]);
    std::printf("CPU / wall during WaitMs(3000): %.4f (%.1f ms CPU in %.0f ms)   (target <= 0.02)\n",
                waitCpu / waitWall, waitCpu * 1000, waitWall * 1000);
    std::printf("password dialog on the screen: %.0f ms after main(), %.0f ms after the process started\n",
                runner.shownSinceMain, runner.shownSinceStart);
    std::printf("resident memory after the reads: %ld KiB\n", residentKiB());

    form.hide();
    line.close();
    demo.Stop();
    return 0;
}
