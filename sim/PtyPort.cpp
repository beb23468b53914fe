/*
 * Serves the simulated line over a pseudo-terminal: open creates the pair, sets the slave end raw
 * at 9600 baud and watches the non-blocking master for requests. readRequests drains the master
 * into the frame splitter and answers each frame it completes; a frame still pending after a drain
 * is answered through flushGap once the gap timer runs out. answer asks the line for a reply only
 * while the port's settings match the line's, and the pacer writes the reply back to the master,
 * one byte time per byte when pacing is on. open must succeed first, since the notifier that
 * drives reading is made there.
 */
#include "PtyPort.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace zelt::sim {

namespace {

constexpr int kBitsPerByte = 11;   // start, 8 data, stop bits or parity

// Any speed constant not listed, B0 included, counts as 9600, so pacing and the settings check
// fall back to that rate.
int baudOf(speed_t s)
{
    switch (s) {
    case B50: return 50;
    case B75: return 75;
    case B110: return 110;
    case B134: return 134;
    case B150: return 150;
    case B200: return 200;
    case B300: return 300;
    case B600: return 600;
    case B1200: return 1200;
    case B1800: return 1800;
    case B2400: return 2400;
    case B4800: return 4800;
    case B9600: return 9600;
    case B19200: return 19200;
    case B38400: return 38400;
    case B57600: return 57600;
    case B115200: return 115200;
    case B230400: return 230400;
    case B460800: return 460800;
    case B500000: return 500000;
    case B576000: return 576000;
    case B921600: return 921600;
    case B1000000: return 1000000;
    default: return 9600;
    }
}

} // namespace

// The writer reports in the pacer's terms: 0 when the non-blocking write would block or was
// interrupted, so the pacer retries shortly, and -1 for any other error, on which the reply is
// dropped.
PtyPort::PtyPort(SimLine &l, bool paced, bool talk, QObject *parent)
    : QObject(parent), line(l), pace(paced), verbose(talk),
      pacer(
          [this](const char *data, qint64 count) -> qint64 {
              const ssize_t n = ::write(master, data, size_t(count));
              if (n < 0)
                  return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) ? 0 : -1;
              return n;
          },
          talk)
{
    // Fires once when no bytes have come for the splitter's gap time, so the last frame of a burst
    // is still cut and answered.
    gapTimer.setSingleShot(true);
    gapTimer.setInterval(FrameSplitter::kGapMs);
    connect(&gapTimer, &QTimer::timeout, this, &PtyPort::flushGap);
    // After a read error the notifier is off; this turns it back on after 100 ms, polling a
    // failing master ten times a second instead of spinning.
    retryRead.setSingleShot(true);
    retryRead.setInterval(100);
    connect(&retryRead, &QTimer::timeout, this, [this] {
        if (reader)
            reader->setEnabled(true);
    });
}

PtyPort::~PtyPort()
{
    delete reader;
    if (master >= 0)
        ::close(master);
    if (slave >= 0)
        ::close(slave);
}

bool PtyPort::open(QString *error)
{
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        *error = QStringLiteral("cannot open a pseudo-terminal: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    path = QString::fromLocal8Bit(name);
    termios t{};
    // Raw mode with the receiver on and modem lines ignored, at 9600 until the program sets its
    // own speed; if tcgetattr fails the slave keeps openpty's settings.
    if (::tcgetattr(slave, &t) == 0) {
        ::cfmakeraw(&t);
        t.c_cflag |= CLOCAL | CREAD;
        ::cfsetispeed(&t, B9600);
        ::cfsetospeed(&t, B9600);
        ::tcsetattr(slave, TCSANOW, &t);
    }
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(slave, F_SETFD, FD_CLOEXEC);
    reader = new QSocketNotifier(master, QSocketNotifier::Read);
    connect(reader, &QSocketNotifier::activated, this, &PtyPort::readRequests);
    return true;
}

// Unconfigured baud and stop bits, or an unreadable slave, match any port; otherwise each
// configured value must agree and parity must be off, e.g. a line at 19200 with stop bits 0
// matches 19200 8N2 but not 9600 or even parity.
bool PtyPort::settingsMatch() const
{
    if (lineBaud <= 0 && lineStopBits <= 0)
        return true;
    termios t{};
    if (slave < 0 || ::tcgetattr(slave, &t) != 0)
        return true;
    if (lineBaud > 0 && baudOf(::cfgetospeed(&t)) != lineBaud)
        return false;
    if (lineStopBits > 0 && ((t.c_cflag & CSTOPB) ? 2 : 1) != lineStopBits)
        return false;
    return (t.c_cflag & PARENB) == 0; // the line itself runs without parity
}

int PtyPort::baudRate() const
{
    termios t{};
    if (slave < 0 || ::tcgetattr(slave, &t) != 0)
        return 9600;
    return baudOf(::cfgetospeed(&t));
}

// Reads until EAGAIN, which the non-blocking master gives instead of stalling the event loop;
// EINTR retries the read.
void PtyPort::readRequests()
{
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(master, chunk, sizeof chunk);
        if (n > 0) {
            const QByteArray bytes(chunk, qsizetype(n));
            if (verbose)
                pacer.log("rx", bytes);
            for (const auto &frame : splitter.feed(bytes, qint64(pacer.nowMs())))
                answer(frame);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            // Should not happen while our own end of the slave is open; never spin on it.
            reader->setEnabled(false);
            retryRead.start();
        }
        break;
    }
    // Restarts the single-shot gap timer, so the gap counts from the last bytes read.
    if (splitter.pending())
        gapTimer.start();
}

void PtyPort::flushGap()
{
    for (const auto &frame : splitter.flush())
        answer(frame);
}

void PtyPort::answer(const FrameSplitter::Frame &frame)
{
    // A serial line has no echo; a program that left the terminal's echo on would otherwise get our
    // replies back to us as requests (an echoed 0x0E would never end).
    termios t{};
    if (::tcgetattr(slave, &t) == 0 && (t.c_lflag & (ECHO | ECHONL))) {
        t.c_lflag &= ~tcflag_t(ECHO | ECHONL);
        ::tcsetattr(slave, TCSANOW, &t);
    }
    SimReply reply;
    // With matching settings the line decides the reply; otherwise only a frame whose first byte
    // addresses one of the line's devices gets the fixed three-byte reply, and any other frame
    // gets an empty one, which the pacer drops.
    if (settingsMatch()) {
        reply = line.handle(frame.bytes, qint64(pacer.nowMs()));
    } else if (!frame.bytes.isEmpty() && line.device(quint8(frame.bytes.at(0)))) {
        // A device whose UART runs at other settings reads noise, acts on nothing and answers noise.
        reply.bytes = QByteArray::fromHex("f80080");
        if (verbose)
            pacer.log("--", frame.bytes, QStringLiteral("(port settings differ from the line's: noise)"));
    }
    // The byte time uses the rate the program has set now, e.g. 1000 × 11 / 19200 ≈ 0.57 ms; 0
    // sends the reply at once.
    pacer.answer(frame, reply, pace ? 1000.0 * kBitsPerByte / baudRate() : 0.0);
}

} // namespace zelt::sim
