/*
 * Draws a synthetic rain series month by month: which days are wet, how deep each wet day is, and
 * where its storms fall. GenerateRain asks WetDays for the flags, scales the drawn depths to the
 * month's normal and hands each storm to PlaceStorm, which adds it to the series. A single random
 * stream feeds the draws in a fixed order, so one draw more or less changes the rain that follows
 * it.
 */
#include "storm_model.h"

#include "random_stream.h"

#include <algorithm>
#include <cmath>

namespace nimbel::refgen {

namespace {

// Spreads `depth` mm over `steps` steps from `first` with a triangular hyetograph.
void PlaceStorm(std::vector<double>& rain, std::size_t first, int steps, double depth, double peakAt)
{
    steps = std::max(steps, 1);
    // Moves a late storm earlier instead of cutting it, so its depth is kept. The series must be
    // at least as long as the storm, or the unsigned subtraction wraps.
    first = std::min(first, rain.size() - static_cast<std::size_t>(steps)); // storms end within the series
    std::vector<double> weights(static_cast<std::size_t>(steps));
    double total = 0;
    for (int k = 0; k < steps; ++k) {
        // Midpoints lie strictly between 0 and 1, so the total stays above 0. Two steps peaking at
        // 0.35 weigh 0.714 and 0.385, which splits 10 mm into 6.5 and 3.5.
        const double t = (k + 0.5) / steps;
        const double w = t < peakAt ? t / peakAt : (1 - t) / (1 - peakAt);
        weights[static_cast<std::size_t>(k)] = w;
        total += w;
    }
    for (int k = 0; k < steps; ++k)
        rain[first + static_cast<std::size_t>(k)] += depth * weights[static_cast<std::size_t>(k)] / total;
}

// Wet flags of one month, the chain carrying on from the day before.
std::vector<bool> WetDays(int days, int rainDays, bool& wetBefore, RandomStream& random, double persistence)
{
    // The cap keeps 1 - p above 0 for the division below. With 12 rain days in 30 and persistence
    // 0.3, p is 0.4, a wet day follows a wet one with 0.58 and a dry one with 0.28, and the
    // long-run share is 0.28 / (0.28 + 0.42) = 0.4.
    const double p = std::min(static_cast<double>(rainDays) / days, 0.95);
    const double wetAfterWet = p + persistence * (1 - p);
    const double wetAfterDry = p * (1 - wetAfterWet) / (1 - p);
    std::vector<bool> wet(static_cast<std::size_t>(days));
    bool any = false;
    for (int d = 0; d < days; ++d) {
        wetBefore = random.Chance(wetBefore ? wetAfterWet : wetAfterDry);
        wet[static_cast<std::size_t>(d)] = wetBefore;
        any = any || wetBefore;
    }
    // Gives the month's rain a day to fall on. The chain itself still carries on from a dry day.
    if (!any && rainDays > 0)
        wet[static_cast<std::size_t>(random.Uniform() * days)] = true;
    return wet;
}

} // namespace

std::vector<double> GenerateRain(
    const TownNormals& town, int firstYear, int years, std::uint64_t seed, const StormModel& model)
{
    RandomStream random(seed);
    int totalDays = 0;
    for (int y = firstYear; y < firstYear + years; ++y)
        totalDays += DaysInYear(y);
    std::vector<double> rain(static_cast<std::size_t>(totalDays) * kStepsPerDay, 0.0);

    bool wetBefore = false;
    std::size_t dayIndex = 0;
    for (int y = firstYear; y < firstYear + years; ++y) {
        for (int m = 1; m <= 12; ++m) {
            const int days = DaysInMonth(y, m);
            const auto monthIndex = static_cast<std::size_t>(m - 1);
            const double normalMm = town.rainMm[monthIndex];
            const int rainDays = town.rainDays[monthIndex];
            const std::vector<bool> wet = WetDays(days, rainDays, wetBefore, random, model.persistence);
            // Depths of the wet days: at least 1 mm, exponential above it, then scaled to the normal.
            const double meanDepth = normalMm / std::max(rainDays, 1);
            std::vector<double> depth(static_cast<std::size_t>(days), 0.0);
            double sum = 0;
            for (int d = 0; d < days; ++d) {
                if (wet[static_cast<std::size_t>(d)]) {
                    depth[static_cast<std::size_t>(d)] = 1 + random.Exponential(std::max(meanDepth - 1, 0.1));
                    sum += depth[static_cast<std::size_t>(d)];
                }
            }
            const bool summer = m >= 6 && m <= 8;
            for (int d = 0; d < days; ++d) {
                // Raw depths of 4 and 8 mm under a normal of 60 mm become 20 and 40 mm. Scaling
                // down can bring a day below 1 mm.
                const double dayDepth = sum > 0 ? depth[static_cast<std::size_t>(d)] * normalMm / sum : 0;
                if (dayDepth <= 0)
                    continue;
                const int storms = random.Chance(model.twoStormChance) ? 2 : 1;
                const double share = storms == 2 ? random.Uniform(0.3, 0.7) : 1.0;
                for (int s = 0; s < storms; ++s) {
                    const bool afternoon = summer && random.Chance(model.summerAfternoonChance);
                    const double startHour = afternoon ? random.Uniform(12, 21) : random.Uniform(0, 24);
                    const double* range = summer ? model.summerHours : model.otherHours;
                    const double hours = random.Uniform(range[0], range[1]);
                    // Counted from the start of the series, not of the month, so a storm can run
                    // past midnight or the month's end and still keep its depth.
                    const std::size_t first = (dayIndex + static_cast<std::size_t>(d)) * kStepsPerDay
                        + static_cast<std::size_t>(startHour / kStepHours);
                    PlaceStorm(rain, first, static_cast<int>(std::lround(hours / kStepHours)),
                        dayDepth * (s == 0 ? share : 1 - share), model.peakAt);
                }
            }
            dayIndex += static_cast<std::size_t>(days);
        }
    }
    return rain;
}

} // namespace nimbel::refgen
