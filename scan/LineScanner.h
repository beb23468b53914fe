#pragma once
// Finding the devices on a line: one identify per number at the pace of the wire, and the
// search for the line's speed and format. Shared by `zelt-cli scan`, `zelt-cli detect` and
// the window "Поиск устройств". No widgets here: both work one request per step(), so a
// window can keep painting and react to Stop between two numbers.

#include "Comportclass.h"

#include <QList>
#include <QString>

#include <array>

namespace zelt::scan {

inline constexpr int kFirstNumber = 1;
inline constexpr int kLastNumber = 31;
inline constexpr int kIdentifyRequestBytes = 4;   // address, 0x11, CRC
inline constexpr int kIdentifyReplyBytes = 13;    // address, 0x11, count 8, 8 bytes, CRC
inline constexpr int kDefaultMarginMs = 30;       // the device's turn-around before it answers

// Time one byte takes on the wire at baud (start, 8 data bits, parity or a second stop bit).
double byteMs(int baud);
// How long a scan waits for an answer to start at baud: the request and the identify reply
// on the wire, plus the margin for the device's turn-around.
int answerTimeoutMs(int baud, int marginMs = kDefaultMarginMs);

// What one identify found.
struct ScanEntry {
    enum class Kind { Silent, Zelt, Foreign, Unknown, Trouble, Late, PortFailed };
    int number = 0;
    Kind kind = Kind::Silent;
    int status = 0;          // the exchange status (Trouble, PortFailed)
    int code = 0;            // Foreign: the device's kind code; Late: the number that answered
    std::array<int, 8> modules{}; // module type per slot (Zelt)

    // "ZELT-3", "не ZELT (код N)", "не определен тип прибора".
    QString kindText() const;
    // "1 KORA-3  3 FENO-3" or "модулей нет" (Zelt only).
    QString modulesText() const;
    bool answered() const { return kind == Kind::Zelt || kind == Kind::Foreign || kind == Kind::Unknown; }
};

struct ScanOptions {
    int first = kFirstNumber;
    int last = kLastNumber;
    int attempts = 1;        // identifies per number in the fast pass
    int answerMs = 0;        // 0: from the line's baud rate
    bool thorough = false;   // a second pass with the usual time-outs over the numbers that stayed silent
};

// Identifies numbers first..last, one per step(). Holds the exchange object's attempt counts
// and answer time-out for the scan and gives them back when it ends or goes.
class LineScanner {
public:
    LineScanner(link::TComPortClass &port, const ScanOptions &o, int baud);
    ~LineScanner();
    LineScanner(const LineScanner &) = delete;
    LineScanner &operator=(const LineScanner &) = delete;

    bool done() const { return done_; }
    // Identifies the next number; a port failure ends the scan.
    ScanEntry step();
    // Ends the scan now (Stop); the port's settings are back.
    void stop();

    int answerMs() const { return answerMs_; }
    // Requests made so far and the most the scan can make (for a progress bar).
    int position() const { return position_; }
    int total() const;
    bool secondPass() const { return pass_ == 2; }

private:
    void restore();

    link::TComPortClass &port_;
    ScanOptions o_;
    int answerMs_ = 0;
    int pass_ = 1;
    int next_ = 0;
    int position_ = 0;
    bool done_ = false;
    bool restored_ = false;
    QList<int> silent_;      // numbers for the second pass
    int savedPovt1_ = 0, savedPovt2_ = 0, savedAnswer_ = 0, savedPause_ = 0;
};

// Identifies number n once with the port as it is set; the entry for it.
ScanEntry identify(link::TComPortClass &port, int number);

} // namespace zelt::scan
