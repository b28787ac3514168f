#pragma once
// The fate run of one micropollutant: the filter of the chosen surface simulated time step by
// time step over MESMIP in date order, with the sizing engine's water balance carrying the
// volumes and the micropollutant's own sorption, particle retention, mixing and biodegradation
// on them (mip_step.h), and its mass balance kept over the run.

#include "core/engine/engine_settings.h"
#include "core/engine/mesure_series.h"
#include "core/engine/water_balance_run.h"
#include "core/micro/mip_events.h"
#include "core/micro/mip_exchange.h"
#include "core/micro/mip_mass_balance.h"
#include "core/micro/mip_series.h"
#include "core/micro/mip_step.h"

#include <functional>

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
    MipMassBalance balance; // over the steps of the run
};

// What a step leaves, for a caller that follows the run step by step.
struct MipStepRecord {
    std::size_t row = 0; // in date order
    engine::WaterStep water;
    double V_basin_before = 0; // m3
    MipInflow inflow;
    MipCompartment f1, f2; // after the step
    MipStepMasses masses;
    double CTOT = 0; // ug/L
};
using MipStepObserver = std::function<void(const MipStepRecord&)>;

// The water a fate run stands on: the filter's volumes before the first step, then step by step.
// A study takes it from the sizing engine's water balance (EngineWater below).
class MipWaterSource {
public:
    virtual ~MipWaterSource() = default;
    virtual bool combined() const = 0; // two compartments ("CS")
    // Before the first step (m3): each compartment's pore zone, drainage layer and pond, the basin.
    virtual engine::CompartmentWater InitialF1() const = 0;
    virtual engine::CompartmentWater InitialF2() const = 0;
    virtual double InitialBasin() const = 0;
    // Advances the water over row `row` of the series in date order.
    virtual engine::WaterStep Step(std::size_t row) = 0;
};

// The sizing engine's water balance for the net area `An` (m2).
class EngineWater final : public MipWaterSource {
public:
    EngineWater(const engine::EngineSettings& settings, const engine::MesureSeries& water, double An)
        : run_(settings, water, An)
    {
    }
    bool combined() const override { return run_.combined(); }
    engine::CompartmentWater InitialF1() const override { return Initial(run_.f1()); }
    engine::CompartmentWater InitialF2() const override { return Initial(run_.f2()); }
    double InitialBasin() const override { return run_.V_basin(); }
    engine::WaterStep Step(std::size_t row) override { return run_.Step(row); }

private:
    static engine::CompartmentWater Initial(const engine::Compartment& f);
    engine::WaterBalanceRun run_;
};

// The engine constants a fate run reads (units of the engine settings).
struct MipRunSettings {
    double tstep = 0; // h
    double K = 0; // infiltration rate of the contact area, not 0
    double WetInflowThreshold = 0; // m3 per step
    double hD = 0; // m, drainage-layer height
    double por_F = 0; // filter porosity
    double h_ori_top = 0; // m, height of the top orifice
};

MipRunSettings MipRunSettingsOf(const engine::EngineSettings& settings);

// Runs micropollutant `n` (0 to 2) over `series` (its inlet columns filled), writing its columns
// and the water-balance columns, on the water of `source` (walked over the series in date order);
// `observe`, when given, sees every step.
MipFateOutcome RunMipFate(MipSeries& series, MipWaterSource& source, const MipRunSettings& settings,
    const MipCoefficients& c, int n, ProgressSteps& progress, const MipStepObserver& observe = {});

// The same on the sizing engine's water: `water` is WaterSeriesOf(series); `settings` carries the
// network, the engine constants and the region; `surface` is the net filter area (m2, above 0).
MipFateOutcome RunMipFate(MipSeries& series, const engine::MesureSeries& water,
    const engine::EngineSettings& settings, double surface, const MipCoefficients& c, int n,
    ProgressSteps& progress, const MipStepObserver& observe = {});

} // namespace nimbel::micro
