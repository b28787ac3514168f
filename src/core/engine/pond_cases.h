#pragma once
// Step 13 of a time step: the ponds above the compartments, the cross connection that passes
// f1's pond to f2 ("CS"), and the basin above the wall, in four cases:
//   A  no pond on f1 (or it joined the inflow): what does not infiltrate ponds on f1;
//   B  the f1 pond stays under the cross connection;
//   C  the water fits in the retention, or f2 can still take it;
//   D  the retention is full and f2 stands at the cross connection: the excess goes to the basin.
// A separate-sewer filter runs the same rules with every f2 quantity and the cross connection 0.
// Each case sets f2's infiltration and runs the f2 pore-water step (P2) in "CS".

#include "core/engine/run_state.h"

namespace nimbel::engine {

void PondsAndBasin(RunState& s);

} // namespace nimbel::engine
