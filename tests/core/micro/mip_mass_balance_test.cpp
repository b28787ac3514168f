// The mass balance of a fate run, worked out by hand on four steps of scripted water: an inflow
// exchange (case A), a ponded exchange (case B2), a step the model leaves alone while the basin
// overflows, and a dry step that halves an organic stored mass. The water is consistent (what is
// held changes by inflow less outflow and overflow); the micropollutant's balance is not, and the
// figures say by how much.
#include "core/micro/mip_fate.h"
#include "core/progress.h"

#include <QTime>
#include <gtest/gtest.h>

#include <cmath>

using namespace nimbel;
using namespace nimbel::micro;

namespace {

// One scripted step: inflow (m3) and compartment 1's volumes after it.
struct ScriptStep {
    double V_in, V_out, V_P_new, V_D_new, V_pond_new, V_basin_new, V_over;
};

class ScriptedWater final : public MipWaterSource {
public:
    ScriptedWater(engine::CompartmentWater start, std::vector<ScriptStep> steps)
        : now_(start)
        , steps_(std::move(steps))
    {
    }
    bool combined() const override { return false; }
    engine::CompartmentWater InitialF1() const override { return now_; }
    engine::CompartmentWater InitialF2() const override { return {}; }
    double InitialBasin() const override { return 0; }
    engine::WaterStep Step(std::size_t row) override
    {
        const ScriptStep& s = steps_.at(row);
        engine::WaterStep w;
        w.V_in = s.V_in;
        w.V_basin_new = s.V_basin_new;
        w.V_over = s.V_over;
        w.f1 = now_;
        w.f1.V_out = s.V_out;
        w.f1.V_P_new = s.V_P_new;
        w.f1.V_D_new = s.V_D_new;
        w.f1.V_pond_new = s.V_pond_new;
        now_.V_P = s.V_P_new;
        now_.V_D = s.V_D_new;
        now_.V_pond = s.V_pond_new;
        return w;
    }

private:
    engine::CompartmentWater now_;
    std::vector<ScriptStep> steps_;
};

TEST(MipMassBalance, WorkedOutByHandOnFourSteps)
{
    // tstep 0.1 h and K 6: the contact area is the record's inflow, A_contact = Q x 60 / 6 x 0.1 = Q.
    const MipRunSettings settings { 0.1, 6, 0.5, 0.3, 0.4, 0.9, 1 };
    MipCoefficients c;
    c.Type = 1; // organic
    c.Iso = 0; // linear, Kd 2 L/g
    c.Kd = 2;
    c.K1 = 1;
    c.kbio = 1440 * std::log(2.0) / 0.1; // one dry step halves the stored mass
    c.Fp = 50;
    c.h_mat = 10; // cm
    c.rho_mat = 1000; // kg/m3

    MipSeries series;
    const double inflow[] = { 2, 4, 6, 0 }; // m3
    const double C[] = { 10, 20, 5, 0 }; // ug/L
    for (int i = 0; i < 4; ++i) {
        series.AppendRow(QDate(2024, 6, 1), QTime(0, 0).addSecs(i * 360).toString("hh:mm:ss"), inflow[i]);
        series.CMIP[0][static_cast<std::size_t>(i)] = C[i];
        series.byDate.push_back(static_cast<std::size_t>(i));
    }

    engine::CompartmentWater start;
    start.A = 10; // m2
    start.V_P = 0.5;
    start.V_D = 0.8;
    start.V_D_max = 2;
    // Water held: 1.3 -> 3.0 -> 6.0 -> 10.5 -> 10.1 m3, each change being inflow - outflow - overflow.
    ScriptedWater water(start,
        {
            { 2, 0.3, 1.0, 0.9, 1.1, 0, 0 }, // drainage layer not full: case A
            { 4, 1.0, 2.0, 2.0, 2.0, 0, 0 }, // full, ponded, basin empty: case B2
            { 6, 1.0, 2.0, 2.0, 3.0, 3.5, 0.5 }, // basin full and overflowing: no case applies
            { 0, 0.4, 2.0, 2.0, 3.0, 3.1, 0 }, // dry
        });
    NoProgress none;
    ProgressSteps steps(none);
    const MipFateOutcome run = RunMipFate(series, water, settings, c, 0, steps);

    // Start, from the first record: Q0 = 2, C_first = 10, QMAT_u = 1000 x 2 x 10 x 0.01 = 200 kg,
    // q_in = 2 x 10 = 20, M0 = 1 x 20 x 0.1 x 200 x 0.001 = 0.4 mg, CDISS = (10 x 2 - 0.4) / (2 + 0.8) = 7.
    // Held: 0.4 + 7 x (0.5 + 0.8) = 9.5 mg.
    // Step 1, case A: C_in = C_first, no exchange; MSTOCK 0.4; CDISS = (10 x 2 + 7 x 0.8) / 2.8 = 64/7.
    //   C_out stays 0, so CTOT = 0: nothing leaves with the 0.3 m3.
    const double CDISS1 = 64.0 / 7;
    // Step 2, case B2: V_m = 2, QMAT_s = 1000 x 10 x 10 x 0.01 = 1000 kg,
    //   C_m = (20 x 4 + 64/7 x 2) / 6 = 344/21; M_sorb = (2 C_m - 0) x 1 x 0.1 x 1000 x 0.001 = 0.2 C_m;
    //   MSTOCK = 0.4 + 0.2 C_m; CDISS = (6 C_m - 0.2 C_m + 64/7 x 1.0) / (4 + 2 + 1.0);
    //   C_out = 50 x 20 / 100 x 20 / 100 + 64/7 = 78/7 = CTOT, leaving with 1.0 m3.
    const double C_m = 344.0 / 21;
    const double MSTOCK2 = 0.4 + 0.2 * C_m;
    const double CDISS2 = (5.8 * C_m + CDISS1 * 1.0) / 7;
    const double CTOT = 78.0 / 7;
    // Step 3: the model changes nothing; CTOT 78/7 leaves with 1.0 m3 of outflow and 0.5 of overflow.
    // Step 4, dry: MSTOCK halves, 0.5 MSTOCK2 degraded; CTOT leaves with 0.4 m3.
    const double in = 10 * 2 + 20 * 4 + 5 * 6 + 0 * 0; // 130 mg
    const double out = CTOT * (1.0 + 1.5 + 0.4); // 32.31 mg
    const double heldEnd = 0.5 * MSTOCK2 + CDISS2 * (2.0 + 2.0 + 3.0 + 3.1); // basin at CDISS: 152.12 mg
    const double degraded = 0.5 * MSTOCK2; // 1.84 mg

    EXPECT_NEAR(run.MipStock, 0.5 * MSTOCK2, 1e-12);
    EXPECT_NEAR(run.balance.In, in / 1000, 1e-12);
    EXPECT_NEAR(run.balance.Out, out / 1000, 1e-12);
    EXPECT_NEAR(run.balance.StoredChange, (heldEnd - 9.5) / 1000, 1e-12);
    EXPECT_NEAR(run.balance.Biodegraded, degraded / 1000, 1e-12);
    // (32.31 + 142.62 + 1.84 - 130) / 130: the held water is credited with the dissolved
    // concentration of the last exchange, although the 6 m3 at 5 ug/L of step 3 never mixed in.
    const double error = (out + heldEnd - 9.5 + degraded - in) / in * 100;
    ASSERT_TRUE(run.balance.ErrorPercent().has_value());
    EXPECT_NEAR(*run.balance.ErrorPercent(), error, 1e-9);
    EXPECT_NEAR(error, 35.975, 0.001);
    EXPECT_EQ(MipMassBalanceWarning(1, run.balance, 1),
        "Micropollutant 1: The model's mass balance is off by 35,97 %: read the outlet figures with care.");
}

TEST(MipMassBalance, NoInflowGivesNoErrorAndSmallErrorsNoWarning)
{
    EXPECT_FALSE(MipMassBalance {}.ErrorPercent().has_value());
    EXPECT_TRUE(MipMassBalanceWarning(2, MipMassBalance {}, 0).isEmpty());
    // 5 % either way is within the bound; beyond it the French text names the micropollutant.
    EXPECT_TRUE(MipMassBalanceWarning(1, { 100, 104, 0, 0 }, 1).isEmpty());
    EXPECT_TRUE(MipMassBalanceWarning(1, { 100, 91, 5, 0 }, 1).isEmpty());
    EXPECT_EQ(MipMassBalanceWarning(3, { 100, 80, 10, 4 }, 0),
        QString::fromUtf8("Micropolluant 3 : Le bilan de masse du modèle s'écarte de -6,00 % : lisez les "
                          "valeurs en sortie avec prudence."));
}

} // namespace
