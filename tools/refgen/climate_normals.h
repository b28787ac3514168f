#pragma once
// Approximate climate normals (1991-2020) of the five region towns: monthly rainfall and days
// with at least 1 mm of rain. The storm model draws its wet days and depths from them.

#include <array>
#include <cstdint>

namespace nimbel::refgen {

struct TownNormals {
    const char* region; // region code of the program: "1" to "5"
    const char* town;
    const char* climate; // the region's name in the program
    std::array<double, 12> rainMm; // mm per month, January first
    std::array<int, 12> rainDays; // days with at least 1 mm per month
    std::uint64_t seed; // fixed seed of the town's rain

    double YearRainMm() const;
    int YearRainDays() const;
};

const std::array<TownNormals, 5>& RegionTowns();

} // namespace nimbel::refgen
