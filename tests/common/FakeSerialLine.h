#pragma once
// Test double of the serial line: an in-memory line whose devices answer from a script or a
// function, on a fake clock. Records every frame written and every purge; reads follow the
// real read rules (all bytes, or 100 ms of silence after the first byte, or 1000 + 100 x count
// ms in all) and advance the fake clock by the time a real read would have waited, so a device
// that does not answer costs fake time, not real time.
//
// Typical use:
//     FakeClock clock;
//     FakeSerialLine line(clock);
//     line.script.push_back(FakeSerialLine::withCrc(FakeSerialLine::bytes({0x01, 0x11, 0x08, ...})));
//     line.script.push_back(FakeReply::silent());
//     line.responder = [](const QByteArray &request) -> QByteArray { ... whole device ... };
// The script is consumed one reply per written frame; when it is empty, the responder answers;
// with neither, the line is silent.

#include "Clock.h"
#include "FakeClock.h"
#include "SerialLine.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <utility>

namespace zelt::test {

// Bytes that arrive together, afterMs after the previous chunk (the first chunk: after the
// request was written).
struct Chunk {
    QByteArray bytes;
    int afterMs = 0;
};

// What the line sends back for one written frame. A QByteArray converts to a reply that
// arrives at once (an empty one to silence), so a responder may simply return bytes.
struct FakeReply {
    QList<Chunk> chunks; // empty: no answer
    QString readError;   // non-empty: a read after this request fails with this reason
    int failingRead = 1; // ... the first read after it, or a later one (2: the body read)

    FakeReply() = default;
    FakeReply(const QByteArray &b) // NOLINT(google-explicit-constructor): convenience
    {
        if (!b.isEmpty())
            chunks.append({b, 0});
    }
    static FakeReply silent() { return {}; }
    static FakeReply after(int ms, const QByteArray &b)
    {
        FakeReply r;
        r.chunks.append({b, ms});
        return r;
    }
    static FakeReply pieces(QList<Chunk> c)
    {
        FakeReply r;
        r.chunks = std::move(c);
        return r;
    }
    // The port fails on the nth read after the request (1: header, 2: body), after the
    // bytes of this reply that arrived before it.
    FakeReply &failingOnRead(const QString &reason, int nth = 1)
    {
        readError = reason;
        failingRead = nth;
        return *this;
    }
    static FakeReply failure(const QString &reason) { return FakeReply().failingOnRead(reason); }
};

class FakeSerialLine final : public link::ISerialLine {
public:
    explicit FakeSerialLine(FakeClock &clock) : clock_(clock) {}

    // ---- what the program did
    QList<QByteArray> written;  // every frame, in order
    QList<qint64> writtenAt;    // fake time (FakeClock::slept) of each write
    int purges = 0;
    int opens = 0;              // open() calls, failed ones included
    int closes = 0;
    int reads = 0;
    // Every call on the line in order: "open", "close", "purge", "write", "drain", "read".
    QStringList events;
    link::LineSettings settings; // of the last open()

    // The written frames of one function code (byte 1), in order.
    QList<QByteArray> framesOf(int func) const
    {
        QList<QByteArray> out;
        for (const QByteArray &f : written)
            if (f.size() > 1 && static_cast<std::uint8_t>(f.at(1)) == func)
                out.append(f);
        return out;
    }

    // ---- how the line answers
    std::deque<FakeReply> script;
    std::function<FakeReply(const QByteArray &request)> responder;
    int msPerByte = 0; // spacing of the bytes of a reply (0: a chunk arrives at once)

    // ---- faults
    QString openError;  // open() fails with this reason while set
    bool denied = false; // with openError: the failure is for lack of rights
    QString purgeError; // the next purge fails (one-shot)
    QString writeError; // the next write fails (one-shot)
    QString readError;  // the next read fails (one-shot)
    // The device is gone: every later purge, write, read and open fails with the reason.
    void unplug(const QString &reason = QStringLiteral("Device disappeared from the system")) { unplugged_ = reason; }
    void replug() { unplugged_.clear(); }

    // Opens the line without an OpenPort (for tests of the exchange alone).
    void forceOpen() { open_ = true; }

    // Bytes that arrive without a request, afterMs from now (late replies, noise).
    void inject(const QByteArray &b, int afterMs = 0) { schedule({{b, afterMs}}); }
    // Bytes received and not yet read (arrived by now).
    int pending() const
    {
        return static_cast<int>(std::count_if(rx_.begin(), rx_.end(), [&](const auto &p) { return p.first <= now(); }));
    }

    // ---- frame helpers
    static QByteArray bytes(std::initializer_list<int> list)
    {
        QByteArray b;
        for (int v : list)
            b.append(static_cast<char>(v & 0xFF));
        return b;
    }
    static std::uint16_t crc16(const QByteArray &b)
    {
        std::uint16_t crc = 0xFFFF;
        for (char c : b) {
            crc ^= static_cast<std::uint8_t>(c);
            for (int i = 0; i < 8; ++i)
                crc = (crc & 1) ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001) : static_cast<std::uint16_t>(crc >> 1);
        }
        return crc;
    }
    // The frame with its CRC appended, low byte first.
    static QByteArray withCrc(QByteArray b)
    {
        const std::uint16_t crc = crc16(b);
        b.append(static_cast<char>(crc & 0xFF));
        b.append(static_cast<char>(crc >> 8));
        return b;
    }
    static bool crcOk(const QByteArray &frame)
    {
        return frame.size() >= 3 && withCrc(frame.left(frame.size() - 2)) == frame;
    }

    // ---- ISerialLine
    bool open(const link::LineSettings &s, QString *error) override
    {
        ++opens;
        events << QStringLiteral("open");
        settings = s;
        const QString reason = !unplugged_.isEmpty() ? unplugged_ : openError;
        if (!reason.isEmpty()) {
            set(error, reason);
            open_ = false;
            return false;
        }
        open_ = true;
        return true;
    }
    void close() override
    {
        ++closes;
        events << QStringLiteral("close");
        open_ = false;
        rx_.clear();
    }
    bool isOpen() const override { return open_; }
    bool openDenied() const override { return denied && !openError.isEmpty(); }
    bool purge(QString *error) override
    {
        ++purges;
        events << QStringLiteral("purge");
        if (fails(purgeError, error))
            return false;
        const qint64 t = now();
        rx_.erase(std::remove_if(rx_.begin(), rx_.end(), [t](const auto &p) { return p.first <= t; }), rx_.end());
        return true;
    }
    bool write(const std::uint8_t *data, int count, QString *error) override
    {
        events << QStringLiteral("write");
        if (fails(writeError, error))
            return false;
        const QByteArray frame(reinterpret_cast<const char *>(data), count);
        written.append(frame);
        writtenAt.append(now());
        FakeReply r;
        if (!script.empty()) {
            r = std::move(script.front());
            script.pop_front();
        } else if (responder) {
            r = responder(frame);
        }
        if (!r.readError.isEmpty()) {
            scheduledReadError_ = r.readError;
            readsUntilError_ = std::max(1, r.failingRead);
        }
        schedule(r.chunks);
        return true;
    }
    // The written bytes leave at once on this line.
    bool drain(QString *error) override
    {
        events << QStringLiteral("drain");
        QString none;
        return !fails(none, error);
    }
    // A shorter wait for the first byte of a read (0 = the usual total time-out).
    int firstByteMs = 0;
    void setFirstByteTimeout(int ms) override { firstByteMs = ms > 0 ? ms : 0; }

    int read(std::uint8_t *buf, int count, QString *error) override
    {
        ++reads;
        events << QStringLiteral("read");
        if (readsUntilError_ > 0 && --readsUntilError_ == 0)
            readError = scheduledReadError_;
        if (fails(readError, error))
            return -1;
        const qint64 start = now();
        const qint64 deadline = start + 1000 + 100LL * count;
        const qint64 firstDeadline = firstByteMs > 0 ? std::min(deadline, start + firstByteMs) : deadline;
        int got = 0;
        qint64 last = start;
        while (got < count && !rx_.empty()) {
            const qint64 at = std::max(rx_.front().first, start);
            if (at > deadline || (got == 0 && at > firstDeadline) || (got > 0 && at - last > 100))
                break;
            buf[got++] = rx_.front().second;
            rx_.pop_front();
            last = at;
        }
        const qint64 end = got == count ? last : got == 0 ? firstDeadline : std::min(last + 100, deadline);
        clock_.advance(end - now());
        return got;
    }

private:
    qint64 now() const { return clock_.slept; }
    static void set(QString *error, const QString &reason)
    {
        if (error)
            *error = reason;
    }
    // Not open, unplugged, or a one-shot fault: fails the call.
    bool fails(QString &oneShot, QString *error)
    {
        if (!open_) {
            set(error, QStringLiteral("Device is not open"));
            return true;
        }
        if (!unplugged_.isEmpty()) {
            set(error, unplugged_);
            return true;
        }
        if (!oneShot.isEmpty()) {
            set(error, oneShot);
            oneShot.clear();
            return true;
        }
        return false;
    }
    void schedule(const QList<Chunk> &chunks)
    {
        qint64 t = now();
        for (const Chunk &c : chunks) {
            t += c.afterMs;
            for (int i = 0; i < c.bytes.size(); ++i) {
                if (i > 0)
                    t += msPerByte;
                rx_.emplace_back(t, static_cast<std::uint8_t>(c.bytes.at(i)));
            }
        }
        std::stable_sort(rx_.begin(), rx_.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    }

    FakeClock &clock_;
    bool open_ = false;
    QString unplugged_;
    QString scheduledReadError_;
    int readsUntilError_ = 0;
    std::deque<std::pair<qint64, std::uint8_t>> rx_; // arrival time, byte
};

// The payload of a frame: address, function and CRC taken off.
inline QByteArray payloadOf(const QByteArray &frame)
{
    return frame.size() >= 4 ? frame.mid(2, frame.size() - 4) : QByteArray();
}

} // namespace zelt::test
