#pragma once
// The run constants taken from the thresholds, the bounds of the net filter area, and the grid of
// areas that an own-dataset study simulates.

#include <vector>

namespace nimbel::calc {

// m, depth of filter material from the COD threshold (mg/L): 0.6 below 90, 0.45 above 110,
// linear in between.
double HnFromCodThreshold(double codThreshold);

// m, drainage-layer depth: the region's MAXET (m/day) times the drought days, kept in 0.3..0.4.
double DrainageDepth(double maxet, int droughtDays);

struct AreaBounds {
    double A_min = 0; // m2: the design volume held in the pores and above the filter
    double A_max = 0; // m2: the land, or the area the acceptable outflow allows
    bool Sufficient() const { return A_min < A_max; }
};

AreaBounds ComputeAreaBounds(double V_design, double por_F, double hn, double h_max, double A_land,
    double F_out_max, double F_Limit_base);

// m2: the precision when it is not 0, otherwise the whole-area range over the divisions rounded
// with halves away from zero. 0 or below gives no grid (the caller refuses the run).
int GridStep(int precision, int nbDiv, const AreaBounds& bounds);

// The whole areas from A_min, one step apart while below A_max, then A_max. `step` > 0.
std::vector<int> BuildAreaList(const AreaBounds& bounds, int step);

// Runs of a study: "TKN" and "NO3" for every material and area, "COD" and "TSS" for every area.
int RunTotal(int materials, int areas);

} // namespace nimbel::calc
