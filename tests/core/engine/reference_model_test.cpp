// The engine against an independent reference of the model (reference_model.py, written from
// the model's description in plain floating point): the whole run log, the end values and the
// working columns must agree exactly, for both network types, every pollutant and a plain and
// an admixed material, over storms that reach every pond case, the merge through the cross
// connection, basin overflow, shortcut zones, both nitrification branches and several events.
#include "core/engine/run_log_lines.h"
#include "core/engine/sizing_engine.h"
#include "core/progress.h"
#include "engine_test_support.h"

#include <gtest/gtest.h>

using namespace nimbel;
using namespace nimbel::engine;

namespace {

struct Config {
    const char* network;
    int material;
    double An; // m2
    double scale; // storm size
    int rows = 200;
    double tstep = 1.0; // h
};

void ExpectSameRun(
    const RunResult& run, const EngineSettings& settings, const test::ReferenceRun& ref, double peak)
{
    const QStringList lines = RunLogLines(run, settings, peak);
    ASSERT_EQ(lines.size(), ref.log.size()) << ref.log.join('\n').toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].toStdString(), ref.log[i].toStdString()) << "line " << i + 1;
    EXPECT_EQ(run.real_peak_ma_cc, ref.real_peak_ma_cc);
    EXPECT_EQ(run.real_peak_ma_flux, ref.real_peak_ma_flux);
    EXPECT_EQ(run.peak_C_out, ref.peak);
    EXPECT_EQ(run.F_in_tot, ref.F_in_tot);
    EXPECT_EQ(run.continuity_error_percent, ref.continuity_error_percent);
    EXPECT_EQ(static_cast<int>(run.events.size()), ref.events);
}

class ReferenceModel : public testing::TestWithParam<Config> { };

TEST_P(ReferenceModel, EveryPollutantAgreesLineByLineAndBitByBit)
{
    const Config& config = GetParam();
    EngineSettings settings = test::DriverSettings(QString::fromLatin1(config.network));
    settings.material = test::ReferenceMaterial(config.material);
    settings.constants.tstep = config.tstep;
    const MesureSeries series
        = test::MakeSeries(test::StormRows(config.rows, config.scale), QDate(2023, 6, 1), config.tstep);
    const SizingEngine engine(settings, series);
    NoProgress progress;
    NitrogenColumns columns = series.nitrogen;
    int index = 1;
    for (const char* code : { "TKN", "COD", "TSS", "NO3" }) {
        const QString pollutant = QString::fromLatin1(code);
        SCOPED_TRACE(code);
        const NitrogenColumns before = columns;
        const RunResult run
            = engine.Run({ pollutant, PollutantFromCode(pollutant), config.An, index, &columns }, progress);
        const test::ReferenceRun ref
            = test::RunReferenceModel(settings, series, pollutant, pollutant, config.An, index, 0.0, before);
        if (ref.skipped)
            GTEST_SKIP() << "/usr/bin/python3 is not installed";
        ASSERT_TRUE(ref.error.isEmpty()) << ref.error.toStdString();
        ExpectSameRun(run, settings, ref, std::max(run.peak_C_out, 0.0));
        if (pollutant == QLatin1String("TKN"))
            EXPECT_EQ(columns, ref.columns);
        else
            EXPECT_EQ(columns, before);
        ++index;
    }
}

INSTANTIATE_TEST_SUITE_P(Networks, ReferenceModel,
    testing::Values(Config { "SS", 1, 60.0, 1.0 }, Config { "SS", 1, 200.0, 0.2 },
        Config { "SS", 2, 10.0, 0.3, 400, 0.1 }, Config { "CS", 1, 20.0, 0.3 }, Config { "CS", 3, 25.0, 2.0 },
        Config { "CS", 1, 200.0, 0.2 }),
    [](const testing::TestParamInfo<Config>& info) {
        return std::string(info.param.network) + "_material" + std::to_string(info.param.material) + "_area"
            + std::to_string(static_cast<int>(info.param.An));
    });

} // namespace
