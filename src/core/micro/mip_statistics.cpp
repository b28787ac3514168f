/*
 * Sorts the events of one box by value and reads each order statistic as a single entry of the
 * sorted list, without interpolating. The position functions may return numbers outside the list;
 * ComputeMipBoxStatistics clamps them before reading.
 */
#include "core/micro/mip_statistics.h"

#include <algorithm>

namespace nimbel::micro {

int LowerQuartilePosition(int count)
{
    return (count / 2) / 2;
}

int MedianPosition(int count)
{
    return count / 2;
}

// For 10 events the positions are 2, 5 and here 5 + 2 = 7.
int UpperQuartilePosition(int count)
{
    return count / 2 + (count / 2) / 2;
}

int PercentilePosition(int count, int percentile)
{
    // Whole numbers throughout, so a half is exactly a half and goes to the even neighbour.
    const long long scaled = static_cast<long long>(count) * percentile;
    long long q = scaled / 100;
    long long r = scaled % 100;
    if (r < 0) {
        q -= 1;
        r += 100;
    }
    // With percentile 50, 5 events give 2.5 and stay at 2, while 7 give 3.5 and go to 4.
    if (2 * r > 100 || (2 * r == 100 && q % 2 != 0))
        ++q;
    return static_cast<int>(std::clamp<long long>(q, INT32_MIN, INT32_MAX));
}

MipBoxStatistics ComputeMipBoxStatistics(std::vector<MipEventValue> events, int percentile)
{
    std::stable_sort(events.begin(), events.end(),
        [](const MipEventValue& a, const MipEventValue& b) { return a.Value < b.Value; });
    MipBoxStatistics s;
    for (const MipEventValue& e : events) {
        s.Sum += e.Value;
        s.InflowSum += e.Load;
        ++s.Count;
    }
    // Returns before the clamp, whose bounds would cross, and the division by Count.
    if (s.Count == 0)
        return s;
    const auto at = [&](int position) {
        return events[static_cast<std::size_t>(std::clamp(position, 1, s.Count) - 1)].Value;
    };
    s.Minimum = at(1);
    s.LowerQuartile = at(LowerQuartilePosition(s.Count));
    s.Median = at(MedianPosition(s.Count));
    s.UpperQuartile = at(UpperQuartilePosition(s.Count));
    s.Maximum = at(s.Count);
    s.UserPercentile = at(PercentilePosition(s.Count, percentile));
    s.Average = s.Sum / s.Count;
    return s;
}

} // namespace nimbel::micro
