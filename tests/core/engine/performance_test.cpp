// Performance curves and their coefficients, seasons of the rows.
#include "core/engine/mesure_series.h"
#include "core/engine/performance.h"
#include "core/exceptions.h"
#include "engine_test_support.h"

#include <gtest/gtest.h>

using namespace nimbel;
using namespace nimbel::engine;

namespace {

TEST(LookupPerformance, FirstRowAtOrAboveTheDryDaysLastRowBeyond)
{
    // The rows are chosen by dry days with an inclusive upper bound: 7.0 still takes the first row
    // and 7.0000001 the second. Values below zero fall in the first row, and 1e6 stays in the
    // last.
    const std::vector<CodPerfRow> rows = test::ReferenceCodPerf();
    const struct {
        double x;
        bool shortcut;
        double N1p; // tells the row: 0.83 / 0.81 / 0.63 without shortcut, 0.915 / 0.905 / 0.815 with
    } cases[] = {
        { -1.0, false, 0.83 },
        { 0.0, false, 0.83 },
        { 7.0, false, 0.83 },
        { 7.0000001, false, 0.81 },
        { 25.0, false, 0.81 },
        { 25.5, true, 0.815 },
        { 365.0, false, 0.63 },
        { 1e6, false, 0.63 },
        { 3.0, true, 0.915 },
        { 20.0, true, 0.905 },
    };
    for (const auto& c : cases) {
        // The reference rows hold the same values for both network types, so N1p alone tells the
        // row, while N2p tells whether the shortcut columns were read.
        for (const NetworkKind network : { NetworkKind::SS, NetworkKind::CS }) {
            const PerformanceCoefficients p = LookupPerformance(rows, c.shortcut, network, c.x);
            EXPECT_EQ(p.N1p, c.N1p) << "x = " << c.x;
            EXPECT_EQ(p.C1p, 24.0);
            EXPECT_EQ(p.C2p, 250.0);
            EXPECT_EQ(p.N2p, c.shortcut ? 0.995 : 0.99);
            EXPECT_EQ(p.Kp, 24.0);
        }
    }
}

TEST(LookupPerformance, ReadsTheColumnsOfTheNetworkType)
{
    std::vector<CodPerfRow> rows = test::ReferenceCodPerf();
    // The first index picks network type and shortcut, the second the coefficient. Only the
    // combined-sewer entries of row 0 change, and one dry day selects that row, so the SS lookup
    // must still give 24.
    rows[0].bySuffix[2][0] = 30.0; // C1NOCS
    rows[0].bySuffix[3][4] = 31.0; // KSHCS
    EXPECT_EQ(LookupPerformance(rows, false, NetworkKind::CS, 1).C1p, 30.0);
    EXPECT_EQ(LookupPerformance(rows, false, NetworkKind::SS, 1).C1p, 24.0);
    EXPECT_EQ(LookupPerformance(rows, true, NetworkKind::CS, 1).Kp, 31.0);
    // An empty table has no last row to fall back on, so the lookup throws.
    EXPECT_THROW(LookupPerformance({}, false, NetworkKind::SS, 1), EInvalidOperation);
}

TEST(PerformanceConcentration, TssCurve)
{
    // The curve never goes below Kp, even for cleaner inflow: 0 mg/l in still gives 7.5 out.
    const PerformanceCoefficients tss = TssCoefficients();
    const struct {
        double C_P, C_perf;
    } cases[] = {
        { 0.0, 7.5 },
        { 7.5, 7.5 }, // at or below C1p the outlet holds Kp
        { 107.5, 8.125 }, // 100 x 0.00625 + 7.5
        { 1000.0, 13.703125 }, // 992.5 x 0.00625 + 7.5
        { 1007.5, 13.703125 }, // what lies above 1000 mg/l is removed entirely
        { 5000.0, 13.703125 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR(PerformanceConcentration(c.C_P, tss), c.C_perf, 1e-12) << c.C_P;
}

TEST(PerformanceConcentration, CodCurveOfTheFirstRow)
{
    // Five dry days select the first row. Between C1p = 24 and C2p = 250 a share 1 - N1p = 0.17
    // passes, above 250 only 1 - N2p = 0.01.
    const PerformanceCoefficients p = LookupPerformance(test::ReferenceCodPerf(), false, NetworkKind::SS, 5);
    EXPECT_EQ(PerformanceConcentration(20.0, p), 24.0);
    EXPECT_NEAR(PerformanceConcentration(124.0, p), 41.0, 1e-12); // 100 x 0.17 + 24
    EXPECT_NEAR(PerformanceConcentration(350.0, p), 63.42, 1e-12); // 226 x 0.17 + 24 + 100 x 0.01
}

TEST(SeasonIndex, BoundaryDays)
{
    // Each season ends on a 22nd and the next begins on the 23rd. FROID runs across the new year,
    // and INTER covers both spring and autumn. The March dates lie in a leap year, where a
    // day-of-year count is one higher than in other years.
    const struct {
        QDate date;
        int season; // 0 CHAUD, 1 INTER, 2 FROID
    } cases[] = {
        { QDate(2023, 6, 22), 1 },
        { QDate(2023, 6, 23), 0 },
        { QDate(2023, 9, 22), 0 },
        { QDate(2023, 9, 23), 1 },
        { QDate(2023, 12, 22), 1 },
        { QDate(2023, 12, 23), 2 },
        { QDate(2024, 1, 1), 2 },
        { QDate(2024, 3, 22), 2 },
        { QDate(2024, 3, 23), 1 },
        { QDate(2024, 2, 29), 2 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SeasonIndex(c.date), c.season) << c.date.toString(Qt::ISODate).toStdString();
}

} // namespace
