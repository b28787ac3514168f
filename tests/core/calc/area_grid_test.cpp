// Run constants from the thresholds, the area bounds and the grid of an own-dataset study.
#include "core/calc/area_grid.h"

#include <gtest/gtest.h>

using namespace nimbel::calc;

TEST(AreaGrid, DepthOfFilterMaterialFromTheCodThreshold)
{
    EXPECT_DOUBLE_EQ(HnFromCodThreshold(80), 0.6);
    EXPECT_DOUBLE_EQ(HnFromCodThreshold(90), 0.6);
    EXPECT_DOUBLE_EQ(HnFromCodThreshold(100), 0.525);
    EXPECT_DOUBLE_EQ(HnFromCodThreshold(110), 0.45);
    EXPECT_DOUBLE_EQ(HnFromCodThreshold(111), 0.45);
}

TEST(AreaGrid, DrainageDepthIsKeptBetweenItsBounds)
{
    EXPECT_DOUBLE_EQ(DrainageDepth(0.00861, 20), 0.3);
    EXPECT_DOUBLE_EQ(DrainageDepth(0.00861, 50), 0.4); // 0.4305 capped
    EXPECT_DOUBLE_EQ(DrainageDepth(0.00861, 40), 0.00861 * 40);
}

TEST(AreaGrid, BoundsGridAndRunCountOfTheWorkedExample)
{
    const AreaBounds b = ComputeAreaBounds(1140, 0.33, 0.6, 9.0, 500, 80, 0.18);
    EXPECT_NEAR(b.A_min, 123.94, 0.005);
    EXPECT_NEAR(b.A_max, 444.44, 0.005);
    EXPECT_TRUE(b.Sufficient());
    EXPECT_FALSE(ComputeAreaBounds(1140, 0.33, 0.6, 9.0, 100, 80, 0.18).Sufficient());

    EXPECT_EQ(GridStep(0, 10, b), 32); // (444 - 123) / 10 = 32.1
    const std::vector<int> areas = BuildAreaList(b, 32);
    EXPECT_EQ(areas, (std::vector<int> { 123, 155, 187, 219, 251, 283, 315, 347, 379, 411, 443, 444 }));
    EXPECT_EQ(RunTotal(4, 11), 110);

    const AreaBounds small { 100.7, 250.2 };
    EXPECT_EQ(BuildAreaList(small, 40), (std::vector<int> { 100, 140, 180, 220, 250 }));
    EXPECT_EQ(GridStep(40, 10, small), 40); // the precision wins when it is set
    EXPECT_EQ(GridStep(0, 400, small), 0); // a range narrower than the divisions gives no step
    EXPECT_EQ(GridStep(-5, 0, small), -5);
    EXPECT_EQ(GridStep(0, 20, AreaBounds { 100, 250 }), 8); // 7.5 rounds away from zero
}
