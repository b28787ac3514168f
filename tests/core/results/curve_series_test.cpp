// The concentration and flux curves against the filter area, on hand-filled result tables.
#include "core/results/curve_series.h"
#include "result_tables.h"

#include <gtest/gtest.h>

using namespace nimbel;
using namespace nimbel::results;

namespace {

using Points = std::vector<std::pair<int, double>>;

Points PointsOf(const CurveSeries* series)
{
    Points points;
    if (series) {
        for (const CurvePoint& p : series->points)
            points.emplace_back(p.area, p.value);
    }
    return points;
}

class CurveSeriesTest : public ::testing::Test, protected test::ResultTablesFixture {
protected:
    CurveSeriesTest()
    {
        Material(1, "Coarse sand");
        Material(2, "Sand with zeolite");
        Material(4, "Fourth");
        // TKN of material 1 carries the load (m) and shortcutting (%) of every chart.
        Result("TKN", 1, 100, 12, 1.2, 30, 5);
        Result("TKN", 1, 140, 9, 0.9, 21, 2);
        Result("TKN", 1, 180, 5, 0.5, 17, 0);
        Result("TKN", 2, 100, 11, 1.1, 30, 5);
        Result("TKN", 2, 180, 4, 0.4, 17, 0); // no row at 140
        Result("TKN", 4, 140, 8, 0.8, 21, 2);
        Result("COD", 1, 100, 95, 9.5, 30, 5);
        Result("COD", 1, 140, 80, 8.0, 21, 2);
        Result("COD", 2, 140, 1, 1, 1, 1); // not a run of the study: COD runs on material 1
    }

    const std::vector<int> areas { 100, 140, 180 };
};

TEST_F(CurveSeriesTest, AllMaterialsChartKeepsEachPointOnItsAreaAndReadsLoadFromMaterialOne)
{
    const std::vector<MaterialName> materials = ReadMaterialNames(material);
    ASSERT_EQ(materials.size(), 3u);
    EXPECT_EQ(materials[1].name, "Sand with zeolite");
    resultat.setIndexOrder({});

    const CurveChart tkn
        = FillAllMaterialsChart({ resultat, areas }, materials, "TKN", CurveKind::Concentration, 10.0);
    EXPECT_EQ(tkn.name, "ACW_TKNCC");
    // Three materials, threshold, load, shortcutting.
    ASSERT_EQ(tkn.series.size(), 6u);
    EXPECT_EQ(PointsOf(tkn.Series(SeriesKey::Material, 1)), (Points { { 100, 12 }, { 140, 9 }, { 180, 5 } }));
    EXPECT_EQ(PointsOf(tkn.Series(SeriesKey::Material, 2)), (Points { { 100, 11 }, { 180, 4 } }));
    EXPECT_EQ(PointsOf(tkn.Series(SeriesKey::Material, 4)), (Points { { 140, 8 } }));
    EXPECT_EQ(tkn.Series(SeriesKey::Material, 4)->name, "Fourth");
    EXPECT_EQ(PointsOf(tkn.Series(SeriesKey::Threshold)), (Points { { 100, 10 }, { 140, 10 }, { 180, 10 } }));
    EXPECT_EQ(PointsOf(tkn.Series(SeriesKey::Load)), (Points { { 100, 30 }, { 140, 21 }, { 180, 17 } }));
    EXPECT_EQ(PointsOf(tkn.Series(SeriesKey::ShortCircuit)), (Points { { 100, 5 }, { 140, 2 }, { 180, 0 } }));

    const CurveChart cod = FillAllMaterialsChart({ resultat, areas }, materials, "COD", CurveKind::Flux, 90);
    EXPECT_EQ(cod.name, "ACW_CODFLUX");
    ASSERT_EQ(cod.series.size(), 3u); // one series for all materials, no threshold on a flux
    EXPECT_EQ(cod.series[0].key, SeriesKey::AllMaterials);
    EXPECT_EQ(PointsOf(&cod.series[0]), (Points { { 100, 9.5 }, { 140, 8.0 } }));
    EXPECT_EQ(cod.Series(SeriesKey::Threshold), nullptr);
    EXPECT_EQ(PointsOf(cod.Series(SeriesKey::Load)).size(), 3u);

    EXPECT_EQ(resultat.indexOrder(), "");
}

TEST_F(CurveSeriesTest, PerMaterialChartTakesPercentilesOfTheEventsByRank)
{
    // 25 events at 100 m2 entered out of order; their fluxes rank the other way round.
    for (int k = 25; k >= 1; --k) {
        const int value = (k * 7) % 25 + 1; // 1..25, each once
        Event("TKN", 1, 100, value, 100 - value);
    }
    Event("TKN", 1, 140, 3.5, 0.35); // one event
    Event("TKN", 2, 100, 99, 99); // another material
    const std::vector<MaterialName> materials = ReadMaterialNames(material);

    const CurveChart p90 = FillMaterialChart(
        { resultat, areas }, resultatb, materials, "TKN", CurveKind::Concentration, 1, 10, 90);
    EXPECT_EQ(p90.name, "ACW_TKN1CC");
    EXPECT_EQ(p90.materialLabel, "Coarse sand");
    // 25 events: "100 %" the 25th, "50 %" the 12th, 90 % the 22nd. One event: "100 %" only
    // (ranks 0 are not read). No event at 180: no percentile point there.
    EXPECT_EQ(PointsOf(p90.Series(SeriesKey::Max)), (Points { { 100, 25 }, { 140, 3.5 } }));
    EXPECT_EQ(PointsOf(p90.Series(SeriesKey::Median)), (Points { { 100, 12 } }));
    EXPECT_EQ(PointsOf(p90.Series(SeriesKey::Custom)), (Points { { 100, 22 } }));
    EXPECT_EQ(PointsOf(p90.Series(SeriesKey::Threshold)).size(), 3u);
    EXPECT_EQ(PointsOf(p90.Series(SeriesKey::Load)), (Points { { 100, 30 }, { 140, 21 }, { 180, 17 } }));

    const CurveChart flux
        = FillMaterialChart({ resultat, areas }, resultatb, materials, "TKN", CurveKind::Flux, 1, 10, 0);
    EXPECT_EQ(flux.name, "ACW_TKN1FLUX");
    // p = 0: two percentile series, then load and shortcutting (no threshold on a flux).
    ASSERT_EQ(flux.series.size(), 4u);
    EXPECT_EQ(flux.Series(SeriesKey::Custom), nullptr);
    EXPECT_EQ(PointsOf(flux.Series(SeriesKey::Max)), (Points { { 100, 99 }, { 140, 0.35 } }));
    EXPECT_EQ(PointsOf(flux.Series(SeriesKey::Median)), (Points { { 100, 86 } })); // 75..99: 12th

    // 150 % reads past the 25 events at 100 m2 (rank 37): no point; at 140 m2 it falls on rank 1.
    const CurveChart p150 = FillMaterialChart(
        { resultat, areas }, resultatb, materials, "TKN", CurveKind::Concentration, 1, 10, 150);
    EXPECT_EQ(PointsOf(p150.Series(SeriesKey::Custom)), (Points { { 140, 3.5 } }));

    // A material number without a MATERIAL row is labelled with its number; COD charts read
    // "all materials" and carry no material label.
    EXPECT_EQ(FillMaterialChart({ resultat, areas }, resultatb, materials, "NO3", CurveKind::Flux, 3, 10, 0)
                  .materialLabel,
        "3");
    EXPECT_EQ(FillMaterialChart({ resultat, areas }, resultatb, materials, "COD", CurveKind::Flux, 1, 10, 0)
                  .materialLabel,
        "");

    EXPECT_EQ(resultatb.indexOrder(), "CONC");
    EXPECT_EQ(Rows(resultatb), 27);
}

} // namespace
