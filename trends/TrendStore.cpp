/*
 * Maps an input key to its latest polled value and a deque of points kept in increasing time
 * order. Add appends one read and then trims every input by the horizon, measured from the newest
 * time in that read. Replace overwrites an entry wholesale with points from the history.
 */
#include "TrendStore.h"

#include <algorithm>
#include <cmath>

namespace zelt::trends {

void TrendStore::Add(const std::vector<values::PolledValue> &rows)
{
    qint64 newest = 0;
    for (const values::PolledValue &v : rows) {
        Input &in = inputs_[v.key()];
        in.latest = v;
        const qint64 t = v.time.toMSecsSinceEpoch();
        newest = std::max(newest, t);
        // A clock set back must not leave points in the future of the plot; a point at the same time (the history already had it) is replaced.
        while (!in.points.empty() && in.points.back().x() >= double(t))
            in.points.pop_back();
        if (!std::isnan(v.number))
            in.points.emplace_back(double(t), v.number);
    }
    // An empty read, or one whose times are all at the epoch, trims nothing.
    if (newest == 0)
        return;
    // Applied to every input, also to those missing from this read, so their old points age out
    // too.
    const double oldest = double(newest - horizonMs_);
    for (auto &[key, in] : inputs_)
        while (!in.points.empty() && in.points.front().x() < oldest)
            in.points.pop_front();
}

void TrendStore::Replace(int key, const values::PolledValue &latest, std::deque<QPointF> points)
{
    Input &in = inputs_[key];
    in.latest = latest;
    in.points = std::move(points);
}

QString TrendStore::LegendName(const values::PolledValue &v)
{
    return Name(v) + QStringLiteral(" (%1.%2.%3)").arg(v.device).arg(v.module).arg(v.input);
}

const TrendStore::Input *TrendStore::Find(int key) const
{
    const auto it = inputs_.find(key);
    return it == inputs_.end() ? nullptr : &it->second;
}

QString TrendStore::Name(const values::PolledValue &v)
{
    QString name = v.tag.isEmpty() ? QStringLiteral("устр. %1 мод. %2 вход %3").arg(v.device).arg(v.module).arg(v.input)
                                   : v.tag;
    if (!v.unit.isEmpty())
        name += QStringLiteral(", ") + v.unit;
    return name;
}

} // namespace zelt::trends
