/*
 * Runs filter simulations in sequence over one shared series. Each call simulates with its own
 * copy of the settings, publishes the result, then keeps it. The nitrogen columns carry over
 * between calls, so a TKN run has to come before the NO3 run that depends on it.
 */
#include "core/engine/filter_study.h"

#include "core/app/run_log.h"
#include "core/engine/sizing_engine.h"
#include "core/progress.h"

namespace nimbel::engine {

FilterStudy::FilterStudy(const MesureSeries& series, EngineSettings s)
    : settings(std::move(s))
    , series_(series)
    , columns_(series.nitrogen)
{
}

double FilterStudy::SimulateFilter(
    const QString& label, Pollutant pollutant, double An, const MaterialValues& material)
{
    // A cancel here leaves the counter, tables and columns untouched.
    if (progress)
        progress->ThrowIfCancelled(settings.Langue);
    NoProgress noProgress;
    app::RunLog noLog;
    EngineSettings runSettings = settings;
    runSettings.material = material;
    const SizingEngine engine(std::move(runSettings), series_);
    RunResult result
        = engine.Run({ label, pollutant, An, run_index, &columns_ }, progress ? *progress : noProgress);
    if (mesure && result.pollutant == Pollutant::TKN) {
        WriteNitrogenColumns(*mesure, columns_);
        columns_ = LoadNitrogenColumns(*mesure); // what the next "NO3" run reads: the table's values
    }
    PublishRun(result, engine.settings(), peaks, tables, log ? *log : noLog);
    water.Add(result);
    run_index = run_index + 1;
    // Moved last, because publishing and the water watch still read it.
    last_ = std::move(result);
    return last_.real_peak_ma_cc;
}

} // namespace nimbel::engine
