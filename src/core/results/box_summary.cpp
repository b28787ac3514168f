/*
 * Reads the five values of a box chart from a list by rank, without interpolating between
 * neighbours; putting the list in ascending order is the caller's duty.
 */
#include "core/results/box_summary.h"

namespace nimbel::results {

std::optional<double> ValueAtRank(const std::vector<double>& ascending, long long rank)
{
    if (rank < 1 || rank > static_cast<long long>(ascending.size()))
        return std::nullopt;
    return ascending[static_cast<std::size_t>(rank - 1)];
}

BoxSummary RankSummary(const std::vector<double>& ascending)
{
    BoxSummary box;
    const long long n = static_cast<long long>(ascending.size());
    // Integer halves: 10 values give m = 5, so the quartiles are the 2nd and 7th values and the
    // median the 5th.
    const long long m = n / 2;
    box.Minimum = ValueAtRank(ascending, 1);
    box.LowerQuartile = ValueAtRank(ascending, m / 2);
    box.Median = ValueAtRank(ascending, m);
    box.UpperQuartile = ValueAtRank(ascending, m + m / 2);
    box.Maximum = ValueAtRank(ascending, n);
    for (const double value : ascending)
        box.Sum += value;
    box.Count = static_cast<int>(n);
    return box;
}

} // namespace nimbel::results
