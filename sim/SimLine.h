#pragma once
// The devices on one line: hands each request frame to the device whose number it carries.

#include "LineConfig.h"
#include "SimDevice.h"

#include <vector>

namespace zelt::sim {

class SimLine {
public:
    explicit SimLine(const LineConfig &config);

    // A whole request frame from the wire. Broadcasts (address 0), frames with a bad CRC and
    // numbers without a device get no reply. Two devices that share a number: the first answers.
    SimReply handle(const QByteArray &frame, qint64 nowMs);

    SimDevice *device(int number);
    std::vector<SimDevice> &devices() { return list; }

private:
    std::vector<SimDevice> list;
};

} // namespace zelt::sim
