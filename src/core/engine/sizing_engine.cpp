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
#include <limits>
#include <memory>

namespace nimbel::engine {

namespace {

// Step 1 of each row: the bar moves when the whole-number percentage changes. The row where it
// changes next is worked out once per percent, not a division per row.
class RowProgress {
public:
    RowProgress(Progress& progress, std::size_t rows)
        : steps_(progress, 0) // the set-up put the bar at 0
        , rows_(static_cast<long long>(rows))
    {
    }
    void Advance()
    {
        if (handled_ == next_) {
            const int percent = ProgressPercent(handled_, rows_);
            steps_.Show(percent);
            // The first row count whose percentage is above this one.
            next_
                = percent >= 100 ? std::numeric_limits<long long>::max() : ((percent + 1) * rows_ + 99) / 100;
        }
        ++handled_;
    }

private:
    ProgressSteps steps_;
    long long rows_;
    long long handled_ = 0;
    long long next_ = 0; // the row count at which the percentage is worked out next
};

// Set-up step 1.
void StartProgress(Progress& progress, const EngineSettings& settings, int run_index)
{
    progress.SetRange(0, 100);
    progress.SetPosition(0);
    if (settings.mode == StudyMode::OwnDataset) {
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
    row.POL = PollutantCode(request.pollutant);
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

// A run in progress: its state and the head of its result.
struct ActiveRun {
    ActiveRun(const EngineSettings& settings, const MesureSeries& series)
        : s(settings, series,
            RunStatistics(
                WindowLength(settings.constants.tstep), settings.constants.tstep, settings.page.grace_period))
    {
    }
    RunState s;
    RunResult r;
};

// Set-up of the run `request`: its state, the values its run log prints, and the working
// columns it writes ("TKN") or reads ("NO3").
std::unique_ptr<ActiveRun> StartRun(
    const EngineSettings& settings, const MesureSeries& series, const RunRequest& request)
{
    const Pollutant pollutant = request.pollutant;
    auto run = std::make_unique<ActiveRun>(settings, series);
    RunState& s = run->s;
    SetUpRun(s, pollutant, request.An);

    RunResult& r = run->r;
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
        RequireSetting(columns->size() == series.size(), "the nitrogen columns of the series",
            QStringLiteral("as long as the series"));
    if (pollutant == Pollutant::TKN) {
        if (!columns) {
            r.nitrogen = series.nitrogen; // rows the run does not write keep what the table holds
            columns = &*r.nitrogen;
        }
        s.nitrogenOut = columns;
    } else if (pollutant == Pollutant::NO3) {
        s.nitrogenIn = columns ? columns : &series.nitrogen;
    }
    return run;
}

// The runs of `requests` set up in order, up to the first whose set-up fails (its error in
// `outcomes`).
std::vector<std::unique_ptr<ActiveRun>> StartRuns(const EngineSettings& settings, const MesureSeries& series,
    const std::vector<RunRequest>& requests, std::vector<RunOutcome>& outcomes)
{
    std::vector<std::unique_ptr<ActiveRun>> runs;
    for (std::size_t i = 0; i < requests.size(); ++i) {
        try {
            runs.push_back(StartRun(settings, series, requests[i]));
        } catch (...) {
            outcomes[i].error = std::current_exception();
            break;
        }
    }
    return runs;
}

// The steps of `runs` from `first` on, the first run making the water: returns how many runs,
// from the first, went through; the error of the one after them is in `outcomes`.
std::size_t StepTogether(
    std::vector<std::unique_ptr<ActiveRun>>& runs, std::size_t first, std::vector<RunOutcome>& outcomes)
{
    std::size_t live = runs.size();
    RunState& lead = runs[0]->s;
    const std::size_t n = lead.series.size();
    for (std::size_t row = first; row < n; ++row) {
        lead.row = row;
        StepReport step;
        try {
            step = TimeStep<StepContent::WaterAndPollutant>(lead);
        } catch (...) {
            outcomes[0].error = std::current_exception();
            return 0;
        }
        for (std::size_t k = 1; k < live; ++k) {
            RunState& s = runs[k]->s;
            s.row = row;
            try {
                FollowingStep(s, lead, step);
            } catch (...) {
                outcomes[k].error = std::current_exception();
                live = k;
            }
        }
    }
    return live;
}

} // namespace

SizingEngine::SizingEngine(EngineSettings settings, const MesureSeries& series)
    : settings_(std::move(settings))
    , series_(series)
{
}

RunResult SizingEngine::Run(const RunRequest& request, Progress& progress) const
{
    StartProgress(progress, settings_, request.run_index);
    const std::unique_ptr<ActiveRun> run = StartRun(settings_, series_, request);
    RunState& s = run->s;
    RowProgress rows(progress, series_.size());
    for (s.row = PassLeadingDryRows(s, rows); s.row < series_.size(); ++s.row) {
        rows.Advance();
        TimeStep<StepContent::WaterAndPollutant>(s);
    }
    FinishResult(s, request, run->r);
    return std::move(run->r);
}

std::vector<RunOutcome> SizingEngine::RunOnOneWater(const std::vector<RunRequest>& requests) const
{
    for (const RunRequest& request : requests)
        RequireSetting(request.An == requests.front().An, "the net area of runs on one water",
            QStringLiteral("the same for them all"));
    std::vector<RunOutcome> outcomes(requests.size());
    std::vector<std::unique_ptr<ActiveRun>> runs = StartRuns(settings_, series_, requests, outcomes);
    if (runs.empty())
        return outcomes;
    // The leading dry rows end at the same row for every run: they depend on the inflow alone.
    NoProgress quiet;
    std::size_t first = 0;
    for (const std::unique_ptr<ActiveRun>& run : runs) {
        RowProgress rows(quiet, series_.size());
        first = PassLeadingDryRows(run->s, rows);
    }
    const std::size_t through = StepTogether(runs, first, outcomes);
    for (std::size_t k = 0; k < through; ++k) {
        try {
            FinishResult(runs[k]->s, requests[k], runs[k]->r);
        } catch (...) {
            outcomes[k].error = std::current_exception();
            break;
        }
        outcomes[k].result = std::move(runs[k]->r);
    }
    return outcomes;
}

} // namespace nimbel::engine
