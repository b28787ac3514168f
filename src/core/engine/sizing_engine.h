#pragma once
// The sizing engine: one run simulates the filter over the series, time step by time step, for
// one pollutant, one material and one net area. The object holds only its settings and a
// read-only series; every run makes its own state, so one engine can serve several threads.

#include "core/engine/engine_settings.h"
#include "core/engine/mesure_series.h"
#include "core/engine/run_result.h"

#include <QString>
#include <exception>
#include <optional>
#include <vector>

namespace nimbel {
class Progress;
}

namespace nimbel::engine {

struct RunRequest {
    QString label; // printed in the run log
    Pollutant pollutant = Pollutant::TKN;
    double An = 0; // m2, net filter area
    int run_index = 1; // number of the run in the study (progress text, run log)
    // The four working columns as MESURE.DBF holds them: a "TKN" run writes into them (its
    // leading dry rows and every simulated row), an "NO3" run reads what the last "TKN" run
    // left. Null: a "TKN" run writes into a copy of the series' columns, returned in the
    // result, and an "NO3" run reads the series' columns.
    NitrogenColumns* nitrogen = nullptr;
};

// What became of one run made with others on one water: its result, or the error that stopped it.
// Neither when a run before it stopped: one by one, it would not have been made.
struct RunOutcome {
    std::optional<RunResult> result;
    std::exception_ptr error;
};

class SizingEngine {
public:
    // `series` must outlive the engine.
    SizingEngine(EngineSettings settings, const MesureSeries& series);

    const EngineSettings& settings() const { return settings_; }
    const MesureSeries& series() const { return series_; }

    // One run. Progress goes to `progress` (range 0..100, and in an own-dataset study the
    // information text). Throws EZeroDivide or EInvalidOperation naming the quantity when the
    // settings lead the model outside its range.
    RunResult Run(const RunRequest& request, Progress& progress) const;

    // The runs of several pollutants on one filter (one net area), in one pass over the series:
    // the first run makes the water of each step and the others take it (FollowingStep), so the
    // water balance is worked out once for them all. Each run gives what Run gives it when the
    // runs are made one by one in this order: a run that would throw leaves its error in its
    // outcome and the runs after it are not made. A "NO3" run reads the working columns as the
    // runs before it left them, row by row, so it comes after the "TKN" run it reads. Shows no
    // progress. EInvalidOperation when the requests differ in their net area.
    std::vector<RunOutcome> RunOnOneWater(const std::vector<RunRequest>& requests) const;

private:
    EngineSettings settings_;
    const MesureSeries& series_;
};

} // namespace nimbel::engine
