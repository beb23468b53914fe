// zelt-sim as a program: over a real pseudo-terminal, opened with plain POSIX calls (no parity).

#include "ModbusCrc.h"
#include "SimProcess.h"

#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

using zelt::test::SimProcess;

namespace {

int openLine(const QString &path, speed_t speed)
{
    const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
    if (fd < 0)
        return -1;
    termios t{};
    ::tcgetattr(fd, &t);
    ::cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD | CSTOPB;
    t.c_cflag &= ~tcflag_t(PARENB);
    ::cfsetispeed(&t, speed);
    ::cfsetospeed(&t, speed);
    ::tcsetattr(fd, TCSANOW, &t);
    return fd;
}

// Sends a request and collects the reply until `want` bytes or a generous time-out.
QByteArray exchange(int fd, const QByteArray &req, int want)
{
    if (::write(fd, req.constData(), size_t(req.size())) != req.size())
        return {};
    QByteArray got;
    QDeadlineTimer deadline(10000);
    while (got.size() < want && !deadline.hasExpired()) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, int(deadline.remainingTime())) <= 0)
            break;
        char buf[512];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        got.append(buf, qsizetype(n));
    }
    return got;
}

} // namespace

class TestSimPty : public QObject {
    Q_OBJECT
private slots:
    void answersOverAPty()
    {
        QTemporaryDir dir;
        const QString link = dir.filePath(QStringLiteral("ttyZELT"));
        SimProcess sim;
        QVERIFY2(sim.start(SimProcess::demoLine(), {QStringLiteral("--symlink"), link}), qPrintable(sim.errorString()));
        QVERIFY(sim.ptyPath().startsWith(QStringLiteral("/dev/")));
        QCOMPARE(QFileInfo(link).symLinkTarget(), sim.ptyPath());

        int fd = openLine(sim.ptyPath(), B9600);
        QVERIFY(fd >= 0);
        QCOMPARE(exchange(fd, QByteArray::fromHex("0111c02c"), 13).toHex(' '),
                 QByteArray("01 11 08 01 02 03 04 00 03 00 00 d6 77"));
        ::close(fd);

        // The program may close and reopen the port, at another speed, through the link.
        fd = openLine(link, B115200);
        QVERIFY(fd >= 0);
        const QByteArray block = exchange(fd, QByteArray::fromHex("014401d2c0"), 235);
        QCOMPARE(block.size(), 235);
        QCOMPARE(block.left(5), QByteArray::fromHex("0144e60100"));
        QVERIFY(zelt::sim::ModbusCrc::check(block));
        ::close(fd);

        sim.stop();
        QVERIFY(!QFileInfo::exists(link) && !QFileInfo(link).isSymLink());
    }

    // A terminal left with echo on must not send the replies back to the devices as requests.
    void terminalEchoIsNoLoop()
    {
        SimProcess sim;
        QVERIFY2(sim.start(SimProcess::demoLine(), {QStringLiteral("--no-pace")}), qPrintable(sim.errorString()));
        const int fd = openLine(sim.ptyPath(), B9600);
        QVERIFY(fd >= 0);
        termios t{};
        ::tcgetattr(fd, &t);
        t.c_lflag |= ECHO;
        t.c_lflag &= ~tcflag_t(ECHOCTL);   // echo the bytes as they are
        ::tcsetattr(fd, TCSANOW, &t);
        QCOMPARE(exchange(fd, QByteArray::fromHex("010e81e4"), 4), QByteArray::fromHex("010e81e4"));
        pollfd p{fd, POLLIN, 0};
        QCOMPARE(::poll(&p, 1, 500), 0);   // one request, one reply, then quiet
        ::close(fd);
    }

    void badFileIsRefused()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("bad.json"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(R"({"devices":[{"number":1,"modules":[{"slot":9,"type":"KORA"}]}]})");
        f.close();
        QProcess p;
        p.start(SimProcess::simPath(), {file});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY(p.exitCode() != 0);
        QVERIFY(p.readAllStandardOutput().isEmpty());   // no pty path: nobody waits for a line
        const QString err = QString::fromLocal8Bit(p.readAllStandardError());
        QVERIFY2(err.contains(file) && err.contains(QStringLiteral("device 1")) && err.contains(QStringLiteral("'slot'")),
                 qPrintable(err));
    }
};

QTEST_GUILESS_MAIN(TestSimPty)
#include "tst_simpty.moc"
