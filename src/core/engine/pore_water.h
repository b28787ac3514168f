#pragma once
// Pore water of the filter material: mixing of the step's infiltration, and for nitrogen
// ("TKN", "NO3") sorption on the material with its two-slope isotherm, in the bulk or, when
// the step is shortcutting, in the small zone the shortcut flow wets.

#include "core/engine/run_state.h"

namespace nimbel::engine {

// Step P1 for compartment `f` (f1 from the water balance, f2 through SecondFilterStep): sets
// its shortcut state, new pore concentration and, for nitrogen, its new sorbed and shortcut
// masses; a shortcut step also replaces C_inf by the zone's release.
void PoreWater(Compartment& f, const RunState& s);

// Step P2: new pore water of f2, then P1 for f2 ("CS" only).
void SecondFilterStep(RunState& s);

} // namespace nimbel::engine
