// The history grid: each column's value from the two boxes and the run's summary values.
#include "core/micro/mip_history.h"

#include <gtest/gtest.h>

using namespace nimbel::micro;
using nimbel::Language;

namespace {

TEST(MipHistory, ColumnsTakeInletOutletAndSummaryValues)
{
    const MipBoxStatistics inlet
        = ComputeMipBoxStatistics({ { 4, 10 }, { 2, 20 }, { 6, 30 }, { 8, 40 } }, 50);
    const MipBoxStatistics outlet
        = ComputeMipBoxStatistics({ { 1, 10 }, { 3, 20 }, { 0.5, 30 }, { 2, 40 } }, 100);
    const MipHistoryRow row = ComputeMipHistoryRow(inlet, outlet, 2500, 50, 2.0);
    const MipHistoryRow expected { 2.0, 8.0, 4.0, 5.0, 2.0, 6.0,
        4.0, // inlet: min, max, median, mean, quartiles, 50 %
        0.5, 3.0, 1.0, 1.625, 0.5, 2.0, 3.0, // outlet, percentile 100 at position 4
        0.05, 2.0, 2.5 }; // stock/1000/qmat, the mass that came in (g), stock/1000
    for (int c = 0; c < MipHistoryColumns; ++c) {
        SCOPED_TRACE(c + 1);
        ASSERT_TRUE(row[static_cast<std::size_t>(c)].has_value());
        EXPECT_DOUBLE_EQ(*row[static_cast<std::size_t>(c)], *expected[static_cast<std::size_t>(c)]);
    }
    EXPECT_EQ(MipHistoryCellText(row[15]), "2,000000");
    EXPECT_EQ(MipHistoryHeader(1, Language::English).size(), MipHistoryColumns);
    EXPECT_EQ(MipHistoryHeader(0, Language::French).size(), MipHistoryColumns);
    EXPECT_EQ(MipHistoryHeader(1, Language::English)[13], "User defined percentile");
    EXPECT_EQ(MipHistoryHeader(1, Language::French)[2], "Médianne");
}

TEST(MipHistory, NoMaterialInContactLeavesOnlyTheSaturationRateOut)
{
    // A series without rain events: one zero event, nothing stored, no material in contact.
    const MipBoxStatistics zero = ComputeMipBoxStatistics({ { 0, 0 } }, 50);
    const MipHistoryRow row = ComputeMipHistoryRow(zero, zero, 0, 0, 0);
    EXPECT_FALSE(row[14].has_value());
    EXPECT_EQ(MipHistoryCellText(row[14]), "");
    EXPECT_EQ(row[16], 0.0);
    EXPECT_EQ(MipHistoryCellText(row[0]), "0,000000");
    EXPECT_TRUE(MipNoMaterialMessage(2, Language::English).startsWith("Micropollutant 2:"));
    EXPECT_TRUE(MipNoMaterialMessage(2, Language::French).startsWith("Micropolluant 2 :"));
}

} // namespace
