/*
 * For each input the history lists, rebuilds its store entry: the latest value is kept from the
 * store when the input is known, otherwise it starts empty with device, module, input, tag and
 * unit from the history. Shown inputs get the stored samples of [fromMs, toMs] without NaN values;
 * others keep their current points or, when unknown, get none.
 */
#include "TrendHistory.h"

#include "HistoryStore.h"

#include <cmath>
#include <deque>

namespace zelt::trends {

void LoadHistory(const history::HistoryStore &history, TrendStore &store, const std::set<int> &shown, qint64 fromMs,
                 qint64 toMs)
{
    if (!history.IsOpen())
        return;
    for (const history::InputInfo &i : history.Inputs()) {
        const TrendStore::Input *known = store.Find(i.key);
        values::PolledValue latest = known ? known->latest : values::PolledValue{};
        if (!known) {
            latest.device = i.device;
            latest.module = i.module;
            latest.input = i.input;
            latest.tag = i.tag;
            latest.unit = i.unit;
        }
        std::deque<QPointF> points;
        if (shown.count(i.key)) {
            for (const history::StoredSample &p : history.Samples(i.key, fromMs, toMs))
                if (!std::isnan(p.value))
                    points.emplace_back(double(p.ms), p.value);
        } else if (known) {
            // Inputs not shown keep their points, so switching the shown set does not empty them.
            points = known->points;
        }
        store.Replace(i.key, latest, std::move(points));
    }
}

} // namespace zelt::trends
