#pragma once
// Rain of 6-minute steps from a town's climate normals. Wet days follow a two-state chain whose
// wet share is the month's share of rain days, with some persistence (wet days come in spells);
// a wet day holds one storm, sometimes two, with a triangular hyetograph; summer storms are
// short afternoon showers, the others longer frontal rain. Each month's depths are scaled so that
// the month's total is the normal's, which fixes the yearly total and the seasonality.

#include "calendar.h"
#include "climate_normals.h"

#include <cstdint>
#include <vector>

namespace nimbel::refgen {

struct StormModel {
    double persistence = 0.3; // lag-one correlation of wet days
    double twoStormChance = 0.25; // share of wet days with a second storm
    double summerAfternoonChance = 0.65; // June to August storms starting 12:00 to 21:00
    double summerHours[2] = { 0.5, 3.0 }; // h, duration range of June to August storms
    double otherHours[2] = { 2.0, 10.0 }; // h, duration range of the other storms
    double peakAt = 0.35; // share of the duration at which a storm peaks
};

// mm of rain per 6-minute step from 1 January of `firstYear`, for `years` whole years.
std::vector<double> GenerateRain(
    const TownNormals& town, int firstYear, int years, std::uint64_t seed, const StormModel& model = {});

} // namespace nimbel::refgen
