#pragma once
// The exchange object on a scripted line and a fake clock, for the exchange object's tests.

#include "Comportclass.h"
#include "FakeClock.h"
#include "FakeSerialLine.h"
#include "RecordingMessenger.h"

#include <QString>

namespace zelt::test::comport {

using namespace zelt::link;


inline QByteArray B(std::initializer_list<int> l) { return FakeSerialLine::bytes(l); }
inline QByteArray C(std::initializer_list<int> l) { return FakeSerialLine::withCrc(FakeSerialLine::bytes(l)); }

// A good identification reply of device 1.
inline QByteArray ident() { return C({0x01, 0x11, 0x08, 0x2C, 1, 2, 3, 4, 0, 0, 0}); }
inline QByteArray flipped(QByteArray b, int fromEnd)
{
    b[b.size() - fromEnd] = static_cast<char>(b.at(b.size() - fromEnd) ^ 0x01);
    return b;
}

inline const QString kPortLost = QStringLiteral("COM-порт отключен. Проверьте оборудование, перезапустите программу.");

// One exchange object on a fake line that is already open.
struct Rig {
    FakeClock clock;
    FakeSerialLine line{clock};
    RecordingMessenger messenger;
    TComPortClass port{line, clock, messenger};
    ReplyBuffer reply{};

    Rig() { line.forceOpen(); }
    int exchange(int devIndex, int func, const QByteArray &payload = {})
    {
        reply.fill(0);
        const std::span<const std::uint8_t> p(reinterpret_cast<const std::uint8_t *>(payload.constData()),
                                              static_cast<std::size_t>(payload.size()));
        return port.Exchange(devIndex, static_cast<std::uint8_t>(func), p, reply);
    }
    QByteArray received() const
    {
        return QByteArray(reinterpret_cast<const char *>(reply.data()), port.ReceivedLength());
    }
};

} // namespace zelt::test::comport
