#pragma once
// Finding a line's speed and format: the speeds of the port dialog (fastest first), each with
// the formats a line may use, identifying numbers 1..31 at each until a device answers with
// a valid frame. A port that refuses a format (a pseudo-terminal takes no parity) is noted
// and skipped. One request per step(), as the scanner.

#include "LineScanner.h"

namespace zelt::scan {

struct LineFormat {
    int baud = 9600;
    link::LineParity parity = link::LineParity::None;
    int stopBits = 2;

    QString parityLetter() const;   // "N", "O", "E"
    // "19200 бит/с, четность нет, стоповых бит 2".
    QString text() const;
};

// The settings tried, in order.
QList<LineFormat> detectionOrder();

class LineDetector {
public:
    struct Step {
        enum class Kind { Tried, Refused, FormatDone, Found, PortFailed };
        Kind kind = Kind::Tried;
        LineFormat format;
        int number = 0;
        QString reason;      // Refused, PortFailed
        bool noise = false;  // FormatDone: something answered, but nothing valid
        ScanEntry entry;     // Found
    };

    // portName: the line to try; the exchange object's attempts and time-out are restored
    // when the detector goes. The port is left open with the found settings, or closed.
    LineDetector(link::TComPortClass &port, const QString &portName, int marginMs = kDefaultMarginMs);
    ~LineDetector();
    LineDetector(const LineDetector &) = delete;
    LineDetector &operator=(const LineDetector &) = delete;

    bool done() const { return done_; }
    bool found() const { return found_; }
    LineFormat result() const { return result_; }
    Step step();
    void stop();

    int position() const { return position_; }
    int total() const { return static_cast<int>(formats_.size()) * (kLastNumber - kFirstNumber + 1); }

private:
    link::TComPortClass &port_;
    QString portName_;
    int marginMs_;
    QList<LineFormat> formats_;
    int format_ = 0;
    int number_ = kFirstNumber;
    bool opened_ = false;
    bool noise_ = false;
    int position_ = 0;
    bool done_ = false;
    bool found_ = false;
    LineFormat result_;
    int savedPovt1_, savedPovt2_, savedAnswer_, savedPause_;
};

} // namespace zelt::scan
