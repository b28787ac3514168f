// Stages of a time step on a hand-set state of a 100 m2 separate-sewer filter (hn 0.6 m:
// V_P_max 19.8 m3, V_Pgrav 1.9998 m3, V_D_max 6 m3, V_e 6.6 m3, V_basin_max 820 m3).
#include "core/engine/drainage_layer.h"
#include "core/engine/pore_water.h"
#include "core/engine/run_setup.h"
#include "core/engine/water_balance.h"
#include "engine_test_support.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace nimbel;
using namespace nimbel::engine;

namespace {

class TimeStepStage : public testing::Test {
protected:
    explicit TimeStepStage(Pollutant pollutant = Pollutant::TKN)
        : settings_(test::DriverSettings())
        , series_(test::MakeSeries({ { 0.0 } }, QDate(2023, 7, 10)))
        , s_(settings_, series_, RunStatistics(24, 1.0, 6.0))
    {
        SetUpRun(s_, pollutant, 100.0);
    }
    EngineSettings settings_;
    MesureSeries series_;
    RunState s_;
};

TEST_F(TimeStepStage, PondJoinsTheInflowOnlyWhenBothFitTheFreeSpace)
{
    // Free pore and drainage space: 19.8 - 1.9998 + 6 - 6 = 17.8002 m3.
    s_.f1.V_pond = 5;
    s_.f1.C_pond = 10;
    s_.V_in = 8;
    s_.C_in = 4;
    MergePond(s_);
    EXPECT_EQ(s_.V_in, 13.0);
    EXPECT_NEAR(s_.C_in, 82.0 / 13.0, 1e-14); // (8 x 4 + 5 x 10) / 13
    EXPECT_EQ(s_.f1.V_pond, 0.0);
    EXPECT_EQ(s_.f1.C_pond, 0.0);

    s_.f1.V_pond = 5;
    s_.f1.C_pond = 10;
    s_.V_in = 12.9; // 17.9 m3 do not fit
    s_.C_in = 4;
    MergePond(s_);
    EXPECT_EQ(s_.V_in, 12.9);
    EXPECT_EQ(s_.f1.V_pond, 5.0);
}

TEST_F(TimeStepStage, BasinKeepsAtMostItsVolumeAndTheEventIsMarked)
{
    const double V_basin_max = s_.k.V_basin_max; // (9 - 0.8) x 100 m3
    ASSERT_NEAR(V_basin_max, 820.0, 1e-12);
    s_.V_basin_n = V_basin_max; // exactly full: no overflow
    BasinOverflow(s_);
    EXPECT_FALSE(s_.stats.events().back().event_over);
    EXPECT_EQ(s_.V_over, 0.0);
    s_.V_basin_n = V_basin_max + 80;
    BasinOverflow(s_);
    EXPECT_EQ(s_.V_basin_n, V_basin_max);
    EXPECT_NEAR(s_.V_over, 80.0, 1e-12);
    EXPECT_TRUE(s_.stats.events().back().event_over);
    s_.V_basin_n = V_basin_max + 10;
    BasinOverflow(s_);
    EXPECT_NEAR(s_.V_over, 90.0, 1e-12); // cumulative
}

TEST_F(TimeStepStage, PlantStressFromTheEquivalentDryDays)
{
    const struct {
        double dry_days_event, season_factor, stress;
    } cases[] = { { 10, 1.0, 1.0 }, { 200, 1.0, 1.0 }, { 300, 1.0, 0.5 }, { 400, 1.0, 0.0 },
        { 401, 1.0, 0.0 }, { 700, 0.5, 0.25 }, { 900, 0.214, 1.0 } };
    for (const auto& c : cases) {
        s_.dry_days_event = c.dry_days_event;
        s_.season_factor = c.season_factor;
        const PlantDemand plants = PlantStressAndEvapotranspiration(s_);
        EXPECT_NEAR(plants.stress, c.stress, 1e-12) << c.dry_days_event << " x " << c.season_factor;
        EXPECT_NEAR(plants.ET_m, 0.00378, 1e-15); // July of region 1: 3.78 mm/day
    }
}

TEST_F(TimeStepStage, EvapotranspirationOnlyInDryStepsOfADrainedFilter)
{
    Compartment& f1 = s_.f1;
    PlantDemand plants { 1, 0.00378 }; // stress 1, 3.78 mm/day
    f1.V_Pn = f1.V_Pgrav; // drained
    EvapotranspirationNext(f1, s_, 0.05, plants); // dry: at the threshold
    EXPECT_NEAR(f1.ET_next, 0.01575, 1e-15); // 100 x 0.00378 x 1 x 1 / 24
    EvapotranspirationNext(f1, s_, 0.0500001, plants); // wet
    EXPECT_EQ(f1.ET_next, 0.0);
    f1.V_Pn = f1.V_Pgrav + 0.05 + f1.V_P_orimax + 1e-9; // wetter than the limit
    EvapotranspirationNext(f1, s_, 0.0, plants);
    EXPECT_EQ(f1.ET_next, 0.0);
    f1.V_Pn = f1.V_Pgrav;
    plants.stress = 0; // more than 400 equivalent dry days
    EvapotranspirationNext(f1, s_, 0.0, plants);
    EXPECT_EQ(f1.ET_next, 0.0);
    plants.stress = 1;
    f1.V_D = f1.V_Dgrav + 0.01; // little water left above its gravity hold
    EvapotranspirationNext(f1, s_, 0.0, plants);
    EXPECT_NEAR(f1.ET_next, 0.01, 1e-12);
}

TEST_F(TimeStepStage, SorbedTknIsNeverReleasedWhileNitrateComesToEquilibrium)
{
    // Clean water into slightly loaded pores: V_Pn = 8 + 1 = 9 m3 (no shortcut: 9 > 6.6),
    // C_mix = 8 x 0.1 / 9 = 0.0889 mg/l, below the equilibrium of the sorbed mass.
    Compartment& f1 = s_.f1;
    f1.V_P = 8;
    f1.C_P = 0.1;
    f1.V_inf = 1;
    f1.C_inf = 0;
    f1.V_out = 0;
    f1.V_PD = 0;
    NewPoreWater(f1);
    ASSERT_EQ(f1.V_Pn, 9.0);
    PoreWater(f1, s_);
    EXPECT_FALSE(IsShortcutting(f1));
    EXPECT_NEAR(f1.C_P_n, 0.8 / 9, 1e-15);
    EXPECT_EQ(f1.M_ads_n, f1.M_ads); // 36.6 g stay sorbed
    EXPECT_EQ(f1.A_sc_n, 0.0);

    // The same state in a nitrate run: S = 1 x 0.01 x 60 x 1.5 + 19.8 = 20.7 m3 and with 5 g
    // sorbed, M = 0.8 + 5 = 5.8 g above C1 = 0.01 mg/l: C_eq = 5.8 / 20.7 (equal slopes).
    s_.k.pollutant = Pollutant::NO3;
    s_.k.kin = MaterialKinetics(settings_.material, Pollutant::NO3, 1.0, 0.6, 1.5, 0.9);
    SetUpSorption(f1, s_.k.kin, 1.5);
    f1.M_ads = 5;
    PoreWater(f1, s_);
    EXPECT_NEAR(f1.C_P_n, 5.8 / 20.7, 1e-15);
    EXPECT_NEAR(f1.M_ads_n, 0.8 + 5 - 9 * (5.8 / 20.7), 1e-13);
}

TEST_F(TimeStepStage, TknAboveTheEquilibriumIsSorbed)
{
    // V_Pn = 9 m3 at C_mix = (8 x 0.5 + 1 x 10) / 9 = 14/9 mg/l; M = 14 + 36.6 = 50.6 g;
    // M / S = 50.6 / 109.8 = 0.4608 < C1 = 1: C_eq = 0.4608 mg/l.
    Compartment& f1 = s_.f1;
    f1.V_P = 8;
    f1.C_P = 0.5;
    f1.V_inf = 1;
    f1.C_inf = 10;
    NewPoreWater(f1);
    PoreWater(f1, s_);
    EXPECT_NEAR(f1.C_P_n, 50.6 / 109.8, 1e-14);
    EXPECT_NEAR(f1.M_ads_n, 14 + 36.6 - 9 * (50.6 / 109.8), 1e-12);
}

TEST_F(TimeStepStage, DrainageZonesWhenTheOldWettedAreaCoversTheCompartment)
{
    // a = A: nothing is left to shift (the written shift would divide by A - a = 0).
    Compartment& f1 = s_.f1;
    f1.A_wet = 100;
    f1.A_wet_n = 150;
    f1.M_Dw = 10;
    f1.M_Dr = 5;
    f1.U_w = f1.U_r = f1.M_PD = f1.M_ori = f1.V_out = 0;
    f1.V_Dn = 6;
    DrainageZones(f1, 0.0);
    EXPECT_EQ(f1.M_Dw_n, 10.0);
    EXPECT_EQ(f1.M_Dr_n, 5.0);
    EXPECT_EQ(f1.V_Dw_n, 9.0); // 150 / 100 x 6
    EXPECT_NEAR(f1.C_D_n, 10.0 / 9.0, 1e-15);
}

TEST_F(TimeStepStage, WettedAreaShrinkingToZeroMovesTheWholeWettedMass)
{
    // W = 10 + 2 x 40 / 100 = 10.8 g, R = 5 + 0.6 x 2 = 6.2 g, T = 3 - 1 x 2 = 1 g.
    Compartment& f1 = s_.f1;
    f1.A_wet = 40;
    f1.A_wet_n = 0;
    f1.M_Dw = 10;
    f1.M_Dr = 5;
    f1.U_w = f1.U_r = 0;
    f1.M_PD = 2;
    f1.M_ori = 3;
    f1.V_out = 1;
    f1.V_Dn = 6;
    DrainageZones(f1, 2.0); // the outflow left at 2 mg/l
    EXPECT_EQ(f1.M_Dw_n, 0.0);
    EXPECT_NEAR(f1.M_Dr_n, 18.0, 1e-13);
    EXPECT_EQ(f1.V_Dw_n, 0.0);
    EXPECT_NEAR(f1.C_D_n, 3.0, 1e-14);
}

TEST_F(TimeStepStage, WettedAreaOfAShortcutFlow)
{
    Compartment& f1 = s_.f1;
    f1.V_Pn = 6.0; // below V_e
    f1.V_Dn = 6.0;
    f1.V_ET = 0.0;
    f1.V_inf = 3.6; // 3.6 / (1 h x 3.6 m/h) x 3 = 3 m2
    f1.V_out = 0.06; // 0.06 / 6 x 100 = 1 m2
    WettedArea(f1, s_);
    EXPECT_NEAR(f1.A_wet_n, 3.0, 1e-14);
    f1.V_out = 0.6; // 10 m2
    WettedArea(f1, s_);
    EXPECT_NEAR(f1.A_wet_n, 10.0, 1e-13);
    f1.V_Pn = f1.V_e; // at V_e: not shortcutting
    WettedArea(f1, s_);
    EXPECT_EQ(f1.A_wet_n, 0.0);
}

} // namespace
