#pragma once
// The points behind the trend window: for every input seen in a read, its values over the
// last hour (older points are dropped as new reads come), with its tag, unit and setpoints
// as the latest read gave them.

#include "PolledValues.h"

#include <QPointF>
#include <QString>

#include <deque>
#include <map>
#include <vector>

namespace zelt::trends {

class TrendStore {
public:
    static constexpr qint64 kHorizonMs = 3600 * 1000;

    struct Input {
        values::PolledValue latest; // tag, unit, setpoints of the last read
        std::deque<QPointF> points; // x = ms since the epoch, y = value; no point where the
                                    // value was no number
    };

    // Adds one read; drops every point older than the horizon before the read's time.
    void Add(const std::vector<values::PolledValue> &rows);
    // Points of an input as the history holds them (replacing what there was).
    void Replace(int key, const values::PolledValue &latest, std::deque<QPointF> points);
    // How far back points are kept (the range shown; an hour by default).
    void SetHorizon(qint64 ms) { horizonMs_ = ms > 0 ? ms : kHorizonMs; }
    void Clear() { inputs_.clear(); }

    const std::map<int, Input> &Inputs() const { return inputs_; }
    const Input *Find(int key) const;
    // "PT-102, МПа" or, without a tag, "устр. 1 мод. 2 вход 3".
    static QString Name(const values::PolledValue &v);
    // For the legend: "PT-102, МПа (1.2.3)", the tag with device, module and input.
    static QString LegendName(const values::PolledValue &v);

private:
    std::map<int, Input> inputs_;
    qint64 horizonMs_ = kHorizonMs;
};

} // namespace zelt::trends
