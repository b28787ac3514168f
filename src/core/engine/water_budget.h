#pragma once
// The water budget of a run: everything that came in has left through the orifices, over the
// basin or into the plants, or the filter still holds it. The model's formulas are meant to
// keep that balance, so the budget's residual, the continuity error, shows where they do not.

namespace nimbel::engine {

struct WaterBudget {
    double inflow = 0; // m3, INFLOW of the simulated rows (the leading dry rows are not simulated)
    double orifice = 0; // m3, orifice outflow of both compartments
    double overflow = 0; // m3, basin overflow (V_over)
    double evapotranspiration = 0; // m3, taken from the drainage layers
    double stored_start = 0; // m3, held at the start of the run: pores, ponds, drainage layers, basin
    double stored_end = 0; // m3, held after the last step

    // m3 the budget does not account for: positive when the model lost water, negative when it
    // made some; each term subtracted in the order written.
    double Residual() const
    {
        return inflow - orifice - overflow - evapotranspiration - (stored_end - stored_start);
    }
    // The continuity error in % of the inflow: Residual() / inflow x 100; 0 without inflow.
    double ErrorPercent() const { return inflow != 0 ? Residual() / inflow * 100 : 0; }
};

} // namespace nimbel::engine
