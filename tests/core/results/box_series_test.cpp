// The box charts: the rank rule, the wet days of the selected year and of the whole series, the
// most loaded window and the event volumes, on small hand-filled tables.
#include "core/results/box_series.h"
#include "result_tables.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace nimbel;
using namespace nimbel::results;
using Ranks = std::vector<std::optional<double>>;

namespace {

Ranks FiveValues(const BoxSummary& b)
{
    return { b.Minimum, b.LowerQuartile, b.Median, b.UpperQuartile, b.Maximum };
}

std::vector<double> OneTo(int n)
{
    std::vector<double> values(static_cast<std::size_t>(n));
    std::iota(values.begin(), values.end(), 1.0);
    return values;
}

TEST(RankRule, PicksRanksByIntegerDivisionAndNeverReadsBelowTheFirstValue)
{
    const std::nullopt_t none = std::nullopt;
    struct Case {
        int n;
        Ranks expected; // minimum, lower quartile, median, upper quartile, maximum
    };
    const Case cases[] = {
        { 10, { 1, 2, 5, 7, 10 } }, // m = 5: ranks 1, 2, 5, 7, 10
        { 25, { 1, 6, 12, 18, 25 } }, // m = 12
        { 4, { 1, 1, 2, 3, 4 } },
        { 3, { 1, none, 1, 1, 3 } }, // m = 1: the lower quartile falls on rank 0
        { 2, { 1, none, 1, 1, 2 } },
        { 1, { 1, none, none, none, 1 } }, // m = 0: median and quartiles on rank 0
        { 0, { none, none, none, none, none } },
    };
    for (const Case& c : cases) {
        const BoxSummary box = RankSummary(OneTo(c.n));
        EXPECT_EQ(FiveValues(box), c.expected) << "n = " << c.n;
        EXPECT_EQ(box.Count, c.n);
        EXPECT_DOUBLE_EQ(box.Sum, c.n * (c.n + 1) / 2.0);
        EXPECT_EQ(box.Complete(), c.n >= 4);
    }
    EXPECT_EQ(ValueAtRank(OneTo(3), 4), std::nullopt);
    EXPECT_EQ(ValueAtRank(OneTo(3), -1), std::nullopt);
}

class BoxSeries : public ::testing::Test, protected test::ResultTablesFixture { };

// Wet-step threshold 0,05 m3: a wet day holds at least 24 x 0,05 = 1,2 m3.
constexpr double kWetStep = 0.05;

TEST_F(BoxSeries, WetDaysOfTheSelectedYearIncludeBothEndsAndADayOfExactlyTheThreshold)
{
    const QDate start(2020, 3, 1);
    const QDate end(2021, 2, 28);
    Day(start.addDays(-1), 5.0, 900); // wet, before the year
    Day(start, 1.2, 40); // exactly 24 x the threshold, first day of the year
    Day(start.addDays(10), 1.199999, 800); // just under: dry
    Day(start.addDays(20), 3.0, 10);
    Day(start.addDays(30), 0.0, 0);
    Day(end, 2.0, 30); // last day of the year
    Day(end.addDays(1), 9.0, 700); // wet, after the year
    mesJour.setIndexOrder("TSS");

    const BoxSummary year = AddValueBox(mesJour, "TKN", "TKN", kWetStep, DayRange { start, end });
    EXPECT_EQ(year.Count, 3);
    EXPECT_DOUBLE_EQ(year.Sum, 80);
    EXPECT_EQ(FiveValues(year), (Ranks { 10, std::nullopt, 10, 10, 40 })); // 10, 30, 40: m = 1

    const BoxSummary all = AddValueBox(mesJour, "TKN", "TKN", kWetStep);
    EXPECT_EQ(all.Count, 5);
    EXPECT_EQ(FiveValues(all), (Ranks { 10, 10, 30, 40, 900 })); // 10 30 40 700 900: m = 2

    const BoxSummary inflow = AddValueBox(mesJour, "INFLOW", "INF", kWetStep);
    EXPECT_EQ(FiveValues(inflow), (Ranks { 1.2, 1.2, 2.0, 3.0, 9.0 }));

    // No selected year (the preparation stopped early): no day at all.
    EXPECT_EQ(AddValueBox(mesJour, "TKN", "TKN", kWetStep, DayRange {}).Count, 0);

    EXPECT_EQ(mesJour.indexOrder(), "TSS");
    EXPECT_EQ(Rows(mesJour), 7);
}

TEST_F(BoxSeries, FiveWorstDaysGiveMaximumMeanAndMinimumOfTheWindowOnly)
{
    const QDate begin(2020, 6, 10);
    Day(begin.addDays(-1), 0.5, 1000); // outside the window
    const double loads[] = { 120, 0, 60, 300, 20 }; // a dry day in the window counts too
    for (int i = 0; i < 5; ++i)
        Day(begin.addDays(i), 4.0, loads[i], 2 * loads[i]);
    Day(begin.addDays(5), 6.0, 5000);
    mesJour.setIndexOrder("INF");

    const intake::HighestLoadWindow window { begin, begin.addDays(4), 500, 4.0 };
    const std::optional<BoxSummary> tkn = AddWindowBox(mesJour, window, "TKN");
    ASSERT_TRUE(tkn.has_value());
    EXPECT_EQ(tkn->Count, 5);
    EXPECT_EQ(FiveValues(*tkn), (Ranks { 0, 100, 100, 100, 300 }));
    const std::optional<BoxSummary> cod = AddWindowBox(mesJour, window, "COD");
    EXPECT_EQ(FiveValues(*cod), (Ranks { 0, 200, 200, 200, 600 }));

    EXPECT_EQ(AddWindowBox(mesJour, intake::HighestLoadWindow {}, "TKN"), std::nullopt);
    const intake::HighestLoadWindow elsewhere { QDate(2030, 1, 1), QDate(2030, 1, 5), 1, 1 };
    EXPECT_EQ(AddWindowBox(mesJour, elsewhere, "TKN"), std::nullopt);

    EXPECT_EQ(mesJour.indexOrder(), "INF");
    EXPECT_EQ(Rows(mesJour), 7);
}

TEST_F(BoxSeries, EventVolumesUpToTheDesignVolumeIncludeItAndNoEventGivesZeros)
{
    EXPECT_EQ(FiveValues(AddEventVolumeBox(evInf, 100, true)), (Ranks { 0, 0, 0, 0, 0 }));
    for (const double volume : { 150.0, 40.0, 100.0, 12.5, 70.0 })
        EventInflow(volume);

    const BoxSummary within = AddEventVolumeBox(evInf, 100, true);
    EXPECT_EQ(within.Count, 4); // 12,5 40 70 100: the event of exactly 100 m3 is within
    EXPECT_EQ(FiveValues(within), (Ranks { 12.5, 12.5, 40, 70, 100 }));
    const BoxSummary all = AddEventVolumeBox(evInf, 100, false);
    EXPECT_EQ(all.Count, 5);
    EXPECT_EQ(FiveValues(all), (Ranks { 12.5, 12.5, 40, 70, 150 }));

    const BoxSummary none = AddEventVolumeBox(evInf, 10, true);
    EXPECT_EQ(none.Count, 0);
    EXPECT_EQ(FiveValues(none), (Ranks { 0, 0, 0, 0, 0 }));
    EXPECT_EQ(evInf.indexOrder(), "PK");
}

} // namespace
