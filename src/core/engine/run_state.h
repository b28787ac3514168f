#pragma once
// All state of one run, created by the engine for that run alone and passed to every stage of
// the time step: nothing of a run lives anywhere else, so runs can go side by side.

#include "core/engine/compartment.h"
#include "core/engine/engine_settings.h"
#include "core/engine/mesure_series.h"
#include "core/engine/run_statistics.h"
#include "core/engine/water_budget.h"

#include <cstddef>

namespace nimbel::engine {

// Isotherm and kinetics of the material for the run's pollutant.
struct Kinetics {
    double K1 = 0; // -, bulk sorption factor
    double K2 = 0; // -, shortcut-zone sorption factor
    double A1 = 0; // l/kg, isotherm slope below C1
    double A2 = 0; // l/kg, isotherm slope above C1
    double C1 = 0; // mg/l, break concentration
    double di = 0; // -, nitrification rate of one step
};

// Values fixed for the whole run by its set-up.
struct RunConstants {
    Pollutant pollutant = Pollutant::TKN;
    NetworkKind network = NetworkKind::SS;
    bool nitrogen = false; // "TKN" or "NO3": sorption, shortcut zones
    double An = 0; // m2, net filter area
    Kinetics kin;
    double background_d = 0; // mg/l
    double V_Cross_Connection = 0; // m3
    double V_basin_max = 0; // m3
    double F_Limit = 0; // m per step
    double basin_divisor = 0; // m2 x m, divisor of the basin term of the heads
    double tstep_K = 0; // m, tstep x K
    double Q_factor = 0; // s, Cd x 3600 x tstep of the orifice law
    double twoG = 0; // m/s2, 2 x g
    std::size_t window = 0; // steps of the moving averages
};

struct RunState {
    RunState(const EngineSettings& s, const MesureSeries& series, RunStatistics stats)
        : settings(s)
        , c(s.constants)
        , page(s.page)
        , series(series)
        , stats(std::move(stats))
    {
    }

    const EngineSettings& settings;
    const app::EngineConstants& c;
    const PageConstants& page;
    const MesureSeries& series;
    RunConstants k;
    Compartment f1;
    Compartment f2;

    // ----- shared state
    double V_basin = 0; // m3, water in the basin above the wall
    double C_basin = 0; // mg/l
    double V_over = 0; // m3, cumulative basin overflow
    double dry_spell = 0; // days of the current dry spell
    double days_no_outflow = 0; // days without outflow
    double dry_days_event = 0; // days: dry time at the start of the event
    int season = -1; // 0 "CHAUD", 1 "INTER", 2 "FROID"; -1 before the first step
    double season_factor = 1.0; // -
    double T_season = 0; // degC
    double decay = 1.0; // -, nitrification factor f of the season
    double days_at_last_check = -1; // days_no_outflow at the last coefficient check
    long long NbTsShortcutting = 0;
    long long NbTsOutflow = 0;
    double peak_C_out = 0; // mg/l, highest step outflow concentration of the run

    // ----- values of the current step
    std::size_t row = 0; // index of the row in the series
    double V_in = 0; // m3, inflow (with the merged pond)
    double C_in = 0; // mg/l
    double V_cc_in = 0; // m3, passed through the cross connection
    double C_cc_in = 0; // mg/l
    double ET_m = 0; // m/day, evapotranspiration of the month of ET_month
    int ET_month = 0; // month of ET_m, 0 before the first step
    double V_basin_n = 0; // m3
    double C_basin_n = 0; // mg/l

    RunStatistics stats;
    WaterBudget water; // flows of the run; the stored water is taken at its start and end
    NitrogenColumns* nitrogenOut = nullptr; // "TKN": the columns the run writes
    const NitrogenColumns* nitrogenIn = nullptr; // "NO3": the columns the run reads

    long long RowNumber() const { return static_cast<long long>(row) + 1; }
};

} // namespace nimbel::engine
