#include "core/engine/sizing_engine.h"

#include "core/app/rounding.h"
#include "core/engine/engine_errors.h"
#include "core/engine/field_rounding.h"
#include "core/engine/run_setup.h"
#include "core/engine/time_step.h"
#include "core/engine/water_balance.h"
#include "core/progress.h"

#include <algorithm>
#include <cmath>

namespace nimbel::engine {

namespace {

// Step 1 of each row: the bar moves when the whole-number percentage changes.
class RowProgress {
public:
    RowProgress(Progress& progress, std::size_t rows)
        : steps_(progress, 0) // the set-up put the bar at 0
        , rows_(static_cast<long long>(rows))
    {
    }
    void Advance() { steps_.ShowDone(handled_++, rows_); }

private:
    ProgressSteps steps_;
    long long rows_;
    long long handled_ = 0;
};

// Set-up step 1.
void StartProgress(Progress& progress, const EngineSettings& settings, int run_index)
{
    progress.SetRange(0, 100);
    progress.SetPosition(0);
    if (settings.mode == QLatin1String("OD")) {
        const QString head = settings.Langue == Language::English ? QStringLiteral("CALCULATION IN PROGRESS ")
                                                                  : QStringLiteral("CALCUL EN COURS ");
        progress.SetInfo(
            head + QString::number(run_index) + QLatin1Char('/') + QString::number(settings.page.run_total));
    }
}

// The leading dry rows: not simulated; a "TKN" run clears their working columns (and those of
// the first simulated row). Returns the index of the first simulated row.
std::size_t PassLeadingDryRows(RunState& s, RowProgress& progress)
{
    const std::size_t n = s.series.size();
    std::size_t row = 0;
    for (; row < n; ++row) {
        if (s.nitrogenOut) {
            NitrogenColumns& out = *s.nitrogenOut;
            out.TKNNO3F1[row] = out.TKNNO3F2[row] = out.VDREMTOTF1[row] = out.VDREMTOTF2[row] = 0.0;
        }
        if (s.series.INFLOW[row] > s.c.WetInflowThreshold)
            break;
        progress.Advance();
    }
    return row;
}

// End of the run: characteristic values and the rows for the result tables, as stored.
void FinishResult(const RunState& s, const RunRequest& request, RunResult& r)
{
    r.peak_C_out = s.peak_C_out;
    r.Abs_peak_ma_cc = s.stats.Abs_peak_ma_cc();
    r.F_in_tot = s.stats.F_in_tot();
    r.V_over = s.V_over;
    r.NbTsShortcutting = s.NbTsShortcutting;
    r.NbTsOutflow = s.NbTsOutflow;
    r.events = s.stats.events();
    for (const EventStatistics& e : r.events) {
        RequireFinite(e.event_peak_ma_cc, "event_peak_ma_cc");
        RequireFinite(e.event_peak_ma_flux, "event_peak_ma_flux");
    }
    RequireFinite(r.Abs_peak_ma_cc, "Abs_peak_ma_cc");
    RequireFinite(r.V_over, "V_over");
    r.water = ClosedWaterBudget(s);
    r.continuity_error_percent = r.water.ErrorPercent();
    const EndValues end = RealPeaks(r.events, s.settings.V_design);
    r.real_peak_ma_cc = end.real_peak_ma_cc;
    r.real_peak_ma_flux = end.real_peak_ma_flux;

    for (const EventStatistics& e : r.events)
        r.eventInflows.push_back(AsStoredN206(e.event_in_tot, "INFLOW of the event inflow table"));
    ResultatRow& row = r.resultat;
    row.MAT = s.settings.material.CODE;
    row.POL = request.pollutant;
    row.SUR = AsStored(std::trunc(request.An), 8, 0, "SUR");
    row.CONC = AsStoredN206(r.real_peak_ma_cc, "CONC");
    row.FLUX = AsStoredN206(r.real_peak_ma_flux, "FLUX");
    row.LOAD = AsStoredN206(app::RoundTo(r.F_in_tot / request.An, 2), "LOAD");
    row.PSC = AsStoredN206(r.ShortcutPercent(), "PSC");
    for (const EventStatistics& e : r.events) {
        if (e.event_in_tot > s.settings.V_design)
            continue;
        r.resultatb.push_back({ row.MAT, row.POL, row.SUR, AsStoredN206(e.event_peak_ma_cc, "CONC"),
            AsStoredN206(e.event_peak_ma_flux, "FLUX") });
    }
}

} // namespace

SizingEngine::SizingEngine(EngineSettings settings, const MesureSeries& series)
    : settings_(std::move(settings))
    , series_(series)
{
}

RunResult SizingEngine::Run(const RunRequest& request, Progress& progress) const
{
    const Pollutant pollutant = PollutantFromCode(request.pollutant);
    StartProgress(progress, settings_, request.run_index);
    RunState s(settings_, series_,
        RunStatistics(WindowLength(settings_.tdm.tstep), settings_.tdm.tstep, settings_.page.grace_period));
    SetUpRun(s, pollutant, request.An);

    RunResult r;
    r.label = request.label;
    r.pollutant = pollutant;
    r.An = request.An;
    r.run_index = request.run_index;
    r.f1 = s.f1;
    r.f2 = s.f2;
    r.kin = s.k.kin;
    r.V_Cross_Connection = s.k.V_Cross_Connection;
    r.V_basin_max = s.k.V_basin_max;
    r.background_d = s.k.background_d;

    NitrogenColumns* columns = request.nitrogen;
    if (columns)
        RequireSetting(columns->size() == series_.size(), "the nitrogen columns of the series",
            QStringLiteral("as long as the series"));
    if (pollutant == Pollutant::TKN) {
        if (!columns) {
            r.nitrogen = series_.nitrogen; // rows the run does not write keep what the table holds
            columns = &*r.nitrogen;
        }
        s.nitrogenOut = columns;
    } else if (pollutant == Pollutant::NO3) {
        s.nitrogenIn = columns ? columns : &series_.nitrogen;
    }

    RowProgress rows(progress, series_.size());
    for (s.row = PassLeadingDryRows(s, rows); s.row < series_.size(); ++s.row) {
        rows.Advance();
        TimeStep<StepContent::WaterAndPollutant>(s);
    }
    FinishResult(s, request, r);
    return r;
}

} // namespace nimbel::engine
