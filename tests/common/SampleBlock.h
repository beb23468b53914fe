#pragma once
// A module block as a device sends it, for the fakes that play a device.

#include <QByteArray>
#include <QString>

namespace zelt::test {

// The 230-byte block of slot n (1..8) saved at device index devIndex: every input with unit
// `unit`, the scale min..100.0, setpoints 20.0 and 80.0, and the tag tagPattern.arg(n).arg(input).
inline QByteArray sampleBlock(int n, int devIndex, int unit, const QString &tagPattern, const QByteArray &min = "0.0")
{
    QByteArray b(230, '\0');
    b[0] = char(n);
    b[1] = char(devIndex);
    for (int j = 0; j < 6; ++j) {
        const int r = 2 + 30 * j;
        b[r] = char((unit << 4) & 0xF0);
        const auto put = [&](int off, const QByteArray &t) {
            for (int i = 0; i < 7; ++i)
                b[r + off + i] = i < t.size() ? t.at(i) : ' ';
        };
        put(2, min); // scale minimum, maximum, setpoints 1 and 2
        put(9, "100.0");
        put(16, "20.0");
        put(23, "80.0");
        const QByteArray tag = tagPattern.arg(n).arg(j + 1).toLatin1().leftJustified(8, ' ');
        for (int i = 0; i < 8; ++i)
            b[182 + 8 * j + i] = tag.at(i);
    }
    return b;
}

} // namespace zelt::test
