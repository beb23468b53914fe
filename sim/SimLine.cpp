/*
 * Routes request frames on a simulated line to its devices. The constructor builds one SimDevice
 * per configured device, all sharing the line's seed. handle checks the frame's length and CRC,
 * drops broadcasts and passes the frame to the device with the matching number.
 */
#include "SimLine.h"

#include "ModbusCrc.h"

namespace zelt::sim {

SimLine::SimLine(const LineConfig &config)
{
    for (const DeviceConfig &d : config.devices)
        list.emplace_back(d, config.seed);
}

SimDevice *SimLine::device(int number)
{
    for (SimDevice &d : list)
        if (d.number() == number)
            return &d;
    return nullptr;
}

SimReply SimLine::handle(const QByteArray &frame, qint64 nowMs)
{
    if (frame.size() < 4 || !ModbusCrc::check(frame))
        return {};
    const int address = quint8(frame.at(0));
    if (address == 0)
        return {};   // a broadcast (the clock): every device listens, none answers
    SimDevice *d = device(address);
    return d ? d->handle(frame, nowMs) : SimReply{};
}

} // namespace zelt::sim
