#pragma once
// Runs one after the other as the parameter page makes them: SimulateFilter (label, pollutant,
// An) with the page's peak fields, run counter, result tables and run log. A "TKN" run's
// working columns are what the next "NO3" run reads, kept in memory or, with MESURE.DBF given,
// written to the table and read back from it; both ways give the same result.

#include "core/engine/mesure_series.h"
#include "core/engine/run_publish.h"
#include "core/engine/run_result.h"

namespace nimbel {
class Progress;
}
namespace nimbel::app {
class RunLog;
}

namespace nimbel::engine {

class FilterStudy {
public:
    // `series` must outlive the study.
    FilterStudy(const MesureSeries& series, EngineSettings settings);

    // What every run reads; the material of a run is its own argument, this one's only when
    // none is given.
    EngineSettings settings;
    PeakFields peaks;
    int run_index = 1;
    ResultTables tables;
    app::RunLog* log = nullptr; // none: no run log
    Progress* progress = nullptr; // none: no progress
    store::Table* mesure = nullptr; // MESURE.DBF, open; none: the columns stay in memory
    ContinuityWatch water; // the run with the largest water continuity error so far

    // One run of `material`: returns real_peak_ma_cc (mg/l); the run's full result stays in
    // lastResult(). EAbort before the run when `progress` has a cancel request.
    double SimulateFilter(
        const QString& label, Pollutant pollutant, double An, const MaterialValues& material);
    // The same with the material of `settings`.
    double SimulateFilter(const QString& label, Pollutant pollutant, double An)
    {
        return SimulateFilter(label, pollutant, An, settings.material);
    }

    const RunResult& lastResult() const { return last_; }
    const NitrogenColumns& nitrogenColumns() const { return columns_; }

private:
    const MesureSeries& series_;
    NitrogenColumns columns_; // the four working columns: "TKN" writes them, "NO3" reads them
    RunResult last_;
};

} // namespace nimbel::engine
