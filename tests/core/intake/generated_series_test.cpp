// The files the build generates with nimbel-refgen, read by the program's own routines: every
// reference file is there, one loads whole and yields a critical year, and the sample workbook
// imports row for row.
#include "core/intake/critical_period.h"
#include "core/intake/daily_series.h"
#include "core/intake/reference_series.h"
#include "core/intake/workbook_import.h"
#include "series_fixtures.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace nimbel;
using namespace nimbel::intake;

namespace {

// NIMBEL_SOURCE_SERIES must be defined as a string literal when this file is compiled, since
// QStringLiteral accepts nothing else.
const QString kSource = QStringLiteral(NIMBEL_SOURCE_SERIES);

TEST(GeneratedSeries, EveryRegionAndImperviousnessHasItsFile)
{
    // The region digit and the percentage are joined without a separator, so region 3 at 50 % is
    // 350.csv, the file loaded by the next test.
    for (const char* region : { "1", "2", "3", "4", "5" })
        for (const int imperviousness : { 25, 30, 40, 50, 60, 70, 75, 80, 90 })
            EXPECT_TRUE(QFile::exists(
                kSource + QStringLiteral("/%1%2.csv").arg(QLatin1String(region)).arg(imperviousness)))
                << region << imperviousness;
    QFile readme(kSource + QStringLiteral("/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    EXPECT_TRUE(readme.readAll().contains("**synthetic**"));
}

TEST(GeneratedSeries, AReferenceFileLoadsWholeAndYieldsACriticalYear)
{
    test::SeriesTables tables;
    test::LoggedContext logged(tables.dir, false);
    ReferenceSeriesSettings settings;
    // Half of the 50 ha reference area, so each inflow of the file is halved on loading.
    settings.A_catch = 25;
    LoadReferenceSeries(tables.import, kSource + QStringLiteral("/350.csv"), settings, logged.context);
    // 2024 is a leap year: 366 days of 240 six-minute rows.
    EXPECT_EQ(tables.import.RecordCount(), 87840u);

    double tstep = 0;
    int droughtDays = 0;
    BuildDailySeries(tables.import, tables.mesJour, tstep, droughtDays, logged.context);
    EXPECT_EQ(tstep, 0.1);
    // The first and last dates are dropped even when complete, which leaves 366 - 2 days.
    EXPECT_EQ(tables.mesJour.RecordCount(), 364u); // 2 January to 30 December 2024
    EXPECT_GT(droughtDays, 0); // a summer has dry days

    HighestLoadWindows ranking {};
    const QDate x = SelectHighestLoadWindow(tables.mesJour, kLoadWindowDays, ranking, logged.context);
    ASSERT_TRUE(x.isValid());
    for (const HighestLoadWindow& w : ranking)
        EXPECT_TRUE(w.Begin.isValid());
    // Each step feeds the next: the year is chosen around the load window that starts at x, and
    // its end follows from its start.
    QDate start = SelectWettestYear(tables.mesJour, x, kLoadWindowDays, logged.context);
    ASSERT_TRUE(start.isValid());
    QDate end = YearWindowEnd(start);
    // Moves both dates in place, so it must run before the dry period search and the crop. Even a
    // year from 2 January 2024 ends on 1 January 2025, past the last daily row; this brings the
    // end back to a wet day of the series.
    AlignPeriodToRuns(tables.mesJour, start, end, logged.context);
    double longestDryPeriod = 0;
    const QDate lastDry = FindLongestDryPeriod(tables.mesJour, start, end, longestDryPeriod, logged.context);
    ASSERT_TRUE(lastDry.isValid());
    EXPECT_GT(longestDryPeriod, 2);
    CropCriticalYear(tables.import, tables.mesure, start, end, lastDry, logged.context);
    tables.mesure.First();
    // The copy runs from lastDry to the end of the year, then from its start up to the day before
    // lastDry.
    EXPECT_EQ(tables.mesure.AsDate("DATEMES"), lastDry);
}

TEST(GeneratedSeries, TheSampleWorkbookImportsRowForRow)
{
    test::SeriesTables tables;
    test::RecordingProgress progress;
    WorkbookImportSettings settings;
    settings.fileName = QStringLiteral(NIMBEL_SAMPLE_WORKBOOK);
    EXPECT_EQ(ImportWorkbook(tables.import, settings, progress), (365 + 366) * 240);
    tables.import.First();
    EXPECT_EQ(tables.import.AsDate("DATEMES"), QDate(2023, 1, 1));
    EXPECT_EQ(tables.import.AsString("TIMEMES"), "00:00:00");
    tables.import.Last();
    EXPECT_EQ(tables.import.AsDate("DATEMES"), QDate(2024, 12, 31));
    EXPECT_EQ(tables.import.AsString("TIMEMES"), "23:54:00");
    // 1 mm of rain on 1 ha is 10 m3, so the expected total is 2 x 766 x 10 x 10 = 153200 m3, with
    // 2 % (3064 m3) allowed either way.
    double inflow = 0;
    for (tables.import.First(); !tables.import.Eof(); tables.import.Next())
        inflow += tables.import.AsFloat("INFLOW");
    // About two years of Metz rain (some 766 mm a year) on 10 ha of impervious surface.
    EXPECT_NEAR(inflow, 2 * 766 * 10 * 10, 2 * 766 * 10 * 10 * 0.02);
}

} // namespace
