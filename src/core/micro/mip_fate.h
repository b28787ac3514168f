#pragma once
// The fate run of one micropollutant: the filter of the chosen surface simulated time step by
// time step over MESMIP in date order, with the sizing engine's water balance carrying the
// volumes and the micropollutant's own sorption, particle retention and biodegradation on them.

#include "core/engine/engine_settings.h"
#include "core/engine/mesure_series.h"
#include "core/micro/mip_events.h"
#include "core/micro/mip_exchange.h"
#include "core/micro/mip_series.h"

namespace nimbel {
class ProgressSteps;
}

namespace nimbel::micro {

struct TMip;

// The coefficients of a group as its fields hold them.
MipCoefficients CoefficientsOf(const TMip& mip);

// The rows of `series` in date order as the water balance reads them: date and inflow.
engine::MesureSeries WaterSeriesOf(const MipSeries& series);

struct MipFateOutcome {
    std::vector<MipEvent> events; // at least one, empty when no step was wet
    double MipStock = 0; // MSTOCK F1 + F2 after the last step
    double MipQmat = 0; // the QMAT columns of both compartments as stored, summed over the steps
};

// Runs micropollutant `n` (0 to 2) over `series` (its inlet columns filled), writing its columns
// and the water-balance columns; `water` is WaterSeriesOf(series). `settings` carries the network,
// the engine constants and the region; `surface` is the net filter area (m2, above 0).
MipFateOutcome RunMipFate(MipSeries& series, const engine::MesureSeries& water,
    const engine::EngineSettings& settings, double surface, const MipCoefficients& c, int n,
    ProgressSteps& progress);

} // namespace nimbel::micro
