/*
 * Times identify requests to the line's speed, classifies one identify reply into a ScanEntry, and
 * steps a LineScanner through a range of numbers. The first pass uses the short, baud-derived
 * time-out with up to attempts identifies per number, and queues the numbers that stayed silent or
 * were answered late. A thorough scan then retries only those numbers with the port's saved
 * time-out. The port's attempt counts, time-out and pause are saved on construction and given back
 * once, by restore(), when the scan ends, is stopped or the scanner is destroyed.
 */
#include "LineScanner.h"

#include "DisplayTexts.h"
#include "Progzeltclass.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace zelt::scan {

namespace {
constexpr int kBitsPerByte = 11;
constexpr int kMaxAttempts = 10;
} // namespace

double byteMs(int baud)
{
    // At 9600 a byte takes 1000 × 11 / 9600 ≈ 1.146 ms; a zero or negative baud gives 0, which
    // leaves only the margin in the time-out.
    return baud > 0 ? 1000.0 * kBitsPerByte / baud : 0.0;
}

int answerTimeoutMs(int baud, int marginMs)
{
    const double wire = byteMs(baud) * (kIdentifyRequestBytes + kIdentifyReplyBytes);
    // At 115200: 0.0955 ms × 17 ≈ 1.62, rounded up to 2, plus the default 30 gives 32 ms; a
    // negative margin counts as 0.
    return static_cast<int>(std::ceil(wire)) + std::max(0, marginMs);
}

QString ScanEntry::kindText() const
{
    switch (kind) {
    case Kind::Zelt: return QStringLiteral("ZELT-3");
    case Kind::Foreign: return QCoreApplication::translate("cli", "не ZELT (код %1)").arg(code);
    case Kind::Unknown: return QCoreApplication::translate("cli", "не определен тип прибора");
    default: return QString();
    }
}

QString ScanEntry::modulesText() const
{
    if (kind != Kind::Zelt)
        return QString();
    QStringList present;
    for (int m = 0; m < db::ModuleCount; ++m) {
        const int t = modules[static_cast<std::size_t>(m)];
        if (t == 0)
            continue;
        const QString name = db::moduleTypeString(t);
        // Slots are counted from 1 and show the first word of the type name, or the raw type when
        // the name is empty: slot index 2 with an unnamed type 7 reads "3 тип 7".
        present << QStringLiteral("%1 %2").arg(m + 1).arg(name.isEmpty() ? QCoreApplication::translate("cli", "тип %1").arg(t)
                                                                         : name.section(u' ', 0, 0));
    }
    return present.isEmpty() ? QCoreApplication::translate("cli", "модулей нет") : present.join(QStringLiteral("  "));
}

ScanEntry identify(link::TComPortClass &port, int number)
{
    ScanEntry e;
    e.number = number;
    link::ReplyBuffer reply{};
    // The exchange address is the number minus one; command 0x11 goes with no data.
    e.status = port.Exchange(number - 1, 0x11, {}, reply);
    if (e.status == link::Status::NoAnswer) {
        e.kind = ScanEntry::Kind::Silent;
    } else if (e.status == link::Status::PortIoError || e.status == link::Status::PortNotOpen) {
        e.kind = ScanEntry::Kind::PortFailed;
    } else if (e.status == link::Status::BadReply && reply[0] != number && reply[1] == 0x11) {
        // The exchange refuses an answer from another address; here it is the late answer
        // of another number.
        e.kind = ScanEntry::Kind::Late;
        e.code = reply[0];
    } else if (e.status != link::Status::Ok) {
        e.kind = ScanEntry::Kind::Trouble; // something is there, but garbled or refusing
    } else {
        db::TProgZELTClass zelt;
        zelt.DecodeReply(0x11, reply.data(), static_cast<qsizetype>(reply.size()));
        if (zelt.GetTipPribor() == db::IdentifiedZelt) {
            e.kind = ScanEntry::Kind::Zelt;
            for (int m = 0; m < db::ModuleCount; ++m)
                e.modules[static_cast<std::size_t>(m)] = zelt.GetTipModul(m);
        } else if (zelt.GetTipPribor() != -1) {
            e.kind = ScanEntry::Kind::Foreign;
            e.code = zelt.GetTipPribor();
        } else {
            e.kind = ScanEntry::Kind::Unknown;
        }
    }
    return e;
}

LineScanner::LineScanner(link::TComPortClass &port, const ScanOptions &o, int baud) : port_(port), o_(o)
{
    // first is pulled into 1..31 and last into first..31, so the range is never empty: first 40
    // and last 5 become 31..31.
    o_.first = std::clamp(o_.first, kFirstNumber, kLastNumber);
    o_.last = std::clamp(o_.last, o_.first, kLastNumber);
    o_.attempts = std::clamp(o_.attempts, 1, kMaxAttempts);
    answerMs_ = o_.answerMs > 0 ? o_.answerMs : answerTimeoutMs(baud);
    next_ = o_.first;
    savedPovt1_ = port_.GetPovt1();
    savedPovt2_ = port_.GetPovt2();
    savedAnswer_ = port_.GetAnswerTimeout();
    savedPause_ = port_.GetRetryPause();
    // One request per attempt and no pause after it: the exchange's own retries would add
    // 300 ms to every silent number.
    port_.SetPovt1(1);
    port_.SetPovt2(1);
    port_.SetRetryPause(0);
    port_.SetAnswerTimeout(answerMs_);
}

LineScanner::~LineScanner()
{
    restore();
}

void LineScanner::restore()
{
    // Restoring only once keeps the destructor from overwriting settings changed after the scan
    // has ended or been stopped.
    if (restored_)
        return;
    restored_ = true;
    port_.SetPovt1(savedPovt1_);
    port_.SetPovt2(savedPovt2_);
    port_.SetAnswerTimeout(savedAnswer_);
    port_.SetRetryPause(savedPause_);
}

void LineScanner::stop()
{
    done_ = true;
    restore();
}

int LineScanner::total() const
{
    const int numbers = o_.last - o_.first + 1;
    // During the first pass a thorough scan counts every number twice, as an upper bound; once the
    // second pass starts, only the silent numbers are added: 1..31 with 5 silent goes from 62 to
    // 36.
    return pass_ == 1 ? numbers + (o_.thorough ? numbers : 0) : numbers + static_cast<int>(silent_.size());
}

ScanEntry LineScanner::step()
{
    if (done_)
        return {};
    ScanEntry e;
    if (pass_ == 1) {
        const int n = next_++;
        for (int a = 0; a < o_.attempts; ++a) {
            e = identify(port_, n);
            if (e.kind != ScanEntry::Kind::Silent)
                break;
        }
        ++position_;
        // A late answer belongs to another number, so this one is still treated as silent and is
        // retried in the second pass.
        if (e.kind == ScanEntry::Kind::Silent || e.kind == ScanEntry::Kind::Late)
            silent_ << n;
        if (next_ > o_.last) {
            if (o_.thorough && !silent_.isEmpty()) {
                // A slow device: the usual wait for its first byte, with the usual retries.
                pass_ = 2;
                // From here on next_ indexes silent_ instead of holding a number.
                next_ = 0;
                // The second pass waits as long as the port was set to wait before the scan.
                port_.SetAnswerTimeout(savedAnswer_);
            } else {
                done_ = true;
            }
        }
    } else {
        e = identify(port_, silent_.at(next_++));
        ++position_;
        if (next_ >= silent_.size())
            done_ = true;
    }
    if (e.kind == ScanEntry::Kind::PortFailed)
        done_ = true;
    if (done_)
        restore();
    return e;
}

} // namespace zelt::scan
