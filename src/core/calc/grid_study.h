#pragma once
// The own-dataset study: every material, every area of the grid and every pollutant, one engine
// run each. Cells (a material and an area) run side by side on several threads; the runs of a
// cell share one water balance, worked out once in a pass over the series with all their
// pollutants, and its "NO3" run reads what its "TKN" run wrote in its own copy of the working
// columns. Results, run log lines and table rows are then published in the order of a one-thread
// study, so that every table and the run log come out byte-identical whatever the number of
// threads, and as they come out of runs made one by one.

#include "core/engine/mesure_series.h"
#include "core/engine/run_publish.h"

#include <vector>

namespace nimbel {
class Progress;
}
namespace nimbel::app {
class RunLog;
}

namespace nimbel::calc {

struct GridStudy {
    const engine::MesureSeries* series = nullptr;
    engine::EngineSettings settings; // the material is replaced cell by cell
    std::vector<engine::MaterialValues> materials; // in "PK" order (by CODE)
    std::vector<int> areas; // m2, AreaList
    int threads = 1; // 1: everything on the caller's thread
    int first_run_index = 1;
};

// Runs the study, publishing each run (peaks, event inflow table, run log, result rows) in the
// one-thread order, and reporting runs done as "CALCULATION IN PROGRESS i/n". Returns the
// working columns the last "TKN" run of that order left, which MESURE.DBF is to hold afterwards.
// Progress and publishing happen on the caller's thread. An engine error stops the study and is
// raised once the runs before it are published. `water`, when given, watches every published
// run's water continuity. A cancel request on `progress` stops the study before its next run:
// the result tables are emptied, `peaks` restored and EAbort raised.
engine::NitrogenColumns RunGridStudy(const GridStudy& study, engine::PeakFields& peaks,
    const engine::ResultTables& tables, app::RunLog& log, Progress& progress,
    engine::ContinuityWatch* water = nullptr);

} // namespace nimbel::calc
