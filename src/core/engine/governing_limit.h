#pragma once
// What set the area an applicability test found.

namespace nimbel::engine {

enum class GoverningLimit {
    None, // no area was found
    // The smallest area the design volume allows, A_min = V_design / (por_F x hn + h_max): the
    // volume to be treated held in the filter's pores and above it already meets the thresholds.
    DesignVolume,
    NH4Threshold, // the NH4-N threshold, which the search reached above A_min
};

} // namespace nimbel::engine
