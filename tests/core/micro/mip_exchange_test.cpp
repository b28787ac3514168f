// One compartment's exchange with the absorbent material: isotherms, the wet cases, releases
// limited to what is stored, decay in dry weather.
#include "core/micro/mip_exchange.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace nimbel::micro;

namespace {

MipCoefficients Linear372()
{
    MipCoefficients c;
    c.Iso = 0;
    c.Kd = 372;
    c.K1 = 0.0116;
    c.Fp = 50;
    c.h_mat = 20;
    c.rho_mat = 950;
    return c;
}

const MipStepSettings kSettings { 0.1, 0.3, 0.35, 0.5 };
constexpr double kPlenty = 1e6; // mg of micropollutant in the water: more than any exchange takes

// Case A: the drainage layer (1.5 of 2 m3) is not full; contact area 4, inflow 2 m3.
const MipWater kCaseA { 10, 4, 2, 0, 0, 1, 1.5, 2, 0, 0 };

TEST(MipExchange, IsothermsGiveTheirSorbedConcentrations)
{
    MipCoefficients c;
    c.Kd = 372;
    EXPECT_DOUBLE_EQ(q_eq(c, 2), 744);
    c.Iso = 1;
    c.qm = 12;
    c.KL = 0.0001;
    EXPECT_DOUBLE_EQ(q_eq(c, 50), 12 * 0.0001 * 50 / (0.0001 * 50 + 1) * 0.001);
    c.Iso = 2;
    c.Kf = 6.07;
    c.n = 2;
    EXPECT_DOUBLE_EQ(q_eq(c, 9), 3 * 6.07 * 0.001);
}

TEST(MipExchange, CaseFollowsTheDrainageLayerPondAndBasin)
{
    struct Case {
        double V_D_new, V_P_new, V_pond_new, V_basin_new;
        MipWetCase expected;
    };
    for (const Case& k : { Case { 1, 0, 0, 0, MipWetCase::A }, Case { 2, 3, 0, 0, MipWetCase::B1 },
             Case { 2, 3, 1, 0, MipWetCase::B2 }, Case { 2, 0, 1, 0, MipWetCase::B2 },
             Case { 2, 3, 1, 5, MipWetCase::None }, Case { 2, 0, 0, 0, MipWetCase::None } }) {
        MipWater w { 10, 4, 2, 1, k.V_P_new, 2, k.V_D_new, 2, k.V_pond_new, k.V_basin_new };
        const MipCompartment before { 5, 3, 2, 2, 0, 0 };
        MipCompartment working = before;
        const MipExchange x = MipWetExchange(Linear372(), kSettings, w, 6, 4, kPlenty, before, working);
        EXPECT_EQ(x.wetCase, k.expected);
        EXPECT_DOUBLE_EQ(working.MSTOCK, before.MSTOCK + x.sorbed);
        if (k.expected == MipWetCase::None) {
            EXPECT_EQ(x.sorbed, 0);
            EXPECT_EQ(working.q_in, before.q_in);
        }
    }
}

TEST(MipExchange, InflowAtTheFirstRecordsConcentrationMakesNoExchangeWithIt)
{
    const MipCompartment before { 5, 3, 100, 40, 0, 0 };
    MipCompartment working = before;
    const MipExchange a = MipWetExchange(Linear372(), kSettings, kCaseA, 4, 4, kPlenty, before, working);
    ASSERT_EQ(a.wetCase, MipWetCase::A);
    EXPECT_EQ(a.sorbed, 0);
    EXPECT_EQ(working.MSTOCK, 5);
    EXPECT_DOUBLE_EQ(working.q_in, 372 * 4);
    EXPECT_DOUBLE_EQ(working.QMAT_u, 950 * 4 * 20 / 100.0);

    // Case B1: the exchange with the inflow is nil, so the pores mix inflow and drainage water
    // (r = 4 / 10) and only the held water exchanges: C_m = (4 x 2 + 3 x 2 x 0.4) / (2 x 0.4 + 2).
    const MipWater b1 { 10, 4, 2, 1, 3, 2, 2, 2, 0, 0 };
    working = before;
    const MipExchange x = MipWetExchange(Linear372(), kSettings, b1, 4, 4, kPlenty, before, working);
    ASSERT_EQ(x.wetCase, MipWetCase::B1);
    const double C_m = (4 * 2 + 3 * 2 * 0.4) / (2 * 0.4 + 2);
    const double M_sorb = (372 * C_m - 40) * 0.0116 * 0.1 * working.QMAT_s * 0.001; // C_m > CDISS before
    EXPECT_DOUBLE_EQ(working.q_pore, 372 * C_m);
    EXPECT_DOUBLE_EQ(x.sorbed, M_sorb);
    EXPECT_DOUBLE_EQ(working.MSTOCK, 5 + M_sorb);
}

// The explicit exchange can ask the material for more than it holds; it gives what it holds.
TEST(MipExchange, AReleaseNeverExceedsTheStoredMass)
{
    // Case A, water poorer than the first record's (2 < 4) after a rich one (q_in 5000): the
    // release asked, (5000 - 744) x 0.0116 x 0.1 x 760 x 0.001 = 3.75 mg (QMAT_u = 950 x 4 x 20 /
    // 100 = 760 kg), is more than the 0.1 mg held.
    const MipCompartment before { 0.1, 3, 5000, 0, 0, 0 };
    MipCompartment working = before;
    MipExchange x = MipWetExchange(Linear372(), kSettings, kCaseA, 2, 4, kPlenty, before, working);
    EXPECT_DOUBLE_EQ(x.sorbed, -0.1);
    EXPECT_EQ(working.MSTOCK, 0);
    EXPECT_DOUBLE_EQ(working.q_in, 744); // the sorbed concentration still follows the water

    // Richer than the reference but poorer than the last exchange: the kinetics release too.
    working = before;
    x = MipWetExchange(Linear372(), kSettings, kCaseA, 6, 4, kPlenty, before, working);
    EXPECT_DOUBLE_EQ(x.sorbed, -0.1);
    EXPECT_EQ(working.MSTOCK, 0);

    // A release within the stock is taken whole.
    const MipCompartment rich { 10, 3, 5000, 0, 0, 0 };
    working = rich;
    x = MipWetExchange(Linear372(), kSettings, kCaseA, 2, 4, kPlenty, rich, working);
    EXPECT_NEAR(x.sorbed, -(5000 - 744) * 0.0116 * 0.1 * 760 * 0.001, 1e-12);
    EXPECT_NEAR(working.MSTOCK, 10 + x.sorbed, 1e-12);
}

// The explicit exchange can also ask the water for more than it holds: the uptake stops there,
// so that the water is left with nothing rather than with a negative concentration.
TEST(MipExchange, AnUptakeNeverExceedsWhatTheWaterHolds)
{
    // Case A, fresh material (q_in 0) meeting water at 6 against a reference of 4: the uptake
    // asked, 372 x 6 x 0.0116 x 0.1 x 760 x 0.001 = 1.97 mg, is more than the 0.5 mg dissolved.
    const MipCompartment before { 2, 3, 0, 0, 0, 0 };
    MipCompartment working = before;
    MipExchange x = MipWetExchange(Linear372(), kSettings, kCaseA, 6, 4, 0.5, before, working);
    EXPECT_EQ(x.sorbed, 0.5);
    EXPECT_EQ(working.MSTOCK, 2.5);
    working = before;
    x = MipWetExchange(Linear372(), kSettings, kCaseA, 6, 4, 5, before, working);
    EXPECT_NEAR(x.sorbed, 372 * 6 * 0.0116 * 0.1 * 760 * 0.001, 1e-12);

    // B1: what the first exchange took is not there for the second.
    const MipWater b1 { 10, 4, 2, 1, 3, 2, 2, 2, 0, 0 };
    working = before;
    x = MipWetExchange(Linear372(), kSettings, b1, 6, 4, 0.5, before, working);
    EXPECT_DOUBLE_EQ(x.sorbed, 0.5);
    EXPECT_DOUBLE_EQ(working.MSTOCK, 2.5);
}

// B1: both exchanges go to the stored mass; the first, limited to the stock, makes the pore
// water's concentration, and the second may release only what is left after it.
TEST(MipExchange, BothExchangesOfB1GoToTheStockEachLimitedToIt)
{
    const MipWater b1 { 10, 4, 2, 1, 3, 2, 2, 2, 0, 0 };
    const MipCompartment before { 0.05, 8, 5000, 5000, 0, 0 };
    MipCompartment working = before;
    const MipExchange x = MipWetExchange(Linear372(), kSettings, b1, 2, 4, kPlenty, before, working);
    ASSERT_EQ(x.wetCase, MipWetCase::B1);
    // The first exchange releases all 0.05 mg; C_m = (2 x 2 + 0.05 + 8 x 2 x 0.4) / (2 x 0.4 + 2)
    // is below the held water's 8, so the second asks for a release too, of which nothing is left.
    const double C_m = (2 * 2 + 0.05 + 8 * 2 * 0.4) / (2 * 0.4 + 2);
    EXPECT_DOUBLE_EQ(working.q_pore, 372 * C_m);
    EXPECT_DOUBLE_EQ(x.sorbed, -0.05);
    EXPECT_EQ(working.MSTOCK, 0);
}

TEST(MipExchange, DryWeatherDecaysOrganicMassAndKeepsMetals)
{
    const MipCompartment before { 10, 3, 0, 0, 7, 8 };
    MipCoefficients c = Linear372();
    c.kbio = 0.296;
    MipCompartment working = before;
    EXPECT_EQ(MipDryStep(c, kSettings, before, working), 0);
    EXPECT_EQ(working.MSTOCK, 10); // metallic
    c.Type = 1;
    const double degraded = MipDryStep(c, kSettings, before, working);
    EXPECT_DOUBLE_EQ(working.MSTOCK, 10 * std::exp(-0.296 / 1440 * 0.1));
    EXPECT_DOUBLE_EQ(degraded, 10 - working.MSTOCK);
    EXPECT_EQ(working.CDISS, 3);
    EXPECT_EQ(working.QMAT_s, 8);
}

} // namespace
