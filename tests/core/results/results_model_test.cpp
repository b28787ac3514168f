// The ranking table, the smallest area meeting every threshold, and the whole model built from
// the tables and the study record.
#include "core/results/history_ranking.h"
#include "core/results/results_model.h"
#include "result_tables.h"

#include <gtest/gtest.h>

using namespace nimbel;
using namespace nimbel::results;

namespace {

TEST(RankingRows, WindowsBeginningInTheYearAreInItWhereverTheyEnd)
{
    const QDate start(2020, 3, 1);
    const QDate end(2021, 2, 28);
    intake::HighestLoadWindows windows {};
    windows[0] = { end, end.addDays(4), 1234567, 42.5 }; // begins on the last day of the year
    windows[1] = { start, start.addDays(4), 1000, 3 };
    windows[2] = { start.addDays(-1), start.addDays(3), 900, 2 }; // ends inside, begins before
    windows[3] = { end.addDays(1), end.addDays(5), 800, 1 };

    const auto rows = RankingRows(windows, start, end);
    ASSERT_TRUE(rows[0].has_value());
    EXPECT_DOUBLE_EQ(rows[0]->LoadKg, 1234.567);
    EXPECT_DOUBLE_EQ(rows[0]->MeanFlow, 42.5);
    EXPECT_EQ(rows[0]->End, end.addDays(4));
    const bool inYear[] = { true, true, false, false };
    for (std::size_t r = 0; r < 4; ++r)
        EXPECT_EQ(rows[r]->InSelectedYear, inYear[r]) << r;
    EXPECT_FALSE(rows[4].has_value()); // an entry never filled stays empty
}

class SmallestAreaTest : public ::testing::Test, protected test::ResultTablesFixture {
protected:
    // All four pollutants of `mat` (COD and TSS on material 1 only) at one area, mg/l.
    void Area(int mat, int area, double tkn, double no3, double cod = 50, double tss = 20)
    {
        Result("TKN", mat, area, tkn);
        Result("NO3", mat, area, no3);
        if (mat == 1) {
            Result("COD", 1, area, cod);
            Result("TSS", 1, area, tss);
        }
    }

    const OutflowThresholds thresholds { 10, 90, 30, 25 }; // NH4-N, COD, TSS, NO3
};

TEST_F(SmallestAreaTest, FirstPassingAreaAndTheCrossingOfTheLastFailingPollutant)
{
    Material(1, "Coarse sand");
    Material(2, "Zeolite");
    Material(3, "Third");
    Area(1, 100, 12, 20); // NH4-N over
    Area(1, 140, 9, 20, 90); // every one at or under: COD exactly at its threshold
    Area(1, 180, 5, 10, 60);
    Area(2, 100, 30, 40);
    Area(2, 140, 20, 40);
    Area(2, 180, 11, 30); // never passes
    Area(3, 100, 9, 20); // passes at once: nothing below to interpolate from
    Area(3, 140, 8, 20);
    Area(3, 180, 7, 20);

    const std::vector<SmallestArea> answers
        = FindSmallestAreas(resultat, ReadMaterialNames(material), { 100, 140, 180 }, thresholds);
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[0].material, 1);
    EXPECT_EQ(answers[0].grid, 140);
    // NH4-N crosses 10 at 100 + 40 x (12 - 10) / (12 - 9) = 126,67.
    ASSERT_TRUE(answers[0].interpolated.has_value());
    EXPECT_NEAR(*answers[0].interpolated, 100 + 40 * 2.0 / 3.0, 1e-9);
    EXPECT_EQ(answers[1].grid, std::nullopt);
    EXPECT_EQ(answers[1].interpolated, std::nullopt);
    EXPECT_EQ(answers[2].grid, 100);
    EXPECT_EQ(answers[2].interpolated, 100.0);

    // Every larger area meets the thresholds too: the first passing area is the answer.
    EXPECT_EQ(answers[0].safe, 140);
    EXPECT_EQ(answers[0].belowSafe, 100);
    EXPECT_TRUE(answers[0].failsAbove.empty());
    EXPECT_EQ(answers[1].safe, std::nullopt);
    EXPECT_EQ(answers[2].safe, 100);
    EXPECT_EQ(answers[2].belowSafe, std::nullopt);

    // The interpolated figure is no answer: only the bracket of studied areas is said.
    EXPECT_EQ(SmallestAreaLine(answers[0], Language::English),
        "Coarse sand: 140 m2 (the limits are crossed between 100 and 140 m2)");
    EXPECT_EQ(SmallestAreaLine(answers[1], Language::French),
        QString::fromUtf8("Zeolite : aucune surface étudiée ne respecte tous les seuils"));
    EXPECT_EQ(SmallestAreaLine(answers[2], Language::English), "Third: 100 m2 (the smallest area studied)");
}

TEST_F(SmallestAreaTest, LargerAreasFailingAgainMoveTheAnswerUpAndAreSaid)
{
    Material(1, "Sand");
    Material(2, "Zeolite");
    Area(1, 100, 12, 20); // NH4-N over
    Area(1, 140, 9, 9.9); // meets every threshold
    Area(1, 180, 9, 26); // NO3-N over again
    Area(1, 220, 11, 27); // NH4-N and NO3-N over
    Result("TKN", 1, 260, 5); // no NO3 row: not judged, neither passing nor failing
    Area(1, 300, 5, 20);
    Area(1, 340, 4, 18);
    Area(2, 100, 9, 20); // meets them at the smallest area...
    Area(2, 140, 8, 24);
    Area(2, 180, 8, 26); // ...and fails at the largest: no safe area
    const std::vector<int> areas { 100, 140, 180, 220, 260, 300, 340 };

    const std::vector<SmallestArea> answers
        = FindSmallestAreas(resultat, ReadMaterialNames(material), areas, thresholds);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].grid, 140);
    EXPECT_EQ(answers[0].safe, 300);
    EXPECT_EQ(answers[0].belowSafe, 220); // the judged area below it
    EXPECT_EQ(
        answers[0].failsAbove, (std::vector<FailingArea> { { 180, { "NO3" } }, { 220, { "TKN", "NO3" } } }));
    EXPECT_EQ(SmallestAreaLine(answers[0], Language::English),
        "Sand: 300 m2 (the limits are crossed between 220 and 300 m2); meets every threshold at 140 m2, "
        "fails again from 180 m2 (NH4-N, NO3-N)");

    EXPECT_EQ(answers[1].grid, 100);
    EXPECT_EQ(answers[1].safe, std::nullopt);
    EXPECT_EQ(answers[1].failsAbove, (std::vector<FailingArea> { { 180, { "NO3" } } }));
    EXPECT_EQ(SmallestAreaLine(answers[1], Language::French),
        QString::fromUtf8(
            "Zeolite : aucune, la plus grande surface étudiée ne respectant pas les seuils ; "
            "respecte tous les seuils à 100 m2, ne les respecte plus à partir de 180 m2 (N-NO3)"));
}

TEST_F(SmallestAreaTest, InterpolatesOnTheLatestCrossingAndSkipsAnAreaMissingARow)
{
    Material(1, "Coarse sand");
    Material(2, "Zeolite");
    Area(1, 100, 12, 20, 130); // NH4-N crossing at 126,67, COD at 100 + 40 x 40 / 50 = 132
    Area(1, 140, 9, 20, 80);
    Area(1, 180, 5, 10, 60);
    Area(2, 100, 16, 20);
    Result("TKN", 2, 140, 1); // no NO3 row at 140: not judged
    Area(2, 180, 4, 20);

    const std::vector<SmallestArea> answers
        = FindSmallestAreas(resultat, ReadMaterialNames(material), { 100, 140, 180 }, thresholds);
    EXPECT_EQ(answers[0].grid, 140);
    EXPECT_NEAR(*answers[0].interpolated, 132, 1e-9); // the later of the two crossings
    // Material 2 fails at 100 (NH4-N 16, COD 130), is not judged at 140 and passes at 180:
    // NH4-N crosses at 100 + 80 x 6 / 12 = 140, COD at 100 + 80 x 40 / 70 = 145,71.
    EXPECT_EQ(answers[1].grid, 180);
    EXPECT_NEAR(*answers[1].interpolated, 100 + 80 * 40.0 / 70.0, 1e-9);
}

class ResultsModelTest : public ::testing::Test, protected test::ResultTablesFixture { };

TEST_F(ResultsModelTest, BuildsEveryChartOnceAndLeavesEachTableAsItFoundIt)
{
    Material(1, "Coarse sand");
    Material(2, "Zeolite");
    const QDate start(2020, 1, 1);
    for (int d = 0; d < 400; ++d)
        Day(start.addDays(d), d % 3 == 0 ? 0.0 : 2.0 + d % 7, d % 11, d % 13, d % 17, d % 19);
    Result("TKN", 1, 100, 12, 1, 30, 5);
    Result("TKN", 1, 150, 8, 1, 20, 1);
    Event("TKN", 1, 100, 12, 1);
    EventInflow(50);
    EventInflow(500);

    calc::StudyRecord record;
    record.mode = StudyMode::OwnDataset;
    record.parameters.CustomPer = 90;
    record.SelectedYearStart = QDate(2020, 2, 1);
    record.SelectedYearEnd = QDate(2021, 1, 31);
    record.HighestLoadWindows[0] = { QDate(2020, 5, 1), QDate(2020, 5, 5), 123, 4 };
    record.AreaList = { 100, 150 };
    record.T_NH4 = 10;
    record.T_COD = 90;
    record.T_TSS = 30;
    record.T_NO3 = 25;
    record.V_design = 200;
    record.constants.WetInflowThreshold = 0.05;
    mesJour.setIndexOrder("NO3");
    resultat.setIndexOrder({});

    const ResultsModel model = BuildResultsModel(Tables(), record);
    ASSERT_EQ(model.boxes.size(), 16u);
    ASSERT_EQ(model.curves.size(), 28u);
    QStringList names;
    for (const BoxChart& b : model.boxes)
        names << b.name;
    for (const CurveChart& c : model.curves)
        names << c.name;
    names << model.history.name;
    names.removeDuplicates();
    EXPECT_EQ(names.size(), 45);
    for (const char* name : { "ACW_TKN5D", "ACW_NO3WY", "ACW_TSSFD", "ACW_INFWY", "ACW_INFFD", "ACW_INFWL",
             "ACW_INFAE", "ACW_History", "ACW_TKN4FLUX", "ACW_NO31CC", "ACW_COD1CC", "ACW_TSSFLUX" })
        EXPECT_TRUE(names.contains(name)) << name;
    EXPECT_EQ(model.Curve("ACW_TKN3CC"), model.curves.data() + 6); // all-materials pair, then 1, 2, 3
    EXPECT_EQ(model.Box("ACW_INFWL")->designVolume, 200.0);
    EXPECT_EQ(model.Box("ACW_INFWL")->box->Count, 1); // 50 within 200; 500 is not
    EXPECT_EQ(model.Box("ACW_TKN5D")->box->Count, 5);
    EXPECT_EQ(model.history.bars.size(), 366u); // 1 February 2020 to 31 January 2021
    EXPECT_EQ(model.history.bars.front().day, record.SelectedYearStart);
    EXPECT_EQ(model.Curve("ACW_TKN1CC")->series.size(), 6u); // 100, 50, 90 %, threshold, load, % SC
    EXPECT_EQ(model.smallestAreas.size(), 2u);
    EXPECT_EQ(model.MaterialLabel(2), "Zeolite");
    EXPECT_EQ(model.MaterialLabel(7), "7");

    // Results kept from an earlier run come without an area list: the rows give the grid.
    record.AreaList.clear();
    Result("NO3", 2, 125, 3);
    EXPECT_EQ(BuildResultsModel(Tables(), record).areas, (std::vector<int> { 100, 125, 150 }));

    EXPECT_EQ(mesJour.indexOrder(), "NO3");
    EXPECT_EQ(resultat.indexOrder(), "");
    EXPECT_EQ(resultatb.indexOrder(), "CONC");
    EXPECT_EQ(Rows(mesJour), 400);
    EXPECT_EQ(Rows(resultatb), 1);
}

} // namespace
