#pragma once
// Steps 2 to 24 of a time step, for the current row, in one sequence. A sizing run carries its
// pollutant through the water; the micropollutant model takes the water alone and does its own
// chemistry on the volumes, so the pollutant stages that change no volume are left out for it.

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
    PondCase pond_case = PondCase::A_NoPond; // the case of step 13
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

// Values pass from one stage to a later one as named arguments and results, so that moving a
// stage cannot silently change what another one reads; the compartments carry the volumes of
// the step.
template <StepContent content> StepReport TimeStep(RunState& s)
{
    constexpr bool pollutant = content == StepContent::WaterAndPollutant;
    const bool cs = s.k.network == NetworkKind::CS;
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
        PoreWater(f1, s); // 12 (P1)
        CountShortcut(s);
    }
    report.pond_case = PondsAndBasin(s); // 13 (with P2)
    BasinOverflow(s); // 14
    EvapotranspirationNext(f1, s, s.V_in, plants); // 15
    DrainageLayerWater(f1); // 16
    if constexpr (pollutant) {
        WettedArea(f1, s); // 17
        PlantUptake(f1, s); // 18 (P4, P3)
        MassesToDrainageLayer(f1, s);
    }
    if (cs) { // 19
        EvapotranspirationNext(f2, s, s.V_cc_in, plants);
        DrainageLayerWater(f2);
        if constexpr (pollutant) {
            WettedArea(f2, s);
            PlantUptake(f2, s);
            MassesToDrainageLayer(f2, s);
        }
    }
    if constexpr (pollutant) {
        RememberCheckedDays(s);
        DrainageZones(f1, C_Dout_f1); // 20 (P5)
        if (cs)
            DrainageZones(f2, C_Dout_f2);
        NitrificationStep(s); // 21 (P6)
        const StepOutflow out = OutflowOfStep(s, C_Dout_f1, C_Dout_f2); // 22 (P7)
        RequireStepHeld(s, out);
        s.peak_C_out = std::max(out.C_out, s.peak_C_out);
        s.stats.AddStep(out.V_out, out.V_out * out.C_out);
    }
    CountOutflow(s); // 23
    if constexpr (pollutant)
        s.stats.AddInflow(s.series.INFLOW[s.row]);
    TallyWater(s);
    CommitCompartment(f1, s.k.nitrogen); // 24
    if (cs)
        CommitCompartment(f2, s.k.nitrogen);
    s.V_basin = s.V_basin_n;
    s.C_basin = s.C_basin_n;
    return report;
}

} // namespace nimbel::engine
