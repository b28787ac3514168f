#pragma once
// The order statistics of one box of the micropollutant results: the events of one
// micropollutant, by their inlet or outlet concentration.

#include <cstdint>
#include <optional>
#include <vector>

namespace nimbel::micro {

// One event row: the column's value (CONCE or CONCS, ug/L) and its LOAD.
struct MipEventValue {
    double Value = 0;
    double Load = 0;
};

struct MipBoxStatistics {
    // Order statistics; absent when there is no event at all.
    std::optional<double> Minimum;
    std::optional<double> LowerQuartile;
    std::optional<double> Median;
    std::optional<double> UpperQuartile;
    std::optional<double> Maximum;
    std::optional<double> UserPercentile;
    std::optional<double> Average; // Sum / Count
    double Sum = 0; // of the values, in increasing order
    int Count = 0;
    double InflowSum = 0; // of the loads, same order (used by the inlet box)
};

// Positions count from 1 in increasing order; every division is an integer one.
int LowerQuartilePosition(int count);
int MedianPosition(int count);
int UpperQuartilePosition(int count);
// The position nearest to count * percentile / 100, a half going to the even position.
int PercentilePosition(int count, int percentile);

// The events in their PK order (micropollutant, event number); equal values keep that order, as
// the tags CONCE and CONCS do. A position outside 1 to count, as fewer than four events or a
// percentile near 0 or above 100 give, reads the nearest event that exists: the box still shows
// the smallest or largest value rather than nothing.
MipBoxStatistics ComputeMipBoxStatistics(std::vector<MipEventValue> events, int percentile);

} // namespace nimbel::micro
