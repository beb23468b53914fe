#pragma once
// Device-side CRC-16 of the line (Modbus RTU): initial 0xFFFF, polynomial 0xA001, sent low byte first.

#include <QByteArray>
#include <QtGlobal>

namespace zelt::sim {

class ModbusCrc {
public:
    static quint16 compute(const char *data, qsizetype count);
    static quint16 compute(const QByteArray &bytes) { return compute(bytes.constData(), bytes.size()); }
    // Appends the CRC of everything in frame, low byte first.
    static void append(QByteArray &frame);
    // True when the last two bytes of frame are the CRC of the bytes before them.
    static bool check(const QByteArray &frame);
    static bool check(const char *data, qsizetype count);
};

} // namespace zelt::sim
