#pragma once
// The end of a run that reaches beyond it: the pollutant's peak field of the parameter page,
// the event inflow table (filled by the first run of a study), the run log and the result rows
// of an own-dataset study, in that order.

#include "core/engine/engine_settings.h"
#include "core/engine/run_result.h"

namespace nimbel::app {
class RunLog;
}
namespace nimbel::store {
class Table;
}

namespace nimbel::engine {

// Highest step outflow concentration met by any run of each pollutant since the parameter page
// was made (mg/l); they live as long as the page, across the runs of a study or a search.
struct PeakFields {
    double COD_peak_cc = 0;
    double NH4_N_peak_cc = 0; // "TKN" runs
    double TSS_peak_cc = 0;
    double NO3_peak_cc = 0;

    double& Of(Pollutant pollutant);
};

// The run of a study whose water continuity error is the largest in size (the first of equal
// ones, in the order the runs are published).
struct ContinuityWatch {
    double continuity_error_percent = 0; // %, that run's figure with its sign
    int run_index = 0; // that run's number; 0 before any run

    void Add(const RunResult& result);
};

// The page's tables a run appends to; a null table is skipped.
struct ResultTables {
    store::Table* evInf = nullptr; // Tbl_EvInf
    store::Table* resultat = nullptr; // Tbl_Resultat
    store::Table* resultatb = nullptr; // Tbl_Resultatb
};

// Raises the peak field with the run's, fills an empty event inflow table, writes the run log
// lines when Debug is on and, in an own-dataset study ("OD"), appends the RESULTAT row and the
// RESULTATB rows. A failed write raises and stops there.
void PublishRun(const RunResult& result, const EngineSettings& settings, PeakFields& peaks,
    const ResultTables& tables, app::RunLog& log);

} // namespace nimbel::engine
