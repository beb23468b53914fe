#pragma once
// The serial line over QSerialPort. Every wait runs a local event loop that excludes user
// input, so a window keeps painting during a transaction and the CPU stays idle; works the
// same under a QCoreApplication (command line) as under a QApplication.

#include "SerialLine.h"

#include "LineWaits.h"

#include <QSerialPort>

class QEventLoop;

namespace zelt::link {

class QSerialLine final : public ISerialLine {
public:
    QSerialLine();
    ~QSerialLine() override;
    QSerialLine(const QSerialLine &) = delete;
    QSerialLine &operator=(const QSerialLine &) = delete;

    bool open(const LineSettings &s, QString *error) override;
    void close() override;
    bool isOpen() const override;
    bool openDenied() const override { return denied_; }
    bool purge(QString *error) override;
    bool write(const std::uint8_t *data, int count, QString *error) override;
    bool drain(QString *error) override;
    int read(std::uint8_t *buf, int count, QString *error) override;
    void setFirstByteTimeout(int ms) override { firstByteMs_ = ms > 0 ? ms : 0; }
    void setReadsExact(bool exact) override { exact_ = exact; }

private:
    bool usable(QString *error) const;
    // Ends a wait when the port fails or closes.
    void watchEnds(QEventLoop &loop);
    // Waits ms in a local loop that excludes user input; false when the port failed or closed.
    bool pause(int ms);
    // The driver's help for reads of a known length (none where the port offers none).
    lines::DriverBatching driverBatching();
    // Time of one character on the line, in microseconds.
    int characterUs() const;

    QSerialPort port_;
    // The port's own error after a successful open (device gone, read or write failed):
    // kept until the port is closed, so every later operation reports it too.
    QString failure_;
    bool watching_ = false;
    // A wait runs an event loop; a timer handler must not start a second transaction inside it.
    bool busy_ = false;
    int firstByteMs_ = 0; // 0: no shorter wait for the first byte
    bool exact_ = true;   // a read's count is what is coming: it may sleep through the bytes
    bool denied_ = false; // the last open failed for lack of rights
    int lastWriteCount_ = 0; // bytes of the last write: drain() waits as long as it may take
    // The last write has not been seen to leave the port: a purge discards what is left of it.
    bool undrained_ = false;
};

} // namespace zelt::link
