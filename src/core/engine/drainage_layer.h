#pragma once
// The drainage layer under the filter material: plant uptake with the evapotranspiration (P4),
// the masses the pore water hands it (P3), its two zones, wetted by the flow or not (P5), and
// the water that leaves it through the orifices (P7).

#include "core/engine/run_state.h"

namespace nimbel::engine {

// Step P4: uptake from the wetted zone and from the rest with the step's evapotranspiration.
void PlantUptake(Compartment& f, const RunState& s);

// Step P3: masses handed to the drainage layer (M_PD) and through it to the orifices (M_ori):
// at the pore concentration for nitrogen, on the performance curve for COD and TSS.
// `lastOfStep` marks the last compartment checked in the step, after which the outflow-free
// days of the check are remembered (f1 in "SS", f2 in "CS").
void MassesToDrainageLayer(Compartment& f, RunState& s, bool lastOfStep);

// Step P5: masses of the wetted zone and of the rest as the wetted area moves.
void DrainageZones(Compartment& f);

// Step P7: outflow of the step (m3) and its concentration (mg/l), at the drainage-layer
// concentrations of the start of the step.
struct StepOutflow {
    double V_out = 0;
    double C_out = 0;
};
StepOutflow OutflowOfStep(const RunState& s);

} // namespace nimbel::engine
