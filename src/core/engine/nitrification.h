#pragma once
// Step P6: nitrification of the sorbed and drained TKN in a "TKN" run, which records the masses
// it turned into nitrate in the row's working columns; the matching nitrate gain in an "NO3"
// run, which reads them back.

#include "core/engine/run_state.h"

namespace nimbel::engine {

void NitrificationStep(RunState& s);

} // namespace nimbel::engine
