#pragma once
// Steps 2 to 24 of a time step, for the current row, in one sequence. A sizing run carries its
// pollutant through the water; the micropollutant model takes the water alone and does its own
// chemistry on the volumes, so the pollutant stages that change no volume are left out for it.
// The runs of several pollutants on one filter share one water: the first makes the whole step,
// the others follow it (FollowingStep), taking its volumes and working out their own masses.

#include "core/engine/divergence.h"
#include "core/engine/drainage_layer.h"
#include "core/engine/engine_errors.h"
#include "core/engine/nitrification.h"
#include "core/engine/pond_cases.h"
#include "core/engine/pore_water.h"
#include "core/engine/run_state.h"
#include "core/engine/water_balance.h"

#include <algorithm>

namespace nimbel::engine {

enum class StepContent { WaterAndPollutant, WaterOnly };

// What a step did, for callers that follow the water step by step.
struct StepReport {
    bool new_event = false; // the step opened an event after a long dry spell
    PondWater ponds; // how step 13 took the water
};

// The values of a step that reach the statistics and the result rows: a step whose balances
// diverged stops the run here, said in words with its date and time. The drainage layers come
// first: their mass is where a long step's overshoot builds up before it reaches the outflow.
inline void RequireStepHeld(const RunState& s, const StepOutflow& out)
{
    const Language langue = s.settings.Langue;
    const auto compartment = [&](const Compartment& f, int n) {
        RequireHeld(f.M_Dw_n + f.M_Dr_n, s.series, s.row, HeldQuantity::DrainageMass, n, langue);
        RequireHeld(f.C_D_n, s.series, s.row, HeldQuantity::DrainageConcentration, n, langue);
    };
    compartment(s.f1, 1);
    compartment(s.f2, 2);
    RequireHeld(out.C_out, s.series, s.row, HeldQuantity::OutflowConcentration, 0, langue);
    RequireHeld(out.V_out * out.C_out / s.c.tstep, s.series, s.row, HeldQuantity::OutflowFlux, 0, langue);
}

namespace detail {

inline bool Combined(const RunState& s)
{
    return s.k.network == NetworkKind::CS;
}

// Steps 15 and 16 of f1, and of f2 (step 19): evapotranspiration and drainage-layer water for the
// next step.
inline void DrainageLayersWater(RunState& s, const PlantDemand& plants)
{
    EvapotranspirationNext(s.f1, s, s.V_in, plants);
    DrainageLayerWater(s.f1);
    if (Combined(s)) {
        EvapotranspirationNext(s.f2, s, s.V_cc_in, plants);
        DrainageLayerWater(s.f2);
    }
}

// Steps 17 and 18 (P4, P3) of both compartments, 20 to 22 (P5 to P7): the pollutant through
// the drainage layers to the outflow of the step, its statistics and the run's peak. `C_Dout_f1`
// and `C_Dout_f2` are the drainage layers' concentrations at the start of the step (mg/l).
inline void PollutantToOutflow(RunState& s, double C_Dout_f1, double C_Dout_f2)
{
    const bool cs = Combined(s);
    const auto intoDrainageLayer = [&s](Compartment& f) {
        WettedArea(f, s);
        PlantUptake(f, s);
        MassesToDrainageLayer(f, s);
    };
    intoDrainageLayer(s.f1);
    if (cs)
        intoDrainageLayer(s.f2);
    RememberCheckedDays(s);
    DrainageZones(s.f1, C_Dout_f1);
    if (cs)
        DrainageZones(s.f2, C_Dout_f2);
    NitrificationStep(s); // P6
    const StepOutflow out = OutflowOfStep(s, C_Dout_f1, C_Dout_f2);
    RequireStepHeld(s, out);
    s.peak_C_out = std::max(out.C_out, s.peak_C_out);
    s.stats.AddStep(out.V_out, out.V_out * out.C_out);
}

// Steps 23 and 24: counters, the run's water budget and the commit of the new state.
template <StepContent content> void EndOfStep(RunState& s)
{
    CountOutflow(s);
    if constexpr (content == StepContent::WaterAndPollutant)
        s.stats.AddInflow(s.series.INFLOW[s.row]);
    TallyWater(s);
    CommitCompartment(s.f1, s.k.nitrogen);
    if (Combined(s))
        CommitCompartment(s.f2, s.k.nitrogen);
    s.V_basin = s.V_basin_n;
    s.C_basin = s.C_basin_n;
}

// The volumes of compartment `f` in the step `lead` has just made on the same filter.
inline void TakeStepWater(Compartment& f, const Compartment& lead)
{
    f.h = lead.h;
    f.V_oricap = lead.V_oricap;
    f.V_out = lead.V_out;
    f.V_inf = lead.V_inf;
    f.V_Pn = lead.V_Pn;
    f.V_pond_n = lead.V_pond_n;
    f.ET_next = lead.ET_next;
    f.V_Dn = lead.V_Dn;
    f.PD_next = lead.PD_next;
}

} // namespace detail

// Values pass from one stage to a later one as named arguments and results, so that moving a
// stage cannot silently change what another one reads; the compartments carry the volumes of
// the step. No volume depends on a concentration: a stage's volumes may come before the
// concentrations of an earlier one.
template <StepContent content> StepReport TimeStep(RunState& s)
{
    constexpr bool pollutant = content == StepContent::WaterAndPollutant;
    const bool cs = detail::Combined(s);
    Compartment& f1 = s.f1;
    Compartment& f2 = s.f2;
    StepReport report;
    ReadRowInflow(s); // 2
    UpdateSeason(s); // 3
    report.new_event = WetOrDry(s); // 4
    MergePond(s); // 5
    const PlantDemand plants = PlantStressAndEvapotranspiration(s); // 6, 7
    const double C_Dout_f1 = HeadAndOutflow(f1, s); // 8
    const double C_Dout_f2 = cs ? HeadAndOutflow(f2, s) : 0.0; // 9
    InfiltrationF1(s); // 10
    NewPoreWater(f1); // 11
    if constexpr (pollutant) {
        InfiltrationConcentrationF1(s);
        PoreWater(f1, s); // 12 (P1)
        CountShortcut(s);
    }
    report.ponds = PondVolumes(s); // 13
    if constexpr (pollutant)
        PondConcentrations(s, report.ponds); // 13 (P2)
    BasinOverflow(s); // 14
    detail::DrainageLayersWater(s, plants); // 15, 16, 19
    if constexpr (pollutant)
        detail::PollutantToOutflow(s, C_Dout_f1, C_Dout_f2); // 17, 18, 20 to 22
    detail::EndOfStep<content>(s); // 23, 24
    return report;
}

// The same step for a run that takes its water from `lead`, a run of another pollutant on the
// same filter (settings, material, net area and series) that has just made this step and
// reported `step`. The run keeps its own counters and events, which follow the water alone and
// so stay the lead's; its volumes of the step are the lead's, its masses its own.
inline void FollowingStep(RunState& s, const RunState& lead, const StepReport& step)
{
    ReadRowInflow(s); // 2
    UpdateSeason(s); // 3
    WetOrDry(s); // 4
    MergePond(s); // 5
    // 6 to 11, 13, 15, 16; f2's values too on a separate-sewer filter, where they reach no table.
    detail::TakeStepWater(s.f1, lead.f1);
    detail::TakeStepWater(s.f2, lead.f2);
    const double C_Dout_f1 = s.f1.C_D;
    const double C_Dout_f2 = detail::Combined(s) ? s.f2.C_D : 0.0;
    InfiltrationConcentrationF1(s);
    PoreWater(s.f1, s); // 12 (P1)
    CountShortcut(s);
    s.V_cc_in = lead.V_cc_in;
    s.V_basin_n = step.ponds.V_basin_n;
    PondConcentrations(s, step.ponds); // 13 (P2)
    BasinOverflow(s); // 14
    detail::PollutantToOutflow(s, C_Dout_f1, C_Dout_f2); // 17, 18, 20 to 22
    detail::EndOfStep<StepContent::WaterAndPollutant>(s); // 23, 24
}

} // namespace nimbel::engine
