#pragma once
// The water of a filter without any pollutant: the sizing engine's geometry, initial state and
// time step for one net area, advanced row by row by a caller that brings its own chemistry
// (the micropollutant fate model). The formulas are the engine's own; nothing is copied.

#include "core/engine/engine_settings.h"
#include "core/engine/mesure_series.h"
#include "core/engine/pond_cases.h"
#include "core/engine/run_state.h"

#include <cstddef>

namespace nimbel::engine {

// One compartment's volumes around a step (m3).
struct CompartmentWater {
    double A = 0; // m2, area
    double V_out = 0; // orifice outflow of the step
    double V_P = 0, V_P_new = 0; // pore zone before and after
    double V_D = 0, V_D_new = 0; // drainage layer before and after
    double V_D_max = 0; // drainage-layer capacity
    double V_pond = 0, V_pond_new = 0; // pond before and after
    double V_ET = 0; // evapotranspiration the step takes from the drainage layer

    // The water held by the compartment grew in the step.
    bool Grew() const { return V_D_new + V_P_new + V_pond_new > V_D + V_P + V_pond; }
};

struct WaterStep {
    double V_in = 0; // inflow of f1, with the pond merged into it
    double V_cc_in = 0; // inflow of f2 through the cross connection
    double V_basin_new = 0; // basin after the step
    double V_over = 0; // basin overflow of the step, leaving the filter
    bool new_event = false; // the step opened an event after a long dry spell
    PondCase pond_case = PondCase::A_NoPond; // how the ponds and the basin took the water
    CompartmentWater f1, f2;
};

class WaterBalanceRun {
public:
    // `series` must outlive the run; its concentrations are not read. Throws as the engine's
    // set-up does on settings outside the model's range.
    WaterBalanceRun(EngineSettings settings, const MesureSeries& series, double An);
    WaterBalanceRun(const WaterBalanceRun&) = delete;
    WaterBalanceRun& operator=(const WaterBalanceRun&) = delete;

    // Geometry and state before the next step: after construction, the initial state.
    const Compartment& f1() const { return s_.f1; }
    const Compartment& f2() const { return s_.f2; }
    double V_basin() const { return s_.V_basin; } // m3
    bool combined() const { return s_.k.network == NetworkKind::CS; }

    // Advances both compartments over row `row` of the series.
    WaterStep Step(std::size_t row);

private:
    EngineSettings settings_;
    RunState s_;
};

} // namespace nimbel::engine
