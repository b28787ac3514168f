// The water-only run gives the sizing run's volumes exactly, step by step, whatever pollutant the
// sizing run carries: the micropollutant model stands on the same water.
#include "core/engine/run_setup.h"
#include "core/engine/time_step.h"
#include "core/engine/water_balance_run.h"
#include "core/exceptions.h"
#include "engine_test_support.h"

#include <gtest/gtest.h>

using namespace nimbel;
using namespace nimbel::engine;

namespace {

void ExpectSameWater(const CompartmentWater& w, const Compartment& f, std::size_t row)
{
    EXPECT_EQ(w.V_P_new, f.V_P) << row;
    EXPECT_EQ(w.V_D_new, f.V_D) << row;
    EXPECT_EQ(w.V_pond_new, f.V_pond) << row;
    EXPECT_EQ(w.V_out, f.V_out) << row;
}

TEST(WaterBalanceRun, VolumesAreTheSizingRunsForEveryNetworkAndPollutant)
{
    const MesureSeries series = test::MakeSeries(test::StormRows(400, 3.0));
    for (const char* network : { "SS", "CS" }) {
        for (const Pollutant pollutant : { Pollutant::TKN, Pollutant::COD }) {
            EngineSettings settings = test::DriverSettings(QString::fromLatin1(network));
            settings.material = test::ReferenceMaterial(2);
            settings.region = test::ReferenceRegion();
            settings.codPerf = test::ReferenceCodPerf();
            RunState full(settings, series, RunStatistics(WindowLength(1.0), 1.0, 6.0));
            SetUpRun(full, pollutant, 150.0);
            NitrogenColumns columns = series.nitrogen;
            full.nitrogenOut = pollutant == Pollutant::TKN ? &columns : nullptr;
            WaterBalanceRun water(settings, series, 150.0);
            EXPECT_EQ(water.combined(), QLatin1String(network) == QLatin1String("CS"));
            EXPECT_EQ(water.f1().V_D, full.f1.V_D);

            int events = 0, grew = 0;
            double V_over = 0; // m3, the steps' overflows
            for (std::size_t row = 0; row < series.size(); ++row) {
                full.row = row;
                const StepReport step = TimeStep<StepContent::WaterAndPollutant>(full);
                const WaterStep w = water.Step(row);
                ExpectSameWater(w.f1, full.f1, row);
                ExpectSameWater(w.f2, full.f2, row);
                EXPECT_EQ(w.V_in, full.V_in) << row;
                EXPECT_EQ(w.V_cc_in, full.V_cc_in) << row;
                EXPECT_EQ(w.V_basin_new, full.V_basin) << row;
                EXPECT_EQ(w.new_event, step.new_event) << row;
                EXPECT_EQ(w.pond_case, step.ponds.pond_case) << row;
                events += w.new_event ? 1 : 0;
                V_over += w.V_over;
                grew += w.f2.Grew() ? 1 : 0;
                if (HasFailure())
                    return;
            }
            EXPECT_GT(events, 0) << network; // the series has several events
            EXPECT_NEAR(V_over, full.V_over, 1e-9 * std::max(1.0, full.V_over)) << network;
            if (QLatin1String(network) == QLatin1String("CS")) {
                EXPECT_GT(grew, 0); // and fills the second compartment
            }
        }
    }
}

// The water the micropollutant model keeps for every step: a volume that no table could hold stops
// the run with the step's date and time and the water named in words.
TEST(WaterBalanceRun, WaterThatNoTableHoldsStopsTheRunAtItsStep)
{
    std::vector<test::Row> rows(30, test::Row { 0.0 });
    rows[27].inflow = 1e300; // m3: a value no logger gives, which the pond would keep
    const MesureSeries series = test::MakeSeries(rows);
    for (const Language langue : { Language::English, Language::French }) {
        EngineSettings settings = test::DriverSettings();
        settings.Langue = langue;
        WaterBalanceRun water(settings, series, 150.0);
        for (std::size_t row = 0; row < 27; ++row)
            water.Step(row);
        try {
            water.Step(27);
            ADD_FAILURE() << "no error";
        } catch (const EInvalidOperation& e) {
            EXPECT_TRUE(e.message().startsWith(langue == Language::English
                    ? QStringLiteral(
                        "The calculation diverges on 02/06/2023 at 03:00:00 (row 28 of MESURE.DBF): "
                        "the water ponding on compartment 1 reaches 1,00E+300 m3")
                    : QString::fromUtf8(
                        "Le calcul diverge le 02/06/2023 à 03:00:00 (ligne 28 de MESURE.DBF) : "
                        "l'eau en surface du compartiment 1 atteint 1,00E+300 m3")))
                << e.message().toStdString();
        }
    }
}

} // namespace
