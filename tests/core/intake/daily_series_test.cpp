// The daily step: the time step of the series, the daily totals in MESJOUR with the partial first
// and last days left out and missing days filled with zeros, and the summer drought.
#include "core/exceptions.h"
#include "core/intake/daily_series.h"
#include "series_fixtures.h"

#include <gtest/gtest.h>

using namespace nimbel;
using namespace nimbel::intake;

namespace {

TEST(TimeStep, ComesFromWholeMinutesAcrossMidnightToo)
{
    EXPECT_EQ(TimeStepHours(QStringLiteral("23:54:00"), QStringLiteral("00:00:00")), 0.1);
    EXPECT_EQ(TimeStepHours(QStringLiteral("00:00:00"), QStringLiteral("00:06:00")), 0.1);
    EXPECT_EQ(TimeStepHours(QStringLiteral("12:54:00"), QStringLiteral("13:00:00")), 0.1);
    EXPECT_EQ(TimeStepHours(QStringLiteral("10:00:00"), QStringLiteral("11:00:00")), 1.0);
    EXPECT_EQ(TimeStepHours(QStringLiteral("23:00:00"), QStringLiteral("00:00:00")), 1.0);
    EXPECT_EQ(TimeStepHours(QStringLiteral("00:05:00"), QStringLiteral("00:10:59")),
        5 / 60.0); // seconds play no part
    // A time whose hours or minutes do not read counts as 0:00.
    EXPECT_EQ(MinutesOfTimeText(QStringLiteral("9:05:00")), 0); // "9:" is not a number
    EXPECT_EQ(MinutesOfTimeText(QStringLiteral("14h")), 0);
    EXPECT_EQ(MinutesOfTimeText(QStringLiteral("ab:06:00")), 0);
    EXPECT_EQ(MinutesOfTimeText(QStringLiteral("14.30.00")), 870);
}

class DailySeries : public ::testing::Test {
protected:
    // Rows of one day, each `step` minutes from `first` to `last` (inclusive), each with `inflow`.
    void AddSteps(const QDate& day, const QTime& first, const QTime& last, int step, double inflow,
        double cod = 0, double tkn = 0)
    {
        for (QTime t = first; t.isValid() && t <= last; t = t.addSecs(step * 60)) {
            tables.AddImport(
                day, t.toString(QStringLiteral("hh:mm:ss")), inflow, cod, tkn, 2 * cod, cod / 10);
            if (t.addSecs(step * 60) < t)
                break; // past midnight
        }
    }
    void AddDay(const QDate& day, double inflowPerHour)
    {
        AddSteps(day, QTime(0, 0), QTime(23, 0), 60, inflowPerHour);
    }

    struct DayRow {
        QDate date;
        double inflow, cod, tkn, tss, no3;
    };
    std::vector<DayRow> Days()
    {
        std::vector<DayRow> rows;
        store::Table& t = tables.mesJour;
        t.setIndexOrder(QStringLiteral("PK"));
        for (t.First(); !t.Eof(); t.Next())
            rows.push_back({ t.AsDate("DATEMES"), t.AsFloat("INFLOW"), t.AsFloat("COD"), t.AsFloat("TKN"),
                t.AsFloat("TSS"), t.AsFloat("NO3") });
        return rows;
    }

    void Build(int droughtBefore = 0)
    {
        test::LoggedContext logged(tables.dir);
        Drought_days = droughtBefore;
        BuildDailySeries(tables.import, tables.mesJour, tstep, Drought_days, logged.context);
        log = logged.Lines();
    }

    test::SeriesTables tables;
    double tstep = -1;
    int Drought_days = 0;
    QStringList log;
};

TEST_F(DailySeries, LeavesOutThePartialFirstAndLastDaysAndSumsLoads)
{
    // Noon 1 March to noon 31 March, hourly, 2 m3 per hour at COD 50 and NH4-N 3.
    AddSteps(QDate(2024, 3, 1), QTime(12, 0), QTime(23, 0), 60, 2, 50, 3);
    for (int d = 2; d <= 30; ++d)
        AddSteps(QDate(2024, 3, d), QTime(0, 0), QTime(23, 0), 60, 2, 50, 3);
    AddSteps(QDate(2024, 3, 31), QTime(0, 0), QTime(12, 0), 60, 2, 50, 3);
    Build();
    EXPECT_EQ(tstep, 1.0);
    const std::vector<DayRow> days = Days();
    ASSERT_EQ(days.size(), 29u);
    EXPECT_EQ(days.front().date, QDate(2024, 3, 2));
    EXPECT_EQ(days.back().date, QDate(2024, 3, 30));
    EXPECT_EQ(days.front().inflow, 48);
    EXPECT_EQ(days.front().cod, 48 * 50); // g: concentration x inflow
    EXPECT_EQ(days.front().tkn, 48 * 3);
    EXPECT_EQ(days.front().tss, 48 * 100);
    EXPECT_EQ(days.front().no3, 48 * 5);
    ASSERT_EQ(log.size(), 30);
    EXPECT_EQ(log[0], "Creating 1 day resolution");
    EXPECT_EQ(log[1], "02/03/2024                48,00");
}

// A daily series steps a whole day, and a row missing after the first one leaves the step alone:
// the step is the shortest interval between rows, dates included.
TEST_F(DailySeries, DailyRowsStepADayAndAGapAfterTheFirstRowDoesNotWidenTheStep)
{
    for (int d = 1; d <= 20; ++d)
        AddSteps(QDate(2024, 3, d), QTime(0, 0), QTime(0, 0), 60, 1);
    Build();
    EXPECT_EQ(tstep, 24.0);
    EXPECT_EQ(Days().size(), 18u);

    tables.import.Zap();
    AddSteps(QDate(2024, 3, 1), QTime(0, 0), QTime(0, 0), 6, 1);
    AddSteps(QDate(2024, 3, 1), QTime(0, 12), QTime(23, 54), 6, 1); // 00:06 missing
    Build();
    EXPECT_EQ(tstep, 0.1);
}

TEST_F(DailySeries, FillsAMissingDayWithZerosExceptAfterTheFirstDate)
{
    // 29 February (first, a single row at 23:54), 2 and 3 March, no 4 March, 5 and 6 March (last).
    // 1 March follows the first date and is not filled; 4 March is.
    AddSteps(QDate(2024, 2, 29), QTime(23, 54), QTime(23, 54), 6, 1);
    for (int d : { 2, 3, 5, 6 })
        AddDay(QDate(2024, 3, d), 1);
    Build();
    // The shortest interval between rows: the hourly days. 29 February 23:54 comes a day and 6
    // minutes before the next row, not 6 minutes as its time of day alone would say.
    EXPECT_EQ(tstep, 1.0);
    std::vector<QDate> dates;
    for (const DayRow& d : Days())
        dates.push_back(d.date);
    EXPECT_EQ(dates,
        (std::vector<QDate> { QDate(2024, 3, 2), QDate(2024, 3, 3), QDate(2024, 3, 4), QDate(2024, 3, 5) }));
    const DayRow filled = Days()[2];
    EXPECT_EQ(filled.inflow, 0);
    EXPECT_EQ(filled.tkn, 0);
    EXPECT_TRUE(log.contains(QStringLiteral("04/03/2024                 0,00")));
}

TEST_F(DailySeries, SixMinuteStepsAcrossMidnightGiveATenthOfAnHour)
{
    AddSteps(QDate(2024, 2, 29), QTime(23, 54), QTime(23, 54), 6, 1);
    AddSteps(QDate(2024, 3, 1), QTime(0, 0), QTime(23, 54), 6, 0.5);
    AddSteps(QDate(2024, 3, 2), QTime(0, 0), QTime(0, 0), 6, 1);
    Build();
    EXPECT_EQ(tstep, 0.1);
    ASSERT_EQ(Days().size(), 1u);
    EXPECT_EQ(Days()[0].inflow, 120); // 240 steps of 0.5 m3
}

TEST_F(DailySeries, FewerThanTwoRowsLeaveTheTimeStepAndMakeNoDays)
{
    Build();
    EXPECT_EQ(tstep, -1);
    EXPECT_TRUE(Days().empty());
    tables.AddImport(QDate(2024, 3, 1), QStringLiteral("00:00:00"), 1);
    Build();
    EXPECT_EQ(tstep, -1);
    EXPECT_TRUE(Days().empty());
}

// Dry days (inflow exactly 0) in runs; the run counts when one of its calendar days lies from
// 23 June to 22 September.
TEST_F(DailySeries, DroughtIsTheLongestDryRunTouchingSummer)
{
    struct Case {
        const char* name;
        std::vector<std::pair<QDate, double>> days; // date, inflow per hour
        int before;
        int expected;
    };
    const auto span = [](QDate first, QDate last, double q) {
        std::vector<std::pair<QDate, double>> days;
        for (QDate d = first; d <= last; d = d.addDays(1))
            days.push_back({ d, q });
        return days;
    };
    const auto join = [](std::initializer_list<std::vector<std::pair<QDate, double>>> parts) {
        std::vector<std::pair<QDate, double>> all;
        for (const auto& p : parts)
            all.insert(all.end(), p.begin(), p.end());
        return all;
    };
    const int y = 2024;
    const std::vector<Case> cases {
        { "1 to 20 June, before summer",
            join({ span({ y, 5, 30 }, { y, 5, 31 }, 1), span({ y, 6, 1 }, { y, 6, 20 }, 0),
                span({ y, 6, 21 }, { y, 6, 22 }, 1) }),
            0, 0 },
        { "20 to 25 June",
            join({ span({ y, 6, 18 }, { y, 6, 19 }, 1), span({ y, 6, 20 }, { y, 6, 25 }, 0),
                span({ y, 6, 26 }, { y, 6, 27 }, 1) }),
            0, 6 },
        { "a run spanning absent days counts the days present",
            join({ span({ y, 7, 1 }, { y, 7, 1 }, 1), span({ y, 7, 2 }, { y, 7, 4 }, 0),
                span({ y, 7, 8 }, { y, 7, 9 }, 0), span({ y, 7, 10 }, { y, 7, 11 }, 1) }),
            0, 5 },
        { "the first and last dates take part",
            join({ span({ y, 9, 20 }, { y, 9, 22 }, 0), span({ y, 9, 23 }, { y, 9, 23 }, 1),
                span({ y, 12, 30 }, { y, 12, 31 }, 0) }),
            0, 3 },
        { "a run reaching the end of the series counts",
            join({ span({ y, 8, 1 }, { y, 8, 1 }, 1), span({ y, 8, 2 }, { y, 8, 11 }, 0) }), 0, 10 },
        { "the value only grows",
            join({ span({ y, 8, 1 }, { y, 8, 1 }, 1), span({ y, 8, 2 }, { y, 8, 3 }, 0),
                span({ y, 8, 4 }, { y, 8, 4 }, 1) }),
            12, 12 },
    };
    for (const Case& c : cases) {
        tables.import.Zap();
        for (const auto& [date, q] : c.days)
            AddDay(date, q);
        Build(c.before);
        EXPECT_EQ(Drought_days, c.expected) << c.name;
    }
}

// A row without a date (a table damaged or written by hand) stops the series where it is read,
// naming the row, instead of turning into day 0 and values no table can hold.
TEST(DailySeriesInput, ARowWithoutADateIsRefusedWithItsRow)
{
    test::SeriesTables tables;
    tables.AddImport(QDate(2024, 3, 1), QStringLiteral("00:00:00"), 1);
    tables.AddImport(QDate(), QStringLiteral("00:06:00"), 1);
    tables.AddDay(QDate(2020, 1, 1), 5); // the daily series of an earlier run
    for (const Language langue : { Language::English, Language::French }) {
        test::LoggedContext logged(tables.dir, false);
        logged.context.langue = langue;
        double tstep = 0;
        int droughtDays = 0;
        try {
            BuildDailySeries(tables.import, tables.mesJour, tstep, droughtDays, logged.context);
            ADD_FAILURE() << "a blank date is read";
        } catch (const EConvertError& e) {
            const QString table = tables.import.filePath();
            EXPECT_EQ(e.message(),
                langue == Language::English
                    ? QStringLiteral("Row 2 of %1 has no date (DATEMES): import the series again.").arg(table)
                    : QStringLiteral(
                        "La ligne 2 de %1 n'a pas de date (DATEMES) : importez de nouveau la série.")
                          .arg(table));
        }
        EXPECT_EQ(tables.mesJour.RecordCount(), 1u); // left as it was
    }
}

} // namespace
