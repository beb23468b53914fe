#pragma once
// Filling a trend store from the history file for the range shown. No widgets.

#include "TrendStore.h"

#include <set>

namespace zelt::history {
class HistoryStore;
}

namespace zelt::trends {

// Every input of the history gets an entry in store; the inputs shown get the stored values
// of [fromMs, toMs], the others keep the points they have. Nothing when history is closed.
void LoadHistory(const history::HistoryStore &history, TrendStore &store, const std::set<int> &shown, qint64 fromMs,
                 qint64 toMs);

} // namespace zelt::trends
