#pragma once
// The five values of a box chart, taken from an ascending list of values by rank.

#include <optional>
#include <vector>

namespace nimbel::results {

struct BoxSummary {
    // Absent when the rank that gives the value is not among the values collected.
    std::optional<double> Minimum;
    std::optional<double> LowerQuartile;
    std::optional<double> Median;
    std::optional<double> UpperQuartile;
    std::optional<double> Maximum;
    double Sum = 0;
    int Count = 0;

    // Every one of the five values is there, so the box can be drawn whole.
    bool Complete() const { return Minimum && LowerQuartile && Median && UpperQuartile && Maximum; }
};

// The `rank`-th smallest of `ascending` (ranks count from 1), or nothing when the rank lies
// outside the list: a rank of 0 is never read as the first value.
std::optional<double> ValueAtRank(const std::vector<double>& ascending, long long rank);

// The rank rule over n values in ascending order: minimum x(1), median x(m) with m = n div 2,
// lower quartile x(m div 2), upper quartile x(m + m div 2), maximum x(n). With fewer than four
// values a quartile or the median falls on rank 0 and stays absent.
BoxSummary RankSummary(const std::vector<double>& ascending);

} // namespace nimbel::results
