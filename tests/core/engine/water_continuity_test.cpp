// The water budget of a run: on a filter of the driver's area range (default parameters: A_min
// 123.94 m2, A_max 444.44 m2 "SS", 500 m2 "CS"), storms that take every pond case close the
// budget to rounding; where the pond case D itself loses or makes water, the figure shows it.
#include "core/engine/sizing_engine.h"
#include "core/engine/water_balance_run.h"
#include "core/progress.h"
#include "engine_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

using namespace nimbel;
using namespace nimbel::engine;

namespace {

std::vector<test::Row> HourlyInflows(const std::vector<double>& inflows)
{
    std::vector<test::Row> rows;
    for (const double q : inflows)
        rows.push_back({ q });
    return rows;
}

// Hourly inflows from spells of (hours, m3 per hour).
std::vector<double> Spells(std::initializer_list<std::pair<int, double>> spells)
{
    std::vector<double> inflows;
    for (const auto& [hours, q] : spells) {
        for (int h = 0; h < hours; ++h)
            inflows.push_back(q);
    }
    return inflows;
}

std::map<PondCase, int> PondCasesOf(const EngineSettings& settings, const MesureSeries& series, double An)
{
    std::map<PondCase, int> cases;
    WaterBalanceRun water(settings, series, An);
    for (std::size_t row = 0; row < series.size(); ++row)
        ++cases[water.Step(row).pond_case];
    return cases;
}

struct ClosureCase {
    const char* network;
    double An; // m2
    std::vector<double> inflows; // m3 per hour, from the first (wet) row
    std::vector<PondCase> reached;
};

ClosureCase SeparateSewer()
{
    // 150 m2: four hours of 45 m3 build a pond over full pores, a 200 m3 hour fills the basin,
    // its recession drains through the retention; a dry day and a shower ponding nothing.
    // Without a cross connection a separate-sewer filter has no case B, and f2 takes nothing.
    return { "SS", 150,
        Spells({ { 4, 45 }, { 1, 200 }, { 3, 22.5 }, { 40, 0 }, { 1, 5 }, { 1, 10 }, { 1, 5 }, { 30, 0 } }),
        { PondCase::A_NoPond, PondCase::C_SharedExcess, PondCase::D_ToBasin } };
}

ClosureCase CombinedSewer()
{
    // 150 m2 (two compartments of 75 m2, cross connection 24.75 m3): a shower ponds under the
    // cross connection, a longer rain passes it to f2, a 300 m3 hour fills the basin; after a
    // dry spell a shower again.
    return { "CS", 150,
        Spells({ { 1, 2 }, { 1, 4 }, { 4, 10 }, { 1, 300 }, { 3, 5 }, { 60, 0 }, { 1, 3 }, { 1, 6 }, { 1, 3 },
            { 30, 0 } }),
        { PondCase::A_NoPond, PondCase::B_UnderCrossConnection, PondCase::C_F2TakesAll,
            PondCase::C_SharedExcess, PondCase::D_ToBasin } };
}

TEST(WaterContinuity, ClosesOnEveryPondCaseOfBothNetworks)
{
    for (const ClosureCase& c : { SeparateSewer(), CombinedSewer() }) {
        SCOPED_TRACE(c.network);
        const EngineSettings settings = test::DriverSettings(QString::fromLatin1(c.network));
        const MesureSeries series = test::MakeSeries(HourlyInflows(c.inflows));
        const std::map<PondCase, int> cases = PondCasesOf(settings, series, c.An);
        for (const PondCase reached : c.reached)
            EXPECT_GT(cases.count(reached) ? cases.at(reached) : 0, 0) << static_cast<int>(reached);

        const SizingEngine engine(settings, series);
        NoProgress progress;
        for (const char* pollutant : { "TKN", "COD", "TSS", "NO3" }) {
            SCOPED_TRACE(pollutant);
            const RunResult r
                = engine.Run({ pollutant, PollutantFromCode(pollutant), c.An, 1, nullptr }, progress);
            const WaterBudget& w = r.water;
            EXPECT_EQ(w.inflow, r.F_in_tot);
            EXPECT_EQ(w.overflow, r.V_over);
            EXPECT_GT(w.orifice, 0.0);
            EXPECT_GT(w.evapotranspiration, 0.0); // the dry days after the storm
            EXPECT_GT(w.stored_start, 0.0);
            EXPECT_LE(std::abs(w.Residual()), 1e-9 * w.inflow)
                << "residual " << w.Residual() << " m3 of " << w.inflow << " m3";
            EXPECT_LE(std::abs(r.continuity_error_percent), 1e-7);
        }
    }
}

// Orifice outflow of one step (m3) of a separate-sewer compartment of A m2 at head h (m), with
// the driver's values: F_Limit_base 0.18 m/h passed at the design head 1.6 m, a top orifice of
// half the bottom one's area 0.5 - 0.3 = 0.2 m over it, one-hour steps. Cd x 3600 x sqrt(2g)
// cancels: Q(h) = 0.18 A (2/3 sqrt(h) + 1/3 sqrt(max(h - 0.2, 0))) / sqrt(1.6).
double OrificeOutflowOf(double A, double h)
{
    return 0.18 * A * (2.0 / 3.0 * std::sqrt(h) + 1.0 / 3.0 * std::sqrt(std::max(h - 0.2, 0.0)))
        / std::sqrt(1.6);
}

// Case D gives the pores min(pond, orifice capacity + free drainage space) but sets the new pond
// as though they had taken the step's outflow plus that free space, V_ret_max - V_out - (V_D_max
// - V_D): a step loses V_out + (V_D_max - V_D) - V_inf. Two rows on a 10 m2 separate-sewer
// filter: V_P_max = 10 x 0.6 x 0.33 = 1.98 m3, V_Pgrav = 0.03333 x 6 = 0.19998 m3, drainage
// layer full (0.6 m3), V_ret_max = 8 m3. Row 1 (case A) fills the pores: V_inf = 1.98 - 0.19998
// = 1.78002 m3, the rest ponds; nothing flows out yet. Row 2 finds 1.78002 m3 to drain, head
// h = 1.78002 / 3.3 + pond / 10, and pond + inflow above the 8 m3 of retention: case D.
TEST(WaterContinuity, PondCaseDOnAVerySmallFilterLosesOrMakesWhatItsFormulasDo)
{
    const double drainable = 1.98 - 0.19998; // m3
    struct {
        const char* what;
        double row1, row2; // m3
        double residual; // m3, worked out below
    } cases[] = {
        // A pond of 2 - 1.78002 = 0.21998 m3 meets 10 m3: h = 0.53940 + 0.02200 = 0.56140 m,
        // V_out = Q(h) = 0.995972 m3 (below the 1.78002 m3 to drain); the pores take only the
        // pond, 0.21998 m3: lost 0.995972 - 0.21998 = 0.775992 m3, 6.47 % of 12 m3.
        { "a small pond lost", 2, 10,
            OrificeOutflowOf(10, drainable / 3.3 + (2 - drainable) / 10) - (2 - drainable) },
        // A pond of 14 - 1.78002 = 12.21998 m3, no inflow: h = 0.53940 + 1.22200 = 1.76140 m,
        // Q(h) = 1.851788 m3 is more than the 1.78002 m3 the pores can give: V_out = 1.78002 m3,
        // but the pores take Q(h) from the pond: made 1.851788 - 1.78002 = 0.071768 m3, 0.51 %
        // of 14 m3.
        { "an orifice above the pores made", 14, 0,
            drainable - OrificeOutflowOf(10, drainable / 3.3 + (14 - drainable) / 10) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const EngineSettings settings = test::DriverSettings("SS");
        const MesureSeries series = test::MakeSeries(HourlyInflows({ c.row1, c.row2 }));
        ASSERT_EQ(PondCasesOf(settings, series, 10.0),
            (std::map<PondCase, int> { { PondCase::A_NoPond, 1 }, { PondCase::D_ToBasin, 1 } }));
        NoProgress progress;
        const RunResult r
            = SizingEngine(settings, series).Run({ "TKN", Pollutant::TKN, 10.0, 1, nullptr }, progress);
        EXPECT_NEAR(r.water.Residual(), c.residual, 1e-12);
        EXPECT_NEAR(r.continuity_error_percent, c.residual / (c.row1 + c.row2) * 100, 1e-10);
    }
    EXPECT_NEAR(cases[0].residual, 0.775992, 1e-6);
    EXPECT_NEAR(cases[1].residual, -0.071768, 1e-6);
}

// Cases A and B set the basin to 0 without passing its water anywhere. On a 5 m2 combined-sewer
// filter one hour of 347.45 m3 ponds (case A), spreads over both ponds (C), fills the basin to
// V_basin_max = (9 - 0.8) x 5 = 41 m3 (D, the rest overflows); the orifices under that head
// drain the f1 pond below the cross connection (0.825 m3) and case B then drops the 41 m3.
TEST(WaterContinuity, PondCaseBDropsTheBasinOfATinyCombinedFilter)
{
    const EngineSettings settings = test::DriverSettings("CS");
    const MesureSeries series = test::MakeSeries(HourlyInflows({ 347.45, 0, 0, 0 }));
    WaterBalanceRun water(settings, series, 5.0);
    const PondCase expected[] = { PondCase::A_NoPond, PondCase::C_SharedExcess, PondCase::D_ToBasin,
        PondCase::B_UnderCrossConnection };
    double V_basin = 0; // m3
    for (std::size_t row = 0; row < series.size(); ++row) {
        const WaterStep w = water.Step(row);
        ASSERT_EQ(w.pond_case, expected[row]) << row;
        if (row == 3) {
            EXPECT_NEAR(V_basin, 41.0, 1e-12);
            EXPECT_EQ(w.V_basin_new, 0.0);
            // Pores, ponds and drainage layers lose just what leaves through the orifices: the
            // basin's water went nowhere.
            const auto held = [](const CompartmentWater& f, bool after) {
                return after ? f.V_P_new + f.V_D_new + f.V_pond_new : f.V_P + f.V_D + f.V_pond;
            };
            const double change = held(w.f1, true) + held(w.f2, true) - held(w.f1, false) - held(w.f2, false);
            EXPECT_NEAR(change, -(w.f1.V_out + w.f2.V_out), 1e-12);
        }
        V_basin = w.V_basin_new;
    }
    // The run's figure: 41 m3 lost in case B, 0.744777 m3 made in case D the step before (f2's
    // orifice could pass 1.189511 m3 where its pores gave 0.444734 m3): 40.255223 m3 of the
    // 347.45 m3 that came in, 11.586 %.
    NoProgress progress;
    const RunResult r
        = SizingEngine(settings, series).Run({ "COD", Pollutant::COD, 5.0, 1, nullptr }, progress);
    EXPECT_NEAR(r.water.Residual(), 40.255223, 1e-6);
    EXPECT_NEAR(r.continuity_error_percent, 11.585904, 1e-6);
}

} // namespace
