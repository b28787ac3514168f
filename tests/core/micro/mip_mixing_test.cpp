// Each compartment mixes as one store of the water it holds: water at one concentration stays at
// it whatever the case, the step or the way water moves between the compartments, and with
// sorption the mass of every step is accounted for.
#include "core/micro/mip_fate.h"
#include "core/progress.h"
#include "scripted_water.h"

#include <gtest/gtest.h>

using namespace nimbel;
using namespace nimbel::micro;

namespace {

// tstep 0.1 h and K 6: the contact area is the record's inflow.
const MipRunSettings kRunSettings { 0.1, 6, 0.5, 0.3, 0.4, 0.9 };

MipCoefficients NoSorption()
{
    MipCoefficients c;
    c.Kd = 0; // linear: the water keeps its micropollutant
    c.K1 = 0.05;
    c.h_mat = 10;
    c.rho_mat = 1000;
    return c;
}

engine::CompartmentWater Compartment(double V_P, double V_D)
{
    engine::CompartmentWater f;
    f.A = 10;
    f.V_P = V_P;
    f.V_D = V_D;
    f.V_D_max = 2;
    return f;
}

std::vector<MipStepRecord> RunFate(MipSeries& series, test::ScriptedWater& water, const MipCoefficients& c,
    MipFateOutcome* outcome = nullptr)
{
    NoProgress none;
    ProgressSteps steps(none);
    std::vector<MipStepRecord> seen;
    const MipFateOutcome run = RunMipFate(
        series, water, kRunSettings, c, 0, steps, [&](const MipStepRecord& s) { seen.push_back(s); });
    if (outcome)
        *outcome = run;
    return seen;
}

// The water already held starts at the inflow's 10 ug/L (no drainage water dilutes the first
// record), every step balances its water, and nothing sorbs: cases A, B1, B2, none and a dry
// step all leave 10 ug/L, in the water held and at the outlet.
TEST(MipMixing, UniformConcentrationStaysInEveryCaseAndInDryWeather)
{
    MipSeries series = test::ScriptSeries({ 2, 3, 4, 5, 0 }, { 10, 10, 10, 10, 10 });
    test::ScriptedWater water(Compartment(0.5, 0), {},
        {
            { 2, { 0.2, 1.0, 1.3, 0 }, 0, 0 }, // 0.5 + 2 = 2.3 + 0.2: A
            { 3, { 0.3, 3.0, 2.0, 0 }, 0, 0 }, // 2.3 + 3 = 5 + 0.3: B1 (drainage layer full, no pond)
            { 4, { 1.0, 3.0, 2.0, 3.0 }, 0, 0 }, // 5 + 4 = 8 + 1: B2
            { 5, { 1.0, 3.0, 2.0, 3.0 }, 3.5, 0.5 }, // 8 + 5 = 11.5 + 1 + 0.5: the basin holds water
            { 0, { 0.5, 3.0, 2.0, 3.0 }, 3.0, 0 }, // 11.5 = 11 + 0.5: dry
        });
    const std::vector<MipStepRecord> seen = RunFate(series, water, NoSorption());
    ASSERT_EQ(seen.size(), 5u);
    for (const MipStepRecord& s : seen) {
        SCOPED_TRACE(s.row);
        EXPECT_NEAR(s.f1.CDISS, 10, 1e-12);
        EXPECT_NEAR(s.CTOT, 10, 1e-12);
        EXPECT_EQ(s.f1.MSTOCK, 0);
    }
}

// A combined-sewer filter: compartment 2 receives compartment 1's water, then sends some back;
// both stay at the one concentration of every water.
TEST(MipMixing, UniformConcentrationStaysAsWaterMovesBetweenTheCompartments)
{
    MipSeries series = test::ScriptSeries({ 2, 1, 0 }, { 10, 10, 10 });
    test::ScriptedWater water(Compartment(0.5, 0), Compartment(0, 0),
        {
            // 0.5 to f2 (it held nothing): f1 0.5 + 2 = 1.8 + 0.2 + 0.5.
            { 2, { 0.2, 1.0, 0.8, 0 }, 0, 0, { 0, 0.5, 0, 0 }, 0.5 },
            // f2 drops from 0.5 to 0.2 with 0.1 out: 0.2 back; f1 1.8 + 1 + 0.2 = 2.7 + 0.3.
            { 1, { 0.3, 1.5, 1.2, 0 }, 0, 0, { 0.1, 0.2, 0, 0 }, 0 },
            // dry: f2 sends 0.1 back, f1 drains 0.4.
            { 0, { 0.4, 1.4, 1.0, 0 }, 0, 0, { 0, 0.1, 0, 0 }, 0 },
        },
        true);
    const std::vector<MipStepRecord> seen = RunFate(series, water, NoSorption());
    ASSERT_EQ(seen.size(), 3u);
    for (const MipStepRecord& s : seen) {
        SCOPED_TRACE(s.row);
        EXPECT_NEAR(s.f1.CDISS, 10, 1e-12);
        EXPECT_NEAR(s.f2.CDISS, 10, 1e-12);
        EXPECT_NEAR(s.CTOT, 10, 1e-12);
    }
}

// Plants take water, not the micropollutant: the water they leave is the richer for it.
TEST(MipMixing, EvapotranspirationConcentratesTheWaterHeld)
{
    MipSeries series = test::ScriptSeries({ 2, 0 }, { 10, 10 });
    test::ScriptedWater water(
        Compartment(0.5, 0), {}, { { 2, { 0, 1.0, 1.5, 0 }, 0, 0 }, { 0, { 0, 1.0, 1.0, 0, 0.5 }, 0, 0 } });
    const std::vector<MipStepRecord> seen = RunFate(series, water, NoSorption());
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NEAR(seen[0].f1.CDISS, 10, 1e-12);
    EXPECT_NEAR(seen[1].f1.CDISS, 10 * 2.5 / 2.0, 1e-12); // 25 mg in 2 m3
}

// With sorption, particles and water moving both ways between the compartments (and water the
// script loses), every step's mass closes: in = out + change held + biodegraded.
TEST(MipMixing, EveryStepOfACombinedSewerFilterAccountsForItsMass)
{
    MipCoefficients c;
    c.Type = 1;
    c.Iso = 0;
    c.Kd = 50;
    c.K1 = 0.2;
    c.kbio = 2;
    c.Fp = 30;
    c.h_mat = 10;
    c.rho_mat = 1000;
    MipSeries series = test::ScriptSeries({ 2, 3, 1, 0, 0 }, { 12, 4, 20, 0, 0 });
    test::ScriptedWater water(Compartment(0.5, 0.6), Compartment(0.4, 0.3),
        {
            { 2, { 0.2, 1.0, 0.9, 0 }, 0, 0, { 0.1, 0.6, 0.5, 0 }, 0.5 },
            { 3, { 0.3, 1.5, 2.0, 0.4 }, 0, 0, { 0.2, 1.0, 0.6, 0.3 }, 0.8 },
            { 1, { 0.3, 1.5, 2.0, 0 }, 0.2, 0.1, { 0.2, 0.8, 0.6, 0 }, 0 }, // f2's pond back to f1
            { 0, { 0.2, 1.4, 1.9, 0, 0.1 }, 0.1, 0, { 0.1, 0.7, 0.55, 0, 0.05 }, 0 },
            { 0, { 0.1, 1.3, 1.9, 0 }, 0, 0, { 0.1, 0.6, 0.55, 0 }, 0 },
        },
        true);
    MipFateOutcome outcome;
    const std::vector<MipStepRecord> seen = RunFate(series, water, c, &outcome);
    ASSERT_EQ(seen.size(), 5u);
    double retained = 0;
    // Held after a step: sorbed, dissolved in the water of each store, particles retained.
    const auto held = [&](const MipStepRecord& s) {
        const engine::WaterStep& w = s.water;
        const double W1 = w.f1.V_P_new + w.f1.V_D_new + w.f1.V_pond_new + w.V_basin_new;
        const double W2 = w.f2.V_P_new + w.f2.V_D_new + w.f2.V_pond_new;
        return W1 * s.f1.CDISS + W2 * s.f2.CDISS + s.f1.MSTOCK + s.f2.MSTOCK + retained;
    };
    double heldStart = 0; // after the step before; the first step starts from the initial state
    for (const MipStepRecord& s : seen) {
        SCOPED_TRACE(s.row);
        const engine::WaterStep& w = s.water;
        retained += s.masses.retained;
        const double heldEnd = held(s);
        // What left: each orifice at its compartment's water, the overflow at compartment 1's,
        // and the 20 % of the particles that pass.
        const double out = s.f1.CDISS * (w.f1.V_out + w.V_over) + s.f2.CDISS * w.f2.V_out
            + s.inflow.C_in * 30 / 100 * s.inflow.V_rec * 0.2;
        EXPECT_NEAR(s.masses.out, out, 1e-12);
        EXPECT_NEAR(s.masses.retained, s.inflow.C_in * 0.3 * s.inflow.V_rec * 0.8, 1e-12);
        if (s.row > 0) {
            EXPECT_NEAR(heldStart + s.inflow.C_in * s.inflow.V_rec, out + heldEnd + s.masses.biodegraded,
                1e-9 * (heldStart + s.masses.in));
        }
        heldStart = heldEnd;
    }
    EXPECT_GT(outcome.balance.Biodegraded, 0);
    EXPECT_NEAR(*outcome.balance.ErrorPercent(), 0, 1e-9);
}

} // namespace
