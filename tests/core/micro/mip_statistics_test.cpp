// The statistics of a result box: positions, the user percentile, sums and the average.
#include "core/micro/mip_statistics.h"

#include <gtest/gtest.h>

using namespace nimbel::micro;

namespace {

// The quartiles build on the already truncated median: median = count / 2, lower = median / 2,
// upper = median + lower. With 5 events that gives 2, 1 and 2 + 1 = 3; with 3 events the lower
// quartile falls to 0 and the upper coincides with the median.
TEST(MipStatistics, QuartileAndMedianPositionsUseIntegerDivision)
{
    struct Case {
        int count, lower, median, upper;
    };
    for (const Case& c :
        { Case { 4, 1, 2, 3 }, Case { 5, 1, 2, 3 }, Case { 8, 2, 4, 6 }, Case { 3, 0, 1, 1 } }) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(LowerQuartilePosition(c.count), c.lower);
        EXPECT_EQ(MedianPosition(c.count), c.median);
        EXPECT_EQ(UpperQuartilePosition(c.count), c.upper);
    }
}

TEST(MipStatistics, PercentilePositionIsTheNearestWithHalvesToEven)
{
    struct Case {
        int count, percentile, position;
    };
    // The raw position is count x percentile / 100. 2.5 goes to 2 and 3.5 to 4, so both directions
    // of the even rule are covered, while 2.6 simply rounds up. The last two cases show that this
    // function does not clamp: 12 of 10 and -2 are returned as they are.
    for (const Case& c : { Case { 10, 50, 5 }, Case { 10, 25, 2 }, Case { 10, 35, 4 }, Case { 10, 26, 3 },
             Case { 3, 50, 2 }, Case { 5, 50, 2 }, Case { 7, 50, 4 }, Case { 10, 0, 0 }, Case { 10, 120, 12 },
             Case { 10, -15, -2 } }) {
        SCOPED_TRACE(testing::Message() << c.count << " events, percentile " << c.percentile);
        EXPECT_EQ(PercentilePosition(c.count, c.percentile), c.position);
    }
}

TEST(MipStatistics, BoxOfTenEventsReadsItsValuesInIncreasingOrder)
{
    // Events in their own order; the box reads them by value.
    std::vector<MipEventValue> events;
    // Each event's second value is a tenth of its first, so the inflow total of 5.5 cannot be
    // mistaken for the sum of 55.
    for (const double v : { 9.0, 2.0, 7.0, 1.0, 10.0, 4.0, 6.0, 3.0, 8.0, 5.0 })
        events.push_back({ v, v / 10 });
    const MipBoxStatistics s = ComputeMipBoxStatistics(events, 50);
    EXPECT_EQ(s.Count, 10);
    EXPECT_EQ(s.Minimum, 1.0);
    EXPECT_EQ(s.LowerQuartile, 2.0); // position 5 div 2 = 2
    EXPECT_EQ(s.Median, 5.0);
    EXPECT_EQ(s.UpperQuartile, 7.0); // position 5 + 2
    EXPECT_EQ(s.Maximum, 10.0);
    EXPECT_EQ(s.UserPercentile, 5.0); // the 5th smallest
    EXPECT_DOUBLE_EQ(s.Sum, 55);
    EXPECT_DOUBLE_EQ(*s.Average, 5.5);
    EXPECT_DOUBLE_EQ(s.InflowSum, 5.5);
}

TEST(MipStatistics, PositionsOutsideTheEventsReadTheNearestAndNoEventsGiveNoValue)
{
    const MipBoxStatistics one = ComputeMipBoxStatistics({ { 3.5, 2 } }, 0);
    EXPECT_EQ(one.LowerQuartile, 3.5); // position 0
    EXPECT_EQ(one.Median, 3.5); // position 0
    EXPECT_EQ(one.UserPercentile, 3.5);
    // 3 x 150 / 100 = 4.5 lies past the third event whichever way it rounds, so the largest value
    // is read.
    const MipBoxStatistics three = ComputeMipBoxStatistics({ { 1, 0 }, { 2, 0 }, { 3, 0 } }, 150);
    EXPECT_EQ(three.UserPercentile, 3.0); // position 5 of 3
    EXPECT_EQ(three.LowerQuartile, 1.0); // position 0

    // With no events the count and sum are plain zeros, while the values read by position and the
    // average stay unset, so callers must test them before dereferencing.
    const MipBoxStatistics none = ComputeMipBoxStatistics({}, 50);
    EXPECT_EQ(none.Count, 0);
    EXPECT_EQ(none.Sum, 0);
    EXPECT_FALSE(none.Minimum.has_value());
    EXPECT_FALSE(none.UserPercentile.has_value());
    EXPECT_FALSE(none.Average.has_value());
}

} // namespace
