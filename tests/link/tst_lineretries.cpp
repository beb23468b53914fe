// Retries that recover, on a real pseudo-terminal: the test plays a device that answers late or
// in pieces, and the exchange object must never read a byte of an earlier answer as the start
// of a later one. Time-outs are the line's own; the timings leave wide margins.

#include "Clock.h"
#include "Comportclass.h"
#include "FrameRecord.h"
#include "QSerialLine.h"
#include "RecordingMessenger.h"

#include <QSocketNotifier>
#include <QTimer>
#include <QtTest>

#include <pty.h>
#include <unistd.h>

#include <functional>

using namespace zelt::link;

namespace {

QByteArray withCrc(QByteArray b)
{
    const std::uint16_t crc = TComPortClass::Crc16(int(b.size()), reinterpret_cast<const std::uint8_t *>(b.constData()));
    b.append(char(crc & 0xFF));
    b.append(char(crc >> 8));
    return b;
}

// An identify answer of device 1 whose module types are all `mark`, so answers can be told apart.
QByteArray ident(char mark)
{
    return withCrc(QByteArray("\x01\x11\x08", 3) + QByteArray(8, mark));
}

// A device on the master side of a pty: each identify request (4 bytes) is answered with the
// pieces that script(n) gives for the n-th request (0-based): {delay after the request, bytes}.
class PtyDevice {
public:
    using Pieces = QList<QPair<int, QByteArray>>;
    std::function<Pieces(int)> script;

    PtyDevice()
    {
        int slave = -1;
        char name[256] = {};
        if (openpty(&master_, &slave, name, nullptr, nullptr) == 0) {
            path_ = QString::fromLocal8Bit(name);
            ::close(slave);
            notifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
            QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] { take(); });
        }
    }
    ~PtyDevice()
    {
        notifier_.reset();
        if (master_ >= 0)
            ::close(master_);
    }
    PtyDevice(const PtyDevice &) = delete;
    PtyDevice &operator=(const PtyDevice &) = delete;

    QString path() const { return path_; }
    int requests = 0;

private:
    void take()
    {
        char buf[512];
        const ssize_t n = ::read(master_, buf, sizeof buf);
        if (n <= 0)
            return;
        pending_.append(buf, int(n));
        while (pending_.size() >= 4) {
            pending_.remove(0, 4);
            const Pieces pieces = script ? script(requests) : Pieces{};
            ++requests;
            for (const auto &p : pieces) {
                const QByteArray bytes = p.second;
                QTimer::singleShot(p.first, notifier_.get(), [this, bytes] {
                    [[maybe_unused]] const ssize_t w = ::write(master_, bytes.constData(), size_t(bytes.size()));
                });
            }
        }
    }

    int master_ = -1;
    QString path_;
    QByteArray pending_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

struct Texts : IFrameObserver {
    QStringList texts;
    void onFrame(const FrameRecord &r) override { texts << r.statusText; }
};

// The exchange object on a pty at 115200 baud.
struct PtyRig {
    PtyDevice device;
    QSerialLine line;
    RealClock clock;
    zelt::test::RecordingMessenger msg;
    TComPortClass port{line, clock, msg};
    Texts seen;
    ReplyBuffer reply{};

    bool open()
    {
        port.PortSettings = {QStringLiteral("115200"), QStringLiteral("N"), QStringLiteral("1"), device.path()};
        port.SetObserver(&seen);
        return port.OpenPort() == 0;
    }
    int identify()
    {
        reply.fill(0);
        return port.Exchange(0, 0x11, {}, reply);
    }
    QByteArray received() const { return QByteArray(reinterpret_cast<const char *>(reply.data()), port.ReceivedLength()); }
};

} // namespace

class TestLineRetries : public QObject {
    Q_OBJECT
private slots:
    void replyInTwoPartsRecoversOnTheRepeat();
    void lateAnswerAndItsRepeatSpoilNothing_data();
    void lateAnswerAndItsRepeatSpoilNothing();
};

void TestLineRetries::replyInTwoPartsRecoversOnTheRepeat()
{
    PtyRig r;
    const QByteArray a = ident('\x01');
    r.device.script = [a](int n) -> PtyDevice::Pieces {
        if (n == 0)
            return {{10, a.left(7)}, {260, a.mid(7)}}; // the rest 250 ms late
        return {{10, a}};
    };
    QVERIFY(r.open());
    QCOMPARE(r.identify(), Status::Ok);
    QCOMPARE(r.received(), a);
    QCOMPARE(r.device.requests, 2);
    QVERIFY2(r.seen.texts.contains(QStringLiteral("отброшено 6 байт")), qPrintable(r.seen.texts.join(u'|')));
    QVERIFY(!r.seen.texts.contains(QStringLiteral("чужой заголовок")));
}

void TestLineRetries::lateAnswerAndItsRepeatSpoilNothing_data()
{
    QTest::addColumn<int>("lateMs");
    // After the header time-out (1300 ms): during the pause before the repeat ...
    QTest::newRow("during the pause") << 1450;
    // ... or just after the repeat went out, so the repeat reads the first answer and the
    // answer to the repeat comes after the transaction.
    QTest::newRow("after the repeat") << 1700;
}

void TestLineRetries::lateAnswerAndItsRepeatSpoilNothing()
{
    QFETCH(int, lateMs);
    PtyRig r;
    const QByteArray first = ident('\x01');
    const QByteArray second = ident('\x02');
    r.device.script = [&](int n) -> PtyDevice::Pieces {
        if (n == 0)
            return {{lateMs, first}};
        if (n == 1)
            return {{120, first}}; // the device answers the repeat too
        return {{10, second}};
    };
    QVERIFY(r.open());
    QCOMPARE(r.identify(), Status::Ok);
    QCOMPARE(r.received(), first);
    // The next transaction gets its own answer, not the one to the repeat.
    QCOMPARE(r.identify(), Status::Ok);
    QCOMPARE(r.received(), second);
    QCOMPARE(r.device.requests, 3);
    QVERIFY2(r.seen.texts.contains(QStringLiteral("отброшено 13 байт")), qPrintable(r.seen.texts.join(u'|')));
}

QTEST_GUILESS_MAIN(TestLineRetries)
#include "tst_lineretries.moc"
