// A series logged at more than 6 minutes is worked on rows of at most 6 minutes: how many rows per
// logged row and how long, how a volume is shared out so that no water is lost or made, and the
// split copy of the critical year into MESURE.DBF.
#include "core/intake/critical_period.h"
#include "core/intake/worked_step.h"
#include "series_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace nimbel;
using namespace nimbel::intake;

namespace {

TEST(WorkedStep, RowsPerLoggedRowAndTheirStep)
{
    const struct {
        double logged; // h
        int rows;
        double worked; // h, as the daily step reads the same series written at the worked step
    } cases[] = {
        { 6 / 60.0, 1, 6 / 60.0 }, // the finest logged step is worked as it is
        { 5 / 60.0, 1, 5 / 60.0 }, { 7 / 60.0, 2, 3.5 / 60.0 }, { 10 / 60.0, 2, 5 / 60.0 },
        { 15 / 60.0, 3, 5 / 60.0 }, { 20 / 60.0, 4, 5 / 60.0 }, { 30 / 60.0, 5, 6 / 60.0 },
        { 60 / 60.0, 10, 6 / 60.0 }, { 24.0, 240, 6 / 60.0 },
        { 0.0, 1, 0.0 }, // left for the engine to refuse
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.logged * 60);
        const WorkedStep step = WorkedStepOf(c.logged);
        EXPECT_EQ(step.logged, c.logged);
        EXPECT_EQ(step.rows, c.rows);
        EXPECT_EQ(step.worked, c.worked); // to the bit
        EXPECT_EQ(step.Split(), c.rows > 1);
    }
}

// The first rows take the volume divided and rounded down to the millionth of a m3 that the
// tables keep; the last one takes what remains, so the rows hold the logged volume exactly.
TEST(WorkedStep, AVolumeThatDoesNotSplitEvenlyLeavesTheRemainderToTheLastRow)
{
    const struct {
        double volume; // m3
        int rows;
        double each, last; // m3
    } cases[] = {
        { 1.5, 10, 0.15, 0.15 },
        { 1.000007, 10, 0.1, 0.100007 },
        { 0.000006, 10, 0.0, 0.000006 }, // less than a millionth each: all of it in the last row
        { 2.0, 3, 0.666666, 0.666668 },
        { 0.0, 10, 0.0, 0.0 },
        { 12345.678901, 1, 12345.678901, 12345.678901 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.volume);
        const VolumeShares shares = ShareVolume(c.volume, c.rows);
        EXPECT_EQ(shares.each, c.each);
        EXPECT_EQ(shares.last, c.last);
        const auto millionths = [](double v) { return std::llround(v * 1e6); };
        EXPECT_EQ(millionths(shares.each) * (c.rows - 1) + millionths(shares.last), millionths(c.volume));
    }
}

TEST(WorkedStep, SplitRowsCountOnFromTheLoggedTimeIntoTheNextDay)
{
    const QDate day(2023, 3, 31);
    const struct {
        QString time;
        int j;
        long long stepSeconds;
        int rows;
        QDate date;
        QString expected;
    } cases[] = {
        { "14:00:00", 0, 3600, 10, day, "14:00:00" }, { "14:00:00", 9, 3600, 10, day, "14:54:00" },
        { "23:30:00", 5, 3600, 10, day.addDays(1), "00:00:00" }, // a row logged between full hours
        { "23:00:00", 1, 420, 2, day, "23:03:30" }, // 7 minutes: two rows of 3 min 30 s
        { "00:00:00", 239, 86400, 240, day, "23:54:00" }, // a daily series
        { "noon", 3, 3600, 10, day, "noon" }, // a time that does not read is kept
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.time + " " + QString::number(c.j)).toStdString());
        const SplitInstant at = SplitRowInstant(day, c.time, c.j, c.stepSeconds, c.rows);
        EXPECT_EQ(at.date, c.date);
        EXPECT_EQ(at.time, c.expected);
    }
}

TEST(WorkedStep, TheCriticalYearOfAnHourlySeriesIsCopiedAsSixMinuteRows)
{
    test::SeriesTables tables;
    const QDate first(2023, 5, 1);
    // Three days logged every hour at half past, 1.000007 m3 at 00:30 and 0.5 m3 in every other
    // hour; the last row of each day reaches past midnight.
    for (int d = 0; d < 3; ++d)
        for (int h = 0; h < 24; ++h)
            tables.AddImport(first.addDays(d), QStringLiteral("%1:30:00").arg(h, 2, 10, QLatin1Char('0')),
                h == 0 ? 1.000007 : 0.5, 60 + h, 5, 100, 2);
    test::LoggedContext logged(tables.dir);
    CropCriticalYear(tables.import, tables.mesure, first, first.addDays(1), first.addDays(1), logged.context,
        WorkedStepOf(1.0));

    // The year from its last dry day (the second day), then the first day: 48 logged rows.
    ASSERT_EQ(tables.mesure.RecordCount(), 480u);
    std::vector<std::tuple<QDate, QString, double>> rows;
    double cod = 0;
    long long millionths = 0;
    for (tables.mesure.First(); !tables.mesure.Eof(); tables.mesure.Next()) {
        rows.emplace_back(tables.mesure.AsDate("DATEMES"), tables.mesure.AsString("TIMEMES"),
            tables.mesure.AsFloat("INFLOW"));
        millionths += std::llround(tables.mesure.AsFloat("INFLOW") * 1e6);
        cod += tables.mesure.AsFloat("COD");
    }
    EXPECT_EQ(rows[0], std::make_tuple(first.addDays(1), QStringLiteral("00:30:00"), 0.1)); // 1.000007
    EXPECT_EQ(rows[9], std::make_tuple(first.addDays(1), QStringLiteral("01:24:00"), 0.100007));
    EXPECT_EQ(rows[10], std::make_tuple(first.addDays(1), QStringLiteral("01:30:00"), 0.05));
    EXPECT_EQ(rows[234], std::make_tuple(first.addDays(1), QStringLiteral("23:54:00"), 0.05));
    EXPECT_EQ(rows[235], std::make_tuple(first.addDays(2), QStringLiteral("00:00:00"), 0.05));
    EXPECT_EQ(rows[240], std::make_tuple(first, QStringLiteral("00:30:00"), 0.1));
    EXPECT_EQ(rows[479], std::make_tuple(first.addDays(1), QStringLiteral("00:24:00"), 0.05));
    // No water lost or made, concentrations kept: 2 rows of 1.000007 m3 and 46 of 0.5 m3.
    EXPECT_EQ(millionths, 2 * 1000007LL + 46 * 500000LL);
    EXPECT_EQ(cod, 10 * 2 * (60 * 24 + 23 * 24 / 2));
    const QStringList log = logged.Lines();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[1], "Series logged every 60 minutes, worked at 6 minutes : 10 rows per logged row");
}

} // namespace
