#pragma once
// The README beside the reference series: that they are synthetic, the model, the figures it
// uses and where they come from. Written from the generator's own tables so it cannot drift.

#include "climate_normals.h"
#include "storm_model.h"
#include "water_quality.h"

#include <array>
#include <string>
#include <vector>

namespace nimbel::refgen {

// What the generated year of one town holds, for the README.
struct TownFigures {
    double yearRainMm = 0;
    int daysOverOneMm = 0;
    int storms = 0; // rain separated by at least 6 dry hours
};

TownFigures SummariseRain(const TownNormals& town, const std::vector<double>& rainMm);

std::string SourceReadme(const std::array<TownFigures, 5>& figures, const Population& population,
    const CatchmentModel& catchment, const StormModel& storms);

} // namespace nimbel::refgen
