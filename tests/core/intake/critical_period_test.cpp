// The critical year: the most loaded window and its ranking, the wettest year around it, the
// year's ends on run boundaries, the longest dry period, and the rotated copy into MESURE.DBF.
#include "core/intake/critical_period.h"
#include "series_fixtures.h"

#include <gtest/gtest.h>

using namespace nimbel;
using namespace nimbel::intake;

namespace {

const QDate kStart(2023, 1, 1);

class CriticalPeriod : public ::testing::Test {
protected:
    // Days from kStart with the given NH4-N loads (g) and an inflow of 1 m3 each.
    void LoadDays(const std::vector<double>& loads)
    {
        for (std::size_t i = 0; i < loads.size(); ++i)
            tables.AddDay(kStart.addDays(static_cast<qint64>(i)), 1, loads[i]);
    }

    QDate Day(int n) const { return kStart.addDays(n); } // n days after kStart

    test::SeriesTables tables;
    HighestLoadWindows ranking {};
};

TEST_F(CriticalPeriod, HighestLoadWindowRanksFiveWindowsAndTheEarlierOfEqualLoadsWins)
{
    // Two loaded weeks apart: the windows of days 0-4 and 10-14 both hold 50 g. Windows are
    // partial while the first five days fill them (10, 20, 30, 40 g).
    LoadDays({ 10, 10, 10, 10, 10, 0, 0, 0, 0, 0, 10, 10, 10, 10, 10 });
    test::LoggedContext logged(tables.dir);
    EXPECT_EQ(SelectHighestLoadWindow(tables.mesJour, kLoadWindowDays, ranking, logged.context), Day(0));
    const std::vector<std::tuple<int, int, double>> expected {
        // begin, end, load
        { 0, 4, 50 }, // the earlier of the two equal windows
        { 10, 14, 50 }, // the later one passes the 40 g that held second place
        { 0, 3, 40 }, // a partial window
        { 1, 5, 40 }, // ranked below the equal 40 g found before it
        { 9, 13, 40 },
    };
    for (std::size_t k = 0; k < expected.size(); ++k) {
        const auto& [begin, end, load] = expected[k];
        EXPECT_EQ(ranking[k].Begin, Day(begin)) << k;
        EXPECT_EQ(ranking[k].End, Day(end)) << k;
        EXPECT_EQ(ranking[k].Load, load) << k;
        EXPECT_EQ(ranking[k].MeanFlow, 1) << k; // m3 over the window's days
    }
    const QStringList log = logged.Lines();
    ASSERT_EQ(log.size(), 8);
    EXPECT_EQ(log[0], "Selecting period with highest NH4 load");
    EXPECT_EQ(log[1], "15,000000");
    EXPECT_EQ(log[2], "5 highest load events");
    EXPECT_EQ(log[3], "01/01/2023 05/01/2023        50,00         1,00");
    EXPECT_EQ(log[7], "10/01/2023 14/01/2023        40,00         1,00");
}

TEST_F(CriticalPeriod, AnEqualLaterWindowRanksBelowTheEarlierOne)
{
    // Full windows: days 0-4 hold 50 g, then 1-5 hold 55 g (the new best), 2-6 hold 55 g again.
    LoadDays({ 10, 10, 10, 10, 10, 15, 10 });
    test::LoggedContext logged(tables.dir, false);
    EXPECT_EQ(SelectHighestLoadWindow(tables.mesJour, kLoadWindowDays, ranking, logged.context), Day(1));
    EXPECT_EQ(ranking[0].Begin, Day(1));
    EXPECT_EQ(ranking[1].Begin, Day(2));
    EXPECT_EQ(ranking[1].Load, 55);
    EXPECT_EQ(ranking[2].Begin, Day(0));
    EXPECT_EQ(ranking[2].Load, 50);
}

TEST_F(CriticalPeriod, ShortSeriesYieldAPartialWindowAndNoLoadYieldsNothing)
{
    LoadDays({ 0, 3, 4 });
    test::LoggedContext logged(tables.dir, false);
    EXPECT_EQ(SelectHighestLoadWindow(tables.mesJour, kLoadWindowDays, ranking, logged.context), Day(0));
    EXPECT_EQ(ranking[0].Load, 7);
    EXPECT_EQ(ranking[0].End, Day(2));
    EXPECT_FALSE(ranking[3].Begin.isValid());

    tables.mesJour.Zap();
    LoadDays({ 0, 0, 0 });
    ranking[4].Begin = Day(9); // whatever was there before goes
    EXPECT_FALSE(SelectHighestLoadWindow(tables.mesJour, kLoadWindowDays, ranking, logged.context).isValid());
    for (const HighestLoadWindow& w : ranking)
        EXPECT_FALSE(w.Begin.isValid());
}

TEST_F(CriticalPeriod, AWetterYearThatDoesNotHoldTheLoadWindowNeverWins)
{
    // Two years of days: 1 m3 a day, but 1000 m3 on day 500. x is day 100: every year window
    // holding days 100 to 104 ends by day 464, before the wet day.
    std::vector<double> inflow(730, 1.0);
    inflow[500] = 1000;
    tables.AddDays(kStart, inflow);
    test::LoggedContext logged(tables.dir);
    // Windows starting at day 0 to 100 hold the load window; 365 m3 each: the first wins.
    EXPECT_EQ(SelectWettestYear(tables.mesJour, Day(100), kLoadWindowDays, logged.context), Day(0));
    // x on day 400: the windows holding days 400 to 404 that also hold the wet day 500 win,
    // the first of them from day 136.
    EXPECT_EQ(SelectWettestYear(tables.mesJour, Day(400), kLoadWindowDays, logged.context), Day(136));
    // x on day 727: no window reaches day 731.
    EXPECT_FALSE(SelectWettestYear(tables.mesJour, Day(727), kLoadWindowDays, logged.context).isValid());
    const QStringList log = logged.Lines();
    EXPECT_EQ(log[0], "Selecting period with highest cumulative flow volume");
    EXPECT_EQ(log[1], "Starting at 11/04/2023");
    EXPECT_EQ(log[2], "          365,000000 01/01/2023");
    EXPECT_EQ(log.back(), "            0,000000 30/12/1899");
}

TEST(YearWindowEnd, IsTheSameDateAYearLaterMinusOneDay)
{
    EXPECT_EQ(YearWindowEnd(QDate(2023, 3, 1)), QDate(2024, 2, 29));
    EXPECT_EQ(YearWindowEnd(QDate(2024, 2, 29)), QDate(2025, 2, 27));
    EXPECT_EQ(YearWindowEnd(QDate(2023, 1, 1)), QDate(2023, 12, 31));
}

TEST_F(CriticalPeriod, PeriodEndsMoveToRunBoundaries)
{
    //                       day: 0  1  2  3  4  5  6  7  8  9 10 11
    tables.AddDays(kStart, { 1, 0, 0, 2, 2, 2, 0, 0, 3, 3, 0, 0 });
    struct Case {
        int start, end; // days given
        int newStart, newEnd; // days expected
    };
    const std::vector<Case> cases {
        { 4, 8, 3, 9 }, // start in a wet run: its first day; end in a wet run: its last day
        { 2, 7, 1, 5 }, // start in a dry run: its first day; end in a dry run: the wet day before it
        { 0, 30, 0, 9 }, // end after the series: the last day, then back to the last wet day
        { 1, 11, 1, 9 },
    };
    for (const Case& c : cases) {
        test::LoggedContext logged(tables.dir);
        QDate start = Day(c.start);
        QDate end = Day(c.end);
        AlignPeriodToRuns(tables.mesJour, start, end, logged.context);
        EXPECT_EQ(start, Day(c.newStart)) << c.start << "-" << c.end;
        EXPECT_EQ(end, Day(c.newEnd)) << c.start << "-" << c.end;
        const QStringList log = logged.Lines();
        ASSERT_EQ(log.size(), 4);
        EXPECT_EQ(log[0], "Searching for new dry period");
        EXPECT_EQ(log[1], "Start period");
        EXPECT_EQ(log[2], Day(c.start).toString("dd/MM/yyyy") + " " + Day(c.end).toString("dd/MM/yyyy"));
        EXPECT_EQ(log[3], "New period : " + start.toString("dd/MM/yyyy") + " " + end.toString("dd/MM/yyyy"));
    }
}

TEST_F(CriticalPeriod, LongestDryPeriodLeavesOutTheFinalSpellAndKeepsTheEarlierOfEqualRuns)
{
    //                       day: 0  1  2  3  4  5  6  7  8  9 10 11 12 13
    tables.AddDays(kStart, { 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0 });
    test::LoggedContext logged(tables.dir);
    double LongestDryPeriod = -1;
    EXPECT_EQ(
        FindLongestDryPeriod(tables.mesJour, Day(0), Day(13), LongestDryPeriod, logged.context), Day(3));
    EXPECT_EQ(LongestDryPeriod, 3);
    EXPECT_EQ(logged.Lines(),
        QStringList({ "Searching for longest dry period", "3,000000 04/01/2023", "3,000000 08/01/2023",
            "Last day of the longest dry period : 3,000000 04/01/2023" }));
}

TEST_F(CriticalPeriod, APeriodWithoutDryDayHasNoDryPeriod)
{
    tables.AddDays(kStart, { 0, 0, 1, 2, 3, 0, 0 });
    test::LoggedContext logged(tables.dir);
    double LongestDryPeriod = 5;
    // Days 2 to 4 only: all wet. The dry days around lie outside the period.
    EXPECT_FALSE(
        FindLongestDryPeriod(tables.mesJour, Day(2), Day(4), LongestDryPeriod, logged.context).isValid());
    EXPECT_EQ(LongestDryPeriod, 0);
    EXPECT_EQ(logged.Lines(),
        QStringList({ "Searching for longest dry period",
            "Last day of the longest dry period : 0,000000 30/12/1899", "Warning : no dry period" }));
}

TEST_F(CriticalPeriod, TheYearIsCopiedRotatedToStartOnTheLastDryDay)
{
    // Four days of three rows each, the rows added out of order.
    for (const char* time : { "12:00:00", "00:00:00", "06:00:00" })
        for (int d = 3; d >= 0; --d)
            tables.AddImport(Day(d), QString::fromLatin1(time), d + 1, 10 * d, 0.5, 7, 0.25);
    const auto copied = [&] {
        std::vector<std::pair<QDate, QString>> rows;
        tables.mesure.setIndexOrder({});
        for (tables.mesure.First(); !tables.mesure.Eof(); tables.mesure.Next())
            rows.push_back({ tables.mesure.AsDate("DATEMES"), tables.mesure.AsString("TIMEMES") });
        return rows;
    };
    test::LoggedContext logged(tables.dir);
    CropCriticalYear(tables.import, tables.mesure, Day(0), Day(3), Day(2), logged.context);
    std::vector<std::pair<QDate, QString>> rows = copied();
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows.front(), std::make_pair(Day(2), QStringLiteral("00:00:00")));
    EXPECT_EQ(rows[2], std::make_pair(Day(2), QStringLiteral("12:00:00")));
    EXPECT_EQ(rows[6], std::make_pair(Day(0), QStringLiteral("00:00:00")));
    EXPECT_EQ(rows.back(), std::make_pair(Day(1), QStringLiteral("12:00:00")));
    tables.mesure.First();
    EXPECT_EQ(tables.mesure.AsFloat("INFLOW"), 3);
    EXPECT_EQ(tables.mesure.AsFloat("COD"), 20);
    EXPECT_EQ(tables.mesure.AsFloat("TKN"), 0.5);
    EXPECT_EQ(tables.mesure.AsFloat("TSS"), 7);
    EXPECT_EQ(tables.mesure.AsFloat("NO3"), 0.25);
    EXPECT_EQ(logged.Lines(), QStringList({ "Cropping worst year : from 01/01/2023 to 04/01/2023" }));
    EXPECT_EQ(logged.progress.ranges.back(), std::make_pair(0, 3));

    // The last dry day on the start day: the year as it is, emptied first.
    test::LoggedContext again(tables.dir, false);
    CropCriticalYear(tables.import, tables.mesure, Day(1), Day(3), Day(1), again.context);
    rows = copied();
    ASSERT_EQ(rows.size(), 9u);
    EXPECT_EQ(rows.front().first, Day(1));
    EXPECT_EQ(rows.back(), std::make_pair(Day(3), QStringLiteral("12:00:00")));
}

} // namespace
