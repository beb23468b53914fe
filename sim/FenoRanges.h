#pragma once
// The temperature ranges a FENO module offers per sensor type (the range index of an input points into them).

#include <utility>
#include <vector>

namespace zelt::sim {

class FenoRanges {
public:
    using Range = std::pair<int, int>;   // minimum, maximum in degrees
    // The sensor type's ranges in the device's order; empty for types without a table (14, 15, others).
    static const std::vector<Range> &forSensor(int sensor);
};

} // namespace zelt::sim
