#pragma once
// Serial line seam: what the exchange needs of a port. QSerialLine implements it over
// QSerialPort; tests use a scripted in-memory fake.

#include <QString>
#include <cstdint>

namespace zelt::link {

enum class LineParity { None, Odd, Even };

struct LineSettings {
    QString portName;   // "ttyUSB0", "/dev/pts/5", "COM3" ...
    qint32 baud = 9600;
    LineParity parity = LineParity::None;
    int stopBits = 2;   // 1 or 2
};

class ISerialLine {
public:
    virtual ~ISerialLine() = default;
    // Opens (exclusive, 8 data bits, no flow control, DTR/RTS inactive). On failure returns
    // false and puts the system's reason into *error.
    virtual bool open(const LineSettings &s, QString *error) = 0;
    virtual void close() = 0;
    // True when the last open failed because the user may not use the port (its device file
    // denies reading or writing), as against a port that is missing or busy.
    virtual bool openDenied() const { return false; }
    virtual bool isOpen() const = 0;
    // Discards everything in both directions.
    virtual bool purge(QString *error) = 0;
    // Writes all bytes (within 1000 + 100 x count ms). Returns false on a port error.
    virtual bool write(const std::uint8_t *data, int count, QString *error) = 0;
    // Waits until the bytes written have left the port, within the time-out of the last write.
    // A purge or a close right after a write would otherwise cut the frame still in the driver.
    // Returns false on a port error or when the bytes did not leave in time.
    virtual bool drain(QString *error) = 0;
    // Reads up to count bytes: returns when count bytes arrived, when 100 ms pass between two
    // bytes after the first, or after 1000 + 100 x count ms in all. Returns the number of bytes
    // placed into buf (0..count), or -1 on a port error with the reason in *error.
    virtual int read(std::uint8_t *buf, int count, QString *error) = 0;
    // Makes later reads give up when no byte at all arrived within ms (0, the default: only
    // the rules above). For a caller that knows a present device answers at once, such as a
    // scan of the line; a line that cannot shorten its wait ignores it.
    virtual void setFirstByteTimeout(int ms) { (void)ms; }
    // Whether a read's count is the length of what is coming (a reply of known length: true,
    // the default), so that the line may sleep through the bytes it waits for instead of
    // looking at each; false for reads that only take what there is, such as a sweep of stray
    // bytes, which must end as soon as the line falls quiet.
    virtual void setReadsExact(bool exact) { (void)exact; }
};

} // namespace zelt::link
