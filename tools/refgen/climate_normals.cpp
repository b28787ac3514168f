/*
 * Keeps one fixed table of monthly rain figures per town and adds up the twelve months on each
 * call, so the yearly totals are never stored and follow any change to the table.
 */
#include "climate_normals.h"

#include <numeric>

namespace nimbel::refgen {

double TownNormals::YearRainMm() const
{
    // The start value sets the type of the sum: with 0 instead of 0.0, fractions would be cut off
    // after each month. Embrun gives 728 mm.
    return std::accumulate(rainMm.begin(), rainMm.end(), 0.0);
}

int TownNormals::YearRainDays() const
{
    return std::accumulate(rainDays.begin(), rainDays.end(), 0);
}

// The table is built on the first call and lasts until the program ends, so callers may keep the
// reference. Towns stand in order of region code: "1" is at index 0.
const std::array<TownNormals, 5>& RegionTowns()
{
    // Rounded figures of the national weather service's 1991-2020 normals as generally
    // published; close enough for synthetic series, not for a station study.
    static const std::array<TownNormals, 5> towns { {
        { "1", "Embrun", "Montagnard", { 56, 41, 46, 62, 72, 58, 42, 52, 64, 85, 88, 62 },
            { 6, 5, 6, 8, 9, 7, 5, 6, 6, 8, 8, 6 }, 0x1E3B0A5D2C4F6071ULL },
        { "2", "Lille", "Océanique dégradé", { 59, 51, 55, 47, 61, 64, 66, 65, 57, 71, 73, 74 },
            { 12, 10, 11, 9, 10, 9, 9, 9, 9, 11, 12, 12 }, 0x2A7C4E9B13D58F60ULL },
        { "3", "Metz", "Semi-continental", { 64, 55, 55, 47, 70, 69, 68, 64, 58, 69, 68, 79 },
            { 12, 10, 11, 9, 11, 10, 9, 9, 9, 11, 11, 12 }, 0x3F15D2A8C7B04E91ULL },
        { "4", "Montélimar", "Méditerranéen", { 64, 45, 50, 72, 76, 55, 41, 56, 118, 125, 113, 70 },
            { 7, 5, 6, 8, 8, 6, 4, 5, 6, 8, 8, 7 }, 0x4C9E61F03A2D7B58ULL },
        { "5", "Quimper", "Océanique", { 138, 108, 94, 85, 79, 64, 65, 70, 80, 124, 138, 150 },
            { 16, 13, 13, 12, 11, 9, 9, 9, 10, 14, 16, 16 }, 0x5B40C8E27F169DA3ULL },
    } };
    return towns;
}

} // namespace nimbel::refgen
