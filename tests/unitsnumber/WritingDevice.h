#pragma once
// The main-window tests' fake device, taking block writes as a real one does: a unit list
// (0x45, 0x23 and 96 bytes) replaces its list, a module block is kept (and read back), and one
// whose byte 1 holds another index gives it the number index + 1.

#include "Cp1251.h"
#include "FakeDevice.h"
#include "FakeSerialLine.h"

namespace zelt::test {

inline void takeWrites(FakeSerialLine &line, FakeDevice &device)
{
    line.responder = [&device](const QByteArray &req) -> FakeReply {
        if (req.size() >= 4 && quint8(req.at(0)) == device.number && quint8(req.at(1)) == 0x45) {
            const QByteArray p = payloadOf(req);
            if (p.size() == 97 && quint8(p.at(0)) == 0x23) {
                device.units.clear();
                for (int i = 0; i < 16; ++i)
                    device.units << db::decode1251(p.mid(1 + 6 * i, 6));
            } else if (p.size() == 230) {
                if (quint8(p.at(0)) >= 1 && quint8(p.at(0)) <= 8)
                    device.kept[size_t(quint8(p.at(0)) - 1)] = p;
                device.number = quint8(p.at(1)) + 1;
            }
            return FakeReply::silent();
        }
        return device.respond(req);
    };
}

// Six bytes of a unit name as they travel: Windows-1251, padded with blanks.
inline QByteArray wireName(const QString &name)
{
    QByteArray b;
    db::encode1251(name, &b);
    return b.leftJustified(6, ' ', true);
}

} // namespace zelt::test
