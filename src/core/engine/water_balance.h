#pragma once
// The water balance of a time step: inflow, season, wet or dry step, pond merge, plant stress,
// heads and orifice outflow, infiltration, evapotranspiration, drainage layer and its wetted
// area, basin overflow, counters and the commit of the new state. The ponds, the cross
// connection and the basin (step 13) are in pond_cases.h.

#include "core/engine/run_state.h"

namespace nimbel::engine {

// Step 2: inflow and concentration of the row for the run's pollutant.
void ReadRowInflow(RunState& s);
// Step 3: the season's factor and water temperature when the season changes.
void UpdateSeason(RunState& s);
// Step 4: a wet step ends a dry spell (opening a new event after a long one); a dry step adds
// to it.
void WetOrDry(RunState& s);
// Step 5: the f1 pond joins the inflow when both fit in the free pore and drainage space.
void MergePond(RunState& s);
// Steps 6 and 7: plant stress from the event's dry days, the month's evapotranspiration.
void PlantStressAndEvapotranspiration(RunState& s);
// Steps 8 and 9: head over the orifices, orifice capacity and outflow of a compartment.
void HeadAndOutflow(Compartment& f, const RunState& s);
// Step 10: infiltration into f1 from its pond, or else from the inflow.
void InfiltrationF1(RunState& s);
// Step 11 (and the start of step P2): the new pore water.
void NewPoreWater(Compartment& f);
// Step 12: the shortcut count of "TKN" and "NO3" runs (f1 only).
void CountShortcut(RunState& s);
// Step 14: the basin keeps at most V_basin_max; the rest overflows.
void BasinOverflow(RunState& s);
// Step 15: evapotranspiration for the next step; `V_in_test` is the inflow of the compartment
// (V_in for f1, V_cc_in for f2).
void EvapotranspirationNext(Compartment& f, const RunState& s, double V_in_test);
// Step 16: drainage-layer water and the transfer for the next step.
void DrainageLayerWater(Compartment& f);
// Step 17: wetted area of the drainage layer.
void WettedArea(Compartment& f, const RunState& s);
// Step 23: outflow counters (the inflow totals follow in the statistics).
void CountOutflow(RunState& s);
// Step 24: the new state of a compartment becomes its state.
void CommitCompartment(Compartment& f, bool nitrogen);

} // namespace nimbel::engine
