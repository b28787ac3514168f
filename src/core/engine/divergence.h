#pragma once
// A step whose balances no longer converge. The model's balances are explicit: when a step asks a
// compartment to pass more than it holds, a value can swing with a growing amplitude until no
// table holds it. The run then stops at that step and says, in the user's language, when it
// happened, which quantity left its range in words, and what to check, instead of naming a field.

#include "core/engine/mesure_series.h"
#include "core/language.h"

#include <cmath>
#include <cstddef>

namespace nimbel::engine {

// The quantities of a step that reach a table, the statistics or the micropollutant model.
enum class HeldQuantity {
    OutflowConcentration, // mg/l, water leaving the filter
    OutflowFlux, // g/h, pollutant leaving the filter
    DrainageMass, // g, pollutant in the drainage layer of a compartment
    DrainageConcentration, // mg/l, water leaving the drainage layer of a compartment
    NitrifiedOnMaterial, // g, NH4-N nitrified on the filter material of a compartment
    NitrifiedInDrainage, // g, NH4-N nitrified in the drainage layer of a compartment
    PoreWater, // m3, water in the pores of the filter material of a compartment
    DrainageWater, // m3, water held in the drainage layer of a compartment
    PondWater, // m3, water ponding on a compartment
    BasinWater, // m3, water held in the basin above the filters
};

// Every N 20.6 field holds a value of either sign below this magnitude.
constexpr double kLargestHeld = 999999999999.0;

// The message of a step that diverged at row `row` of `series` (its date and time, when the series
// has them), `quantity` of compartment `compartment` (1 or 2; 0 for the filter as a whole) having
// reached `value`; in the language `langue`.
QString DivergenceMessage(const MesureSeries& series, std::size_t row, HeldQuantity quantity, int compartment,
    double value, Language langue);

// Throws EInvalidOperation with that message.
[[noreturn]] void StopDivergingStep(const MesureSeries& series, std::size_t row, HeldQuantity quantity,
    int compartment, double value, Language langue);

// Stops the run at row `row` when `value` is not finite or no table could hold it.
inline void RequireHeld(double value, const MesureSeries& series, std::size_t row, HeldQuantity quantity,
    int compartment, Language langue)
{
    if (std::fabs(value) < kLargestHeld) // false for a NaN
        return;
    StopDivergingStep(series, row, quantity, compartment, value, langue);
}

} // namespace nimbel::engine
