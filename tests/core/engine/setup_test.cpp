// Set-up of a run: compartment volumes, orifices, sorbed mass at start, material kinetics.
// Expected values are worked out by hand from the driver's settings (hn 0.6 m, hD 0.3 m,
// ratio of orifice areas 0.5, hourly steps).
#include "core/engine/run_setup.h"
#include "core/engine/sizing_engine.h"
#include "core/progress.h"
#include "engine_test_support.h"

#include <gtest/gtest.h>

using namespace nimbel;
using namespace nimbel::engine;

namespace {

constexpr double kTol = 1e-12;

RunResult EmptyRun(const QString& network, double An, const QString& pollutant = QStringLiteral("TKN"))
{
    const EngineSettings settings = test::DriverSettings(network);
    const MesureSeries series;
    NoProgress progress;
    return SizingEngine(settings, series).Run({ pollutant, PollutantFromCode(pollutant), An }, progress);
}

TEST(RunSetUp, SeparateSewerFilterHasOneCompartment)
{
    const RunResult r = EmptyRun(QStringLiteral("SS"), 100.0);
    const Compartment& f1 = r.f1;
    EXPECT_NEAR(f1.A, 100.0, kTol);
    EXPECT_NEAR(f1.V_F, 60.0, kTol); // 100 x 0.6
    EXPECT_NEAR(f1.V_ret_max, 80.0, kTol); // 100 x 0.8
    EXPECT_NEAR(f1.V_Pgrav, 1.9998, kTol); // 0.03333 x 60
    EXPECT_NEAR(f1.V_Dgrav, 0.9999, kTol); // 0.03333 x 100 x 0.3
    EXPECT_NEAR(f1.V_D_max, 6.0, kTol); // 100 x 0.3 x 0.2
    EXPECT_NEAR(f1.V_P_max, 19.8, kTol); // 100 x 0.6 x 0.33
    EXPECT_NEAR(f1.V_e, 6.6, kTol); // (0.5 - 0.3) x 100 x 0.33
    EXPECT_NEAR(f1.M_tot, 90.0, kTol); // 60 x 1.5
    EXPECT_NEAR(r.V_basin_max, 820.0, kTol); // (9 - 0.8) x 100
    EXPECT_EQ(r.V_Cross_Connection, 0.0);
    // Q1h = 0.61199 x 3600 x sqrt(2 x 9.83 x 1.6) = 12356.588 m3/h per m2 of orifice.
    EXPECT_NEAR(f1.A_Ori, 0.0014567127803429, 1e-15); // 0.18 x 100 / Q1h
    EXPECT_NEAR(f1.A_Ori_top, 0.0004855709267810, 1e-15); // a third of it (r = 0.5)
    EXPECT_NEAR(f1.A_Ori_bottom, 0.0009711418535620, 1e-15);
    // Full filter: 2203.164 x (A_bottom x sqrt(2g x 0.6) + A_top x sqrt(2g x (0.6 - 0.5 + 0.3))).
    EXPECT_NEAR(f1.V_P_orimax, 10.348469228349, 1e-9);
    EXPECT_NEAR(f1.M_ads, 36.6, kTol); // (1 x 1 x 60 x 1.5 + 19.8) x 1 / 3
    EXPECT_NEAR(f1.V_P, 1.9998, kTol); // at its gravity hold
    EXPECT_NEAR(f1.V_D, 6.0, kTol); // drainage layer full
    EXPECT_NEAR(f1.M_Dr, 5.7, kTol); // 6 x 0.95 at the TKN background
    EXPECT_EQ(f1.M_Dw, 0.0);
    EXPECT_EQ(f1.C_D, 0.95);

    const Compartment& f2 = r.f2; // every f2 quantity 0
    for (const double v : { f2.A, f2.V_F, f2.V_ret_max, f2.V_Pgrav, f2.V_Dgrav, f2.V_D_max, f2.V_P_max,
             f2.V_e, f2.A_Ori, f2.A_Ori_top, f2.A_Ori_bottom, f2.V_P_orimax, f2.M_ads })
        EXPECT_EQ(v, 0.0);
}

TEST(RunSetUp, CombinedSewerFilterSplitsTheAreaAndHasACrossConnection)
{
    const RunResult r = EmptyRun(QStringLiteral("CS"), 100.0);
    for (const Compartment* f : { &r.f1, &r.f2 }) {
        EXPECT_NEAR(f->A, 50.0, kTol);
        EXPECT_NEAR(f->V_F, 30.0, kTol);
        EXPECT_NEAR(f->V_ret_max, 40.0, kTol);
        EXPECT_NEAR(f->V_P_max, 9.9, kTol);
        EXPECT_NEAR(f->V_D_max, 3.0, kTol);
        EXPECT_NEAR(f->V_e, 3.3, kTol);
        EXPECT_NEAR(f->A_Ori, 0.00029134255606859, 1e-16); // 0.072 x 50 / Q1h
        EXPECT_NEAR(f->A_Ori_top, 0.000097114185356195, 1e-16);
        EXPECT_NEAR(f->V_P_orimax, 2.0696938456699, 1e-10);
        EXPECT_NEAR(f->M_ads, 18.3, kTol); // (45 + 9.9) / 3
    }
    EXPECT_NEAR(r.V_Cross_Connection, 16.5, kTol); // 50 x 0.33
    EXPECT_NEAR(r.V_basin_max, 820.0, kTol);
}

TEST(RunSetUp, ZeroOrificeRatioSendsAllOutflowThroughTheBottomOrifice)
{
    EngineSettings settings = test::DriverSettings();
    settings.constants.A_ori_top_to_bottom = 0;
    const MesureSeries series;
    NoProgress progress;
    const RunResult r = SizingEngine(settings, series).Run({ "x", Pollutant::COD, 100.0 }, progress);
    EXPECT_EQ(r.f1.A_Ori_top, 0.0);
    EXPECT_EQ(r.f1.A_Ori_bottom, r.f1.A_Ori);
    EXPECT_EQ(r.background_d, 20.0); // COD
}

TEST(MaterialKinetics, PlainAdmixedAndNitrate)
{
    const struct {
        int material;
        const char* pollutant;
        double A1, A2, C1, K2, di;
    } cases[] = {
        // Coarse sand: its own isotherm; di = 0.000771 x 60 / 5 x 1 h.
        { 1, "TKN", 1.0, 1.0, 1.0, 0.05, 0.009252 },
        // 7 cm of zeolite on 0.53 m of sand: D = 1.5 x 0.53 + 0.9 x 0.07 = 0.858 t/m2,
        // wA = 0.063 / 0.858, wB = 0.795 / 0.858, C1 = max(3.1, 0.6) = 3.1,
        // A1 = (113.25 x 3.1 x wA + 12 x wB) / 3.1, A2 = 39.5 wA + 3 wB.
        { 2, "TKN", 11.902295285359802, 5.68006993006993, 3.1, 0.05, 0.009252 },
        { 3, "COD", 18.137798036465636, 7.760869565217392, 3.1, 0.05, 0.009252 },
        { 4, "TSS", 26.24395161290322, 10.46590909090909, 3.1, 0.05, 0.009252 },
        // Nitrate: the NO3 columns whatever the admixed layer, no nitrification.
        { 4, "NO3", 0.01, 0.01, 0.01, 0.5, 0.0 },
    };
    for (const auto& c : cases) {
        const Kinetics k = MaterialKinetics(test::ReferenceMaterial(c.material),
            PollutantFromCode(QString::fromLatin1(c.pollutant)), 1.0, 0.6, 1.5, 0.9);
        SCOPED_TRACE(c.material);
        EXPECT_NEAR(k.A1, c.A1, 1e-12);
        EXPECT_NEAR(k.A2, c.A2, 1e-12);
        EXPECT_EQ(k.C1, c.C1);
        EXPECT_EQ(k.K1, 1.0);
        EXPECT_EQ(k.K2, c.K2);
        EXPECT_NEAR(k.di, c.di, 1e-15);
    }
}

TEST(MaterialKinetics, AdmixedMaterialLeavesTheBaseIsothermOutWhenItHasNoLayer)
{
    MaterialValues m = test::ReferenceMaterial(1);
    m.BMA1 = 1000; // not read without an admixed layer
    m.BMC1 = 50;
    const Kinetics k = MaterialKinetics(m, Pollutant::TKN, 0.1, 0.6, 1.5, 0.9);
    EXPECT_EQ(k.A1, 1.0);
    EXPECT_EQ(k.C1, 1.0);
    EXPECT_NEAR(k.di, 0.0009252, 1e-16); // six-minute steps
}

} // namespace
