#pragma once
// Water for the fate run's tests, written step by step: what each compartment holds after the
// step and what left it, the state before a step being the one after the step before. The test
// chooses volumes that balance (or not), independently of the engine's water balance.

#include "core/micro/mip_fate.h"
#include "core/micro/mip_series.h"

#include <QTime>

#include <vector>

namespace nimbel::test {

// One compartment after a step (m3).
struct ScriptVolumes {
    double V_out = 0, V_P = 0, V_D = 0, V_pond = 0, V_ET = 0;
};

struct ScriptStep {
    double V_in = 0; // inflow of f1 after the pond merge
    ScriptVolumes f1 {};
    double V_basin = 0; // after the step
    double V_over = 0;
    ScriptVolumes f2 {}; // a combined sewer's second compartment
    double V_cc_in = 0;
};

class ScriptedWater final : public micro::MipWaterSource {
public:
    // `f1` and `f2` before the first step; a filter is "CS" when `combined`.
    ScriptedWater(engine::CompartmentWater f1, engine::CompartmentWater f2, std::vector<ScriptStep> steps,
        bool combined = false)
        : f1_(f1)
        , f2_(f2)
        , steps_(std::move(steps))
        , combined_(combined)
    {
    }
    bool combined() const override { return combined_; }
    engine::CompartmentWater InitialF1() const override { return f1_; }
    engine::CompartmentWater InitialF2() const override { return f2_; }
    double InitialBasin() const override { return 0; }
    engine::WaterStep Step(std::size_t row) override
    {
        const ScriptStep& s = steps_.at(row);
        engine::WaterStep w;
        w.V_in = s.V_in;
        w.V_cc_in = s.V_cc_in;
        w.V_basin_new = s.V_basin;
        w.V_over = s.V_over;
        w.f1 = Advance(f1_, s.f1);
        w.f2 = Advance(f2_, s.f2);
        return w;
    }

private:
    static engine::CompartmentWater Advance(engine::CompartmentWater& now, const ScriptVolumes& after)
    {
        engine::CompartmentWater w = now;
        w.V_out = after.V_out;
        w.V_ET = after.V_ET;
        w.V_P_new = after.V_P;
        w.V_D_new = after.V_D;
        w.V_pond_new = after.V_pond;
        now.V_P = after.V_P;
        now.V_D = after.V_D;
        now.V_pond = after.V_pond;
        return w;
    }

    engine::CompartmentWater f1_, f2_;
    std::vector<ScriptStep> steps_;
    bool combined_;
};

// A series of 6-minute records of micropollutant 1 from 1 June 2024 00:00: inflows (m3) and total
// inlet concentrations (ug/L).
inline micro::MipSeries ScriptSeries(const std::vector<double>& inflow, const std::vector<double>& C)
{
    micro::MipSeries series;
    for (std::size_t i = 0; i < inflow.size(); ++i) {
        series.AppendRow(QDate(2024, 6, 1),
            QTime(0, 0).addSecs(static_cast<int>(i) * 360).toString(QStringLiteral("hh:mm:ss")), inflow[i]);
        series.CMIP[0][i] = C[i];
        series.byDate.push_back(i);
    }
    return series;
}

} // namespace nimbel::test
