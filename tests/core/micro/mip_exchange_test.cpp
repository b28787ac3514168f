// One compartment's micropollutant step: isotherms, the wet cases, decay in dry weather.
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
        const MipCompartment before { 5, 3, 1, 2, 2, 0, 0 };
        MipCompartment working = before;
        EXPECT_EQ(MipWetStep(Linear372(), kSettings, w, 6, 4, before, working), k.expected);
        if (k.expected == MipWetCase::None) {
            EXPECT_EQ(working.MSTOCK, before.MSTOCK);
            EXPECT_EQ(working.CDISS, before.CDISS);
        }
    }
}

TEST(MipExchange, InflowAtTheFirstRecordsConcentrationMakesNoExchange)
{
    const MipCompartment before { 5, 3, 1, 100, 40, 0, 0 };
    // Case A: the drainage layer is not full.
    MipWater a { 10, 4, 2, 0, 0, 1, 1.5, 2, 0, 0 };
    MipCompartment working;
    ASSERT_EQ(MipWetStep(Linear372(), kSettings, a, 4, 4, before, working), MipWetCase::A);
    EXPECT_EQ(working.MSTOCK, 5);
    EXPECT_DOUBLE_EQ(working.q_in, 372 * 4);
    EXPECT_DOUBLE_EQ(working.CDISS, (4 * 2 + 3 * 1) / 3.0);
    EXPECT_DOUBLE_EQ(working.QMAT_u, 950 * 4 * 20 / 100.0);
    EXPECT_EQ(working.C_out, 0); // case A leaves the outflow's working value alone

    // Case B1: the exchange with the inflow is nil, so the pores mix inflow and drainage water.
    MipWater b1 { 10, 4, 2, 1, 3, 2, 2, 2, 0, 0 };
    working = MipCompartment {};
    ASSERT_EQ(MipWetStep(Linear372(), kSettings, b1, 4, 4, before, working), MipWetCase::B1);
    const double r = 0.4;
    const double C_m = (4 * 2 + 3 * 2 * r) / (2 * r + 2);
    const double q_new = 372 * C_m;
    const double M_sorb = (q_new - 40) * 0.0116 * 0.1 * working.QMAT_s * 0.001; // C_m > CDISS before
    EXPECT_DOUBLE_EQ(working.q_pore, q_new);
    EXPECT_DOUBLE_EQ(working.MSTOCK, 5 + M_sorb);
    // The outflow adds the passing 20 % of the particles to the dissolved concentration before the step.
    EXPECT_DOUBLE_EQ(working.C_out, 50 * 4 / 100.0 * 20 / 100 + 3);
}

TEST(MipExchange, DryWeatherDecaysOrganicMassAndKeepsMetals)
{
    const MipCompartment before { 10, 3, 1, 0, 0, 7, 8 };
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
