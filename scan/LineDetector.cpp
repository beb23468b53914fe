/*
 * Tries each entry of detectionOrder() in turn, opening the port with it and identifying numbers
 * kFirstNumber..kLastNumber, one identify per step(), until a reply arrives with status Ok. The
 * constructor saves the port's attempt counts, answer time-out and retry pause and sets single
 * attempts with no pause; the destructor puts them back. Per-format state (opened_, noise_,
 * number_) is reset by the nextFormat lambda. done_ ends the search on a found reply, on a port
 * failure or after the last format, and the port stays open only when found_.
 */
#include "LineDetector.h"
#include <QCoreApplication>

namespace zelt::scan {

QString LineFormat::parityLetter() const
{
    switch (parity) {
    case link::LineParity::Odd: return QStringLiteral("O");
    case link::LineParity::Even: return QStringLiteral("E");
    default: return QStringLiteral("N");
    }
}

QString LineFormat::text() const
{
    const QString p = parity == link::LineParity::Odd    ? QCoreApplication::translate("scan", "нечет")
                      : parity == link::LineParity::Even ? QCoreApplication::translate("scan", "чет")
                                                         : QCoreApplication::translate("scan", "нет");
    return QCoreApplication::translate("scan", "%1 бит/с, четность %2, стоповых бит %3").arg(baud).arg(p).arg(stopBits);
}

QList<LineFormat> detectionOrder()
{
    using link::LineParity;
    // The speeds of the port dialog, fastest first; every format the dialog accepts (it
    // refuses even parity with two stop bits), the program's default first.
    const struct {
        LineParity parity;
        int stop;
    } formats[] = {{LineParity::None, 2}, {LineParity::None, 1}, {LineParity::Odd, 1}, {LineParity::Odd, 2},
                   {LineParity::Even, 1}};
    QList<LineFormat> out;
    // Four speeds times five formats gives 20 entries, so total() is 20 × 31 = 620 requests.
    for (const int baud : {115200, 57600, 19200, 9600})
        for (const auto &f : formats)
            out.push_back({baud, f.parity, f.stop});
    return out;
}

LineDetector::LineDetector(link::TComPortClass &port, const QString &portName, int marginMs)
    : port_(port), portName_(portName), marginMs_(marginMs), formats_(detectionOrder())
{
    savedPovt1_ = port_.GetPovt1();
    savedPovt2_ = port_.GetPovt2();
    savedAnswer_ = port_.GetAnswerTimeout();
    savedPause_ = port_.GetRetryPause();
    port_.SetPovt1(1);
    port_.SetPovt2(1);
    port_.SetRetryPause(0);
}

LineDetector::~LineDetector()
{
    port_.SetPovt1(savedPovt1_);
    port_.SetPovt2(savedPovt2_);
    port_.SetAnswerTimeout(savedAnswer_);
    port_.SetRetryPause(savedPause_);
}

void LineDetector::stop()
{
    if (!found_)
        port_.ClosePort();
    done_ = true;
}

LineDetector::Step LineDetector::step()
{
    Step s;
    if (done_)
        return s;
    const LineFormat f = formats_.at(format_);
    s.format = f;
    auto nextFormat = [this] {
        opened_ = false;
        noise_ = false;
        number_ = kFirstNumber;
        // After the last format the port is closed and the search ends without a result.
        if (++format_ >= formats_.size()) {
            port_.ClosePort();
            done_ = true;
        }
    };

    if (!opened_) {
        link::LineSettings ls;
        ls.portName = portName_;
        ls.baud = f.baud;
        ls.parity = f.parity;
        ls.stopBits = f.stopBits;
        if (!port_.OpenWith(ls, &s.reason)) {
            s.kind = Step::Kind::Refused;
            // A refused format makes no request but still advances position_ by its 31 numbers, so
            // position() reaches total() at the end.
            position_ += kLastNumber - kFirstNumber + 1;
            nextFormat();
            return s;
        }
        opened_ = true;
        // The time-out follows the format's speed: at 9600 it is ceil(1.146 ms × 17 bytes) = 20,
        // plus the 30 ms margin, 50 ms.
        port_.SetAnswerTimeout(answerTimeoutMs(f.baud, marginMs_));
    }

    s.number = number_;
    s.entry = identify(port_, number_++);
    ++position_;
    if (s.entry.kind == ScanEntry::Kind::PortFailed) {
        s.kind = Step::Kind::PortFailed;
        s.reason = port_.LastPortError();
        port_.ClosePort();
        done_ = true;
        return s;
    }
    // Only a frame with a valid CRC proves the settings; noise and exceptions do not.
    if (s.entry.status == link::Status::Ok) {
        s.kind = Step::Kind::Found;
        found_ = true;
        done_ = true;
        result_ = f;
        return s;
    }
    // Ok and PortFailed have already returned above, so the noise counted here comes from Trouble
    // or Late entries.
    noise_ = noise_ || s.entry.kind != ScanEntry::Kind::Silent;
    // number_ was post-incremented, so after 31 is tried it is 32 and the format is finished.
    if (number_ > kLastNumber) {
        s.kind = Step::Kind::FormatDone;
        s.noise = noise_;
        nextFormat();
    }
    return s;
}

} // namespace zelt::scan
