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

double FilterStudy::SimulateFilter(const QString& label, const QString& pollutant, double An)
{
    NoProgress noProgress;
    app::RunLog noLog;
    const SizingEngine engine(settings, series_);
    RunResult result = engine.Run({ label, pollutant, An, run_index, &columns_ }, progress ? *progress : noProgress);
    if (result.nitrogen) {
        if (mesure) {
            WriteNitrogenColumns(*mesure, *result.nitrogen);
            columns_ = LoadNitrogenColumns(*mesure);
        } else {
            columns_ = *result.nitrogen;
        }
    }
    PublishRun(result, settings, peaks, tables, log ? *log : noLog);
    run_index = run_index + 1;
    last_ = std::move(result);
    return last_.real_peak_ma_cc;
}

} // namespace nimbel::engine
