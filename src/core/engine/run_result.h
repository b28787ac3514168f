#pragma once
// What one run gives back: its end values, the statistics and set-up values its run log
// prints, the rows for the result tables (values as those tables store them) and, for a "TKN"
// run, the working columns it wrote.

#include "core/engine/compartment.h"
#include "core/engine/engine_settings.h"
#include "core/engine/mesure_series.h"
#include "core/engine/run_state.h"
#include "core/engine/run_statistics.h"
#include "core/engine/water_budget.h"

#include <QString>
#include <optional>
#include <vector>

namespace nimbel::engine {

// One RESULTAT row.
struct ResultatRow {
    int MAT = 0; // material code
    QString POL; // pollutant code
    double SUR = 0; // m2, whole net area
    double CONC = 0; // mg/l, real_peak_ma_cc
    double FLUX = 0; // g/h, real_peak_ma_flux
    double LOAD = 0; // m3 of water per m2 of filter
    double PSC = 0; // %, share of shortcutting steps among those with outflow
};

// One RESULTATB row: an event within the design volume.
struct ResultatbRow {
    int MAT = 0;
    QString POL;
    double SUR = 0; // m2
    double CONC = 0; // mg/l, event_peak_ma_cc
    double FLUX = 0; // g/h, event_peak_ma_flux
};

struct RunResult {
    // ----- the call
    QString label;
    Pollutant pollutant = Pollutant::TKN;
    double An = 0; // m2
    int run_index = 0;

    // ----- end values
    double real_peak_ma_cc = 0; // mg/l, returned to the caller
    double real_peak_ma_flux = 0; // g/h
    double peak_C_out = 0; // mg/l, highest step outflow concentration of the run
    double Abs_peak_ma_cc = 0; // mg/l
    double F_in_tot = 0; // m3
    double V_over = 0; // m3
    long long NbTsShortcutting = 0;
    long long NbTsOutflow = 0;
    std::vector<EventStatistics> events;
    WaterBudget water; // m3, inflow, outflows and stored water of the run
    double continuity_error_percent = 0; // %, water.ErrorPercent()

    // ----- set-up values printed in the run log
    Compartment f1; // geometry and initial state of f1
    Compartment f2;
    Kinetics kin;
    double V_Cross_Connection = 0; // m3
    double V_basin_max = 0; // m3
    double background_d = 0; // mg/l

    // ----- outputs for the tables, as they store them
    ResultatRow resultat; // own-dataset study only
    std::vector<ResultatbRow> resultatb; // own-dataset study only
    std::vector<double> eventInflows; // m3, for the event inflow table when it is empty

    // ----- "TKN" run given no columns to write into: the working columns after the run
    std::optional<NitrogenColumns> nitrogen;

    // 100 x NbTsShortcutting / NbTsOutflow, 0 without outflow.
    double ShortcutPercent() const
    {
        return NbTsOutflow != 0
            ? 100.0 * static_cast<double>(NbTsShortcutting) / static_cast<double>(NbTsOutflow)
            : 0;
    }
};

} // namespace nimbel::engine
