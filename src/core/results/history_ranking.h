#pragma once
// The daily inflow history of the selected year and the ranking of the most loaded windows.

#include "core/intake/critical_period.h"
#include "core/results/result_charts.h"

#include <array>
#include <optional>

namespace nimbel::store {
class Table;
}

namespace nimbel::results {

// Every day of MESJOUR from `start` to `end` (both included), by date, with its INFLOW (m3).
// No bars when the year is not known. MESJOUR is left in its earlier order with no range set.
HistoryChart FillHistory(store::Table& mesJour, const QDate& start, const QDate& end);

// The lines of the ranking table: window r of `windows` when it was filled, else nothing. A
// window is in the selected year when it begins within it, wherever it ends.
std::array<std::optional<RankingRow>, 5> RankingRows(
    const intake::HighestLoadWindows& windows, const QDate& yearStart, const QDate& yearEnd);

} // namespace nimbel::results
