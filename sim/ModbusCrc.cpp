/*
 * Computes the line's CRC bit by bit without a lookup table. append and check both rely on
 * compute, so a frame passed through append passes check.
 */
#include "ModbusCrc.h"

namespace zelt::sim {

quint16 ModbusCrc::compute(const char *data, qsizetype count)
{
    quint16 crc = 0xFFFF;
    for (qsizetype i = 0; i < count; ++i) {
        crc ^= quint8(data[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

void ModbusCrc::append(QByteArray &frame)
{
    const quint16 crc = compute(frame);
    frame.append(char(crc & 0xFF));
    frame.append(char(crc >> 8));
}

bool ModbusCrc::check(const char *data, qsizetype count)
{
    // Fewer than 3 bytes cannot hold any data plus a two-byte CRC, so such input never passes.
    if (count < 3)
        return false;
    const quint16 crc = compute(data, count - 2);
    return quint8(data[count - 2]) == (crc & 0xFF) && quint8(data[count - 1]) == (crc >> 8);
}

bool ModbusCrc::check(const QByteArray &frame)
{
    return check(frame.constData(), frame.size());
}

} // namespace zelt::sim
