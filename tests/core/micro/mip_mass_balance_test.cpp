// The mass balance of a fate run, worked out by hand on four steps of scripted water: an inflow
// exchange (case A), a ponded exchange (case B2), a step without any case while the basin
// overflows, and a dry step that halves an organic stored mass. Every gram that came in has
// left, is held or biodegraded; the event's mean concentrations are weighted by flow.
#include "core/micro/mip_fate.h"
#include "core/progress.h"
#include "scripted_water.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace nimbel;
using namespace nimbel::micro;

namespace {

TEST(MipMassBalance, WorkedOutByHandOnFourSteps)
{
    // tstep 0.1 h and K 6: the contact area is the record's inflow, A_contact = Q x 60 / 6 x 0.1 = Q.
    const MipRunSettings settings { 0.1, 6, 0.5, 0.3, 0.4, 0.9 };
    MipCoefficients c;
    c.Type = 1; // organic
    c.Iso = 0; // linear, Kd 2 L/g
    c.Kd = 2;
    c.K1 = 1;
    c.kbio = 1440 * std::log(2.0) / 0.1; // one dry step halves the stored mass
    c.Fp = 50; // half the inflow's mass on particles: 80 % of them stay, 20 % pass
    c.h_mat = 10; // cm
    c.rho_mat = 1000; // kg/m3

    MipSeries series = test::ScriptSeries({ 2, 4, 6, 0 }, { 10, 20, 5, 0 }); // m3, ug/L
    engine::CompartmentWater start;
    start.A = 10; // m2
    start.V_P = 0.5;
    start.V_D = 0.8;
    start.V_D_max = 2;
    // Water held: 1.3 -> 3.0 -> 6.0 -> 10.5 -> 10.1 m3, each change being inflow - outflow - overflow.
    test::ScriptedWater water(start, {},
        {
            { 2, { 0.3, 1.0, 0.9, 1.1 }, 0, 0 }, // drainage layer not full: case A
            { 4, { 1.0, 2.0, 2.0, 2.0 }, 0, 0 }, // full, ponded, basin empty: case B2
            { 6, { 1.0, 2.0, 2.0, 3.0 }, 3.5, 0.5 }, // basin full and overflowing: no case applies
            { 0, { 0.4, 2.0, 2.0, 3.0 }, 3.1, 0 }, // dry
        });
    NoProgress none;
    ProgressSteps steps(none);
    std::vector<double> CTOT;
    const MipFateOutcome run = RunMipFate(
        series, water, settings, c, 0, steps, [&](const MipStepRecord& s) { CTOT.push_back(s.CTOT); });

    // Start, from the first record: Q0 = 2, C_first = 10, QMAT_u = 1000 x 2 x 10 x 0.01 = 200 kg,
    // q_in = 2 x 10 = 20, M0 = 1 x 20 x 0.1 x 200 x 0.001 = 0.4 mg, CDISS = (10 x 2 - 0.4) / (2 + 0.8) = 7.
    // Held: 0.4 + 7 x (0.5 + 0.8) = 9.5 mg.
    // Step 1, case A: dissolved C_in 5 = dissolved C_first, no exchange; 10 mg on particles, 8 stay.
    //   CDISS = (7 x 1.3 + 5 x 2) / (3.0 + 0.3) = 19.1 / 3.3, leaving with 0.3 m3, with 2 mg of particles.
    const double CDISS1 = 19.1 / 3.3;
    // Step 2, case B2: V_m = 2, QMAT_s = 1000 x 10 x 10 x 0.01 = 1000 kg,
    //   C_m = (10 x 4 + CDISS1 x 2) / 6; sorbed (2 C_m - 0) x 1 x 0.1 x 1000 x 0.001 = 0.2 C_m;
    //   MSTOCK = 0.4 + 0.2 C_m; CDISS = (CDISS1 x 3.0 + 10 x 4 - 0.2 C_m) / (6.0 + 1.0);
    //   40 mg on particles, 32 stay, 8 pass.
    const double C_m = (10 * 4 + CDISS1 * 2) / 6;
    const double MSTOCK2 = 0.4 + 0.2 * C_m;
    const double CDISS2 = (CDISS1 * 3.0 + 40 - 0.2 * C_m) / 7;
    // Step 3, no case: CDISS = (CDISS2 x 6 + 2.5 x 6) / (10.5 + 1.0 + 0.5), leaving with the
    //   outflow and the overflow; 15 mg on particles, 12 stay, 3 pass.
    const double CDISS3 = (CDISS2 * 6 + 15) / 12;
    // Step 4, dry: the water only drains (10.5 m3 over 10.1 + 0.4), MSTOCK halves.
    const double in = 10 * 2 + 20 * 4 + 5 * 6; // 130 mg
    const double out = CDISS1 * 0.3 + 2 + CDISS2 * 1.0 + 8 + CDISS3 * 1.5 + 3 + CDISS3 * 0.4;
    const double heldEnd = 0.5 * MSTOCK2 + CDISS3 * 10.1 + (8 + 32 + 12);
    const double degraded = 0.5 * MSTOCK2;

    EXPECT_NEAR(run.MipStock, 0.5 * MSTOCK2, 1e-12);
    EXPECT_NEAR(run.balance.In, in / 1000, 1e-12);
    EXPECT_NEAR(run.balance.Out, out / 1000, 1e-12);
    EXPECT_NEAR(run.balance.StoredChange, (heldEnd - 9.5) / 1000, 1e-12);
    EXPECT_NEAR(run.balance.Biodegraded, degraded / 1000, 1e-12);
    EXPECT_NEAR(out + heldEnd - 9.5 + degraded, in, 1e-12); // the hand's own ledger closes
    ASSERT_TRUE(run.balance.ErrorPercent().has_value());
    EXPECT_NEAR(*run.balance.ErrorPercent(), 0, 1e-12);
    EXPECT_EQ(MipMassBalanceWarning(1, run.balance, Language::English), QString());

    // The outlet keeps the last outflow's concentration; the event means weigh by flow.
    const std::vector<double> expected { CDISS1, CDISS2, CDISS3, CDISS3 };
    ASSERT_EQ(CTOT.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(CTOT[i], expected[i], 1e-12) << i;
    ASSERT_EQ(run.events.size(), 1u);
    const MipEvent& e = run.events.front();
    EXPECT_NEAR(e.InletConcentration(), 130.0 / 12, 1e-12); // not the mean of 10, 20, 5, 0
    EXPECT_NEAR(e.OutletConcentration(), (CDISS1 * 0.3 + CDISS2 + CDISS3 + CDISS3 * 0.4) / 2.7, 1e-12);
    EXPECT_NEAR(e.OutletMax, CDISS2, 1e-12);
    EXPECT_EQ(e.InflowSum, 12);
}

TEST(MipMassBalance, NoInflowGivesNoErrorAndOnlyAnErrorBeyondRoundingWarns)
{
    EXPECT_FALSE(MipMassBalance {}.ErrorPercent().has_value());
    EXPECT_TRUE(MipMassBalanceWarning(2, MipMassBalance {}, Language::French).isEmpty());
    // 0.01 % either way is within the bound; beyond it the French text names the micropollutant.
    EXPECT_TRUE(MipMassBalanceWarning(1, { 100, 100.005, 0, 0 }, Language::English).isEmpty());
    EXPECT_TRUE(MipMassBalanceWarning(1, { 100, 99, 0.995, 0 }, Language::English).isEmpty());
    EXPECT_FALSE(MipMassBalanceWarning(1, { 100, 100.02, 0, 0 }, Language::English).isEmpty());
    EXPECT_EQ(MipMassBalanceWarning(3, { 100, 80, 10, 4 }, Language::French),
        QString::fromUtf8("Micropolluant 3 : Le bilan de masse du modèle s'écarte de -6,00 % : lisez les "
                          "valeurs en sortie avec prudence."));
}

} // namespace
