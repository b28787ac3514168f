#pragma once
// One time step of a micropollutant in the filter: the inflow's particles, retained or passing;
// the exchanges of the wet cases; each compartment mixed as one well-mixed store of the water it
// holds; the water that leaves it at the concentration the step leaves. Whatever the water
// balance does, every gram is accounted for: in = out + change held + biodegraded.

#include "core/engine/water_balance_run.h"
#include "core/micro/mip_exchange.h"

namespace nimbel::micro {

// What comes in with a record.
struct MipInflow {
    double V_rec = 0; // m3, the record's own INFLOW (a merged pond is already held by the filter)
    double C_in = 0; // ug/L, total inlet concentration
    double C_first = 0; // ug/L, total inlet concentration of the first record
    double A_contact = 0; // contact area of the record's inflow
};

// The water a compartment holds as one store (m3): compartment 1 its pores, drainage layer and
// pond with the basin, where the inflow arrives; compartment 2 its pores, drainage layer and pond.
struct MipHeldWater {
    double f1 = 0;
    double f2 = 0;
};
MipHeldWater HeldWaterBefore(const engine::WaterStep& w, double V_basin_before);
MipHeldWater HeldWaterAfter(const engine::WaterStep& w);

// The masses of the step (mg).
struct MipStepMasses {
    double in = 0; // the record's inflow at its total concentration
    double out = 0; // through the orifices and over the basin, with the particles that pass
    double retained = 0; // particles kept by the filter: held, never degraded, not in MSTOCK
    double biodegraded = 0;
};

// The wet step's thresholds and the engine settings the exchange needs.
struct MipStepRules {
    MipStepSettings exchange;
    double WetInflowThreshold = 0; // m3 per step
};

// Advances both compartments (`m[0]` f1, `m[1]` f2, the state at the start of the step, left
// with the state after it) over the water step `w`; `V_basin_before` is the basin's volume at
// the start of the step (m3). A separate-sewer filter leaves `m[1]` as it is.
MipStepMasses MipStep(const MipCoefficients& c, const MipStepRules& rules, const engine::WaterStep& w,
    double V_basin_before, const MipInflow& in, bool combined, MipCompartment (&m)[2]);

} // namespace nimbel::micro
