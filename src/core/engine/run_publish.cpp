/*
 * Carries a finished run's outcome into objects that outlive it. PublishRun raises the peak field
 * first, because the log prints the raised value, and then goes on to the event inflows, the log
 * and the result rows. ContinuityWatch is fed by a separate call and shares no state with
 * PublishRun.
 */
#include "core/engine/run_publish.h"

#include "core/app/run_log.h"
#include "core/engine/run_log_lines.h"
#include "core/store/table.h"

#include <algorithm>
#include <cmath>

namespace nimbel::engine {

// Returns a reference, so PublishRun reads and raises the field in place. TKN leaves the switch
// and takes the final return.
double& PeakFields::Of(Pollutant pollutant)
{
    switch (pollutant) {
    case Pollutant::COD:
        return COD_peak_cc;
    case Pollutant::TSS:
        return TSS_peak_cc;
    case Pollutant::NO3:
        return NO3_peak_cc;
    case Pollutant::TKN:
        break;
    }
    return NH4_N_peak_cc;
}

void ContinuityWatch::Add(const RunResult& r)
{
    // Index 0 means no run yet, so the first run is taken even with an error of 0; runs therefore
    // need numbers other than 0. Errors of 0.2, -0.5 and 0.5 leave -0.5, as an equal size does not
    // replace it.
    if (run_index == 0 || std::abs(r.continuity_error_percent) > std::abs(continuity_error_percent)) {
        continuity_error_percent = r.continuity_error_percent;
        run_index = r.run_index;
    }
}

namespace {

void AppendEventInflows(store::Table& evInf, const RunResult& r)
{
    // The test is on the table, not on the run number: if a run has no event inflows, the next one
    // may still fill it.
    if (!evInf.IsEmpty())
        return; // the first run of the study filled it
    for (const double inflow : r.eventInflows) {
        evInf.Append();
        evInf.SetFloat("INFLOW", inflow);
        evInf.Post();
    }
}

// Each table is skipped on its own when null. RESULTAT gets one row per run, RESULTATB one per
// stored event row, possibly none.
void AppendResultRows(const ResultTables& tables, const RunResult& r)
{
    if (tables.resultat) {
        store::Table& t = *tables.resultat;
        const ResultatRow& row = r.resultat;
        t.Append();
        t.SetInteger("MAT", row.MAT);
        t.SetString("POL", row.POL);
        t.SetFloat("SUR", row.SUR);
        t.SetFloat("CONC", row.CONC);
        t.SetFloat("FLUX", row.FLUX);
        t.SetFloat("LOAD", row.LOAD);
        t.SetFloat("PSC", row.PSC);
        t.Post();
    }
    if (tables.resultatb) {
        store::Table& t = *tables.resultatb;
        for (const ResultatbRow& row : r.resultatb) {
            t.Append();
            t.SetInteger("MAT", row.MAT);
            t.SetString("POL", row.POL);
            t.SetFloat("SUR", row.SUR);
            t.SetFloat("CONC", row.CONC);
            t.SetFloat("FLUX", row.FLUX);
            t.Post();
        }
    }
}

} // namespace

void PublishRun(const RunResult& r, const EngineSettings& settings, PeakFields& peaks,
    const ResultTables& tables, app::RunLog& log)
{
    double& peak = peaks.Of(r.pollutant);
    peak = std::max(r.peak_C_out, peak);
    if (tables.evInf)
        AppendEventInflows(*tables.evInf, r);
    // Both conditions are checked first, so the lines are not built when nobody would receive
    // them.
    if (settings.Debug && log.IsEnabled()) {
        for (const QString& line : RunLogLines(r, settings, peak))
            log.Line(line);
    }
    if (settings.mode == StudyMode::OwnDataset)
        AppendResultRows(tables, r);
}

} // namespace nimbel::engine
