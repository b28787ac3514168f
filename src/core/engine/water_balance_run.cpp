/*
 * Advances the water of both compartments one row at a time and reports each step as volumes
 * before and after. Step copies the old volumes, lets the water-only time step change s_, then
 * copies the new ones and checks them. Because s_ carries over between calls, each step starts
 * from the state the previous one left, so the order of rows matters.
 */
#include "core/engine/water_balance_run.h"

#include "core/engine/divergence.h"
#include "core/engine/run_setup.h"
#include "core/engine/time_step.h"

namespace nimbel::engine {

namespace {

CompartmentWater Before(const Compartment& f)
{
    CompartmentWater w;
    w.A = f.A;
    w.V_P = f.V_P;
    w.V_D = f.V_D;
    w.V_D_max = f.V_D_max;
    w.V_pond = f.V_pond;
    w.V_ET = f.V_ET; // decided last step, taken in this one
    return w;
}

void After(const Compartment& f, CompartmentWater& w)
{
    w.V_out = f.V_out;
    w.V_P_new = f.V_P;
    w.V_D_new = f.V_D;
    w.V_pond_new = f.V_pond;
}

// The volumes the caller keeps for every step: a step whose balances diverged stops here.
void RequireWaterHeld(const RunState& s, const WaterStep& w)
{
    const Language langue = s.settings.Langue;
    // The second compartment is checked in a CS network only.
    const int compartments = s.k.network == NetworkKind::CS ? 2 : 1;
    for (int n = 1; n <= compartments; ++n) {
        const CompartmentWater& f = n == 1 ? w.f1 : w.f2;
        RequireHeld(f.V_P_new, s.series, s.row, HeldQuantity::PoreWater, n, langue);
        RequireHeld(f.V_D_new, s.series, s.row, HeldQuantity::DrainageWater, n, langue);
        RequireHeld(f.V_pond_new, s.series, s.row, HeldQuantity::PondWater, n, langue);
    }
    RequireHeld(w.V_basin_new, s.series, s.row, HeldQuantity::BasinWater, 0, langue);
}

} // namespace

// settings_ is declared ahead of s_ and so is filled first; the later initialisers read it because
// the parameter has been moved from.
WaterBalanceRun::WaterBalanceRun(EngineSettings settings, const MesureSeries& series, double An)
    : settings_(std::move(settings))
    , s_(settings_, series,
          RunStatistics(WindowLength(settings_.constants.tstep), settings_.constants.tstep,
              settings_.page.grace_period))
{
    // Any pollutant outside nitrogen gives the same water; its kinetics are never used.
    SetUpRun(s_, Pollutant::COD, An);
}

WaterStep WaterBalanceRun::Step(std::size_t row)
{
    WaterStep w;
    // Must precede TimeStep, since the commit overwrites V_P, V_D, V_pond and V_ET in place.
    w.f1 = Before(s_.f1);
    w.f2 = Before(s_.f2);
    s_.row = row;
    // s_.V_over is a running total, so the step's share is a difference: 12 m3 before and 15 m3
    // after give 3.
    const double V_over = s_.V_over;
    const StepReport report = TimeStep<StepContent::WaterOnly>(s_);
    w.V_over = s_.V_over - V_over;
    After(s_.f1, w.f1);
    After(s_.f2, w.f2);
    w.V_in = s_.V_in;
    w.V_cc_in = s_.V_cc_in;
    w.V_basin_new = s_.V_basin;
    w.new_event = report.new_event;
    w.pond_case = report.ponds.pond_case;
    RequireWaterHeld(s_, w);
    return w;
}

} // namespace nimbel::engine
