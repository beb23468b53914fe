/*
 * Keeps the last stored sample of each input key and decides from it whether a new sample is
 * stored.
 */
#include "SampleFilter.h"

#include <cmath>

namespace zelt::history {

bool SampleFilter::Take(const Sample &s)
{
    auto it = last_.find(s.key);
    bool store = it == last_.end();
    if (!store) {
        const Last &l = *it;
        const bool nanNow = std::isnan(s.value);
        const bool nanThen = std::isnan(l.value);
        if (s.state != l.state || nanNow != nanThen || s.ms - l.ms >= kHeartbeatMs || s.ms < l.ms) {
            store = true;
        } else if (!nanNow && s.ms - l.ms >= kMovementSpacingMs) {
            // Without a known scale the dead band is a share of the value itself.
            const double band = s.span > 0 ? s.span * kDeadBandOfSpan : std::max(std::abs(l.value) * kDeadBandOfSpan, 1e-6);
            store = std::abs(s.value - l.value) > band;
        }
    }
    if (store)
        last_.insert(s.key, Last{s.ms, s.value, s.state});
    return store;
}

} // namespace zelt::history
