/*
 * Turns rain into outlet flow and pollutant concentrations, and separately builds one repeating
 * day of wastewater. GenerateStormWater passes each step's rain through a store that drains by a
 * fixed share, while DrawEventMeans supplies new concentrations when rain returns after a long
 * enough dry spell. GenerateDryWeather shapes flow and concentrations by the same hourly curve,
 * then scales both to the daily totals.
 */
#include "water_quality.h"

#include "random_stream.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace nimbel::refgen {

namespace {

constexpr double kM3PerMmHa = 10; // 1 mm over 1 ha
constexpr double kSmallestFlowM3 = 1e-4; // below it the reservoir empties: dry steps are exactly 0

Quality DrawEventMeans(const CatchmentModel& model, double dryHours, RandomStream& random)
{
    // After 84 dry hours of the default 7 days, built is 0.5 and the factor 0.6 + 0.4 * 0.5 = 0.8.
    const double built = std::min(dryHours / (24 * model.buildUpDays), 1.0);
    const double buildUp = model.freshShare + (1 - model.freshShare) * built;
    Quality means {};
    for (std::size_t k = 0; k < means.size(); ++k) {
        const PollutantRange& p = model.pollutants[k];
        const double drawn = p.median * std::exp(model.emcSpread * random.Normal()) * buildUp;
        // Limits the event mean, not the final values: the first flush multiplies it later and can
        // exceed the range.
        means[k] = std::clamp(drawn, p.low, p.high);
    }
    return means;
}

} // namespace

StormWater GenerateStormWater(
    const std::vector<double>& rainMm, const CatchmentModel& model, std::uint64_t seed)
{
    RandomStream random(seed);
    StormWater water;
    water.fullyImperviousM3.assign(rainMm.size(), 0.0);
    water.quality.assign(rainMm.size(), Quality {});
    const double drain
        = 1 - std::exp(-kStepHours / model.reservoirHours); // share of the store leaving per step
    const double areaM2 = model.areaHa * 10000;
    const auto newEventSteps = static_cast<long>(model.newEventDryHours / kStepHours);
    double store = 0; // m3 in the reservoir
    double eventRunoffMm = 0; // mm of runoff since the event began
    // Large enough that the first rain opens an event with full build-up.
    long dryRainSteps = 100000; // steps since the last rain
    Quality means {};
    for (std::size_t i = 0; i < rainMm.size(); ++i) {
        if (rainMm[i] > 0) {
            if (dryRainSteps >= newEventSteps) {
                means = DrawEventMeans(model, static_cast<double>(dryRainSteps) * kStepHours, random);
                eventRunoffMm = 0;
            }
            dryRainSteps = 0;
        } else {
            ++dryRainSteps;
        }
        store += rainMm[i] * model.areaHa * kM3PerMmHa;
        double out = store * drain;
        // An exponential store would not run dry by itself, so a remainder under 0.001 m3 leaves
        // at once.
        if (store < kSmallestFlowM3 * 10)
            out = store;
        store -= out;
        if (out < kSmallestFlowM3)
            continue;
        water.fullyImperviousM3[i] = out;
        // m3 over m2 gives metres, hence the 1000: 500 m3 from 50 ha is 1 mm. With the default
        // figures the flush factor falls from 2.4 toward 0.43 and is about 1.15 after 1.5 mm.
        eventRunoffMm += out / areaM2 * 1000;
        const double flush = model.firstFlushTail
            + (model.firstFlushPeak - model.firstFlushTail) * std::exp(-eventRunoffMm / model.firstFlushMm);
        for (std::size_t k = 0; k < means.size(); ++k)
            water.quality[i][k] = means[k] * flush;
    }
    return water;
}

DryWeatherDay GenerateDryWeather(const Population& population)
{
    DryWeatherDay day;
    const double meanHourly = std::accumulate(population.hourly.begin(), population.hourly.end(), 0.0) / 24;
    const double dayM3 = population.equivalents * population.litresPerDay / 1000;
    std::array<double, kStepsPerDay> factor {};
    for (int s = 0; s < kStepsPerDay; ++s) {
        // The hourly values hold at the middle of their hour; between them the flow is interpolated.
        const double hour = (s + 0.5) * kStepHours - 0.5;
        // Runs from -1 to 23, so both lookups wrap around midnight. The first step has hour -0.45
        // and mixes 0.45 of the 23:00 value with 0.55 of the 00:00 value.
        const int h0 = static_cast<int>(std::floor(hour));
        const double w = hour - h0;
        const double v0 = population.hourly[static_cast<std::size_t>((h0 + 24) % 24)];
        const double v1 = population.hourly[static_cast<std::size_t>((h0 + 1) % 24)];
        factor[static_cast<std::size_t>(s)] = ((1 - w) * v0 + w * v1) / meanHourly;
    }
    const double factorSum = std::accumulate(factor.begin(), factor.end(), 0.0);
    // Dividing by the sum makes the steps add up to the day's volume, 300 m3 by default.
    for (std::size_t s = 0; s < factor.size(); ++s)
        day.m3[s] = dayM3 * factor[s] / factorSum;
    // Concentrations swing with the flow; scaled so that the day carries the loads exactly.
    std::array<double, kStepsPerDay> swing {};
    double carried = 0;
    for (std::size_t s = 0; s < factor.size(); ++s) {
        swing[s] = 1 - population.loadSwing + population.loadSwing * factor[s];
        carried += swing[s] * day.m3[s];
    }
    for (std::size_t k = 0; k < 4; ++k) {
        const double dayGrams = population.gramsPerDay[k] * population.equivalents;
        // Since carried is the sum of swing times volume, the steps' loads add up to dayGrams. For
        // TSS the defaults give 180,000 g in 300 m3, a flow-weighted mean of 600 mg/l.
        for (std::size_t s = 0; s < factor.size(); ++s)
            day.quality[s][k] = dayGrams / carried * swing[s]; // g/m3 = mg/l
    }
    return day;
}

} // namespace nimbel::refgen
