/*
 * Pure arithmetic that leads from thresholds and design values to the bounds, step and list of
 * areas a study simulates, and to its number of runs.
 */
#include "core/calc/area_grid.h"

#include "core/app/rounding.h"

#include <algorithm>
#include <cmath>

namespace nimbel::calc {

double HnFromCodThreshold(double codThreshold)
{
    if (codThreshold < 90)
        return 0.6;
    if (codThreshold > 110)
        return 0.45;
    return app::InterpolateLinear(codThreshold, 90, 0.6, 110, 0.45);
}

double DrainageDepth(double maxet, int droughtDays)
{
    return std::min(0.4, std::max(0.3, maxet * droughtDays));
}

AreaBounds ComputeAreaBounds(double V_design, double por_F, double hn, double h_max, double A_land,
    double F_out_max, double F_Limit_base)
{
    AreaBounds b;
    b.A_min = V_design / (por_F * hn + h_max);
    b.A_max = std::min(A_land, F_out_max / F_Limit_base);
    return b;
}

int GridStep(int precision, int nbDiv, const AreaBounds& bounds)
{
    if (precision != 0)
        return precision;
    if (nbDiv == 0)
        return 0;
    // Uses the same truncated bounds as BuildAreaList: 10.7 to 50.2 in 4 divisions is 40 / 4, a
    // step of 10.
    const double range = std::trunc(bounds.A_max) - std::trunc(bounds.A_min);
    return static_cast<int>(std::trunc(app::RoundTo(range / nbDiv, 0)));
}

std::vector<int> BuildAreaList(const AreaBounds& bounds, int step)
{
    const int first = static_cast<int>(std::trunc(bounds.A_min));
    const int last = static_cast<int>(std::trunc(bounds.A_max));
    std::vector<int> areas { first };
    // The strict comparison keeps the upper bound for the final push, so the last interval may be
    // shorter: 10 to 50 by 15 gives 10, 25, 40, 50.
    while (areas.back() + step < last)
        areas.push_back(areas.back() + step);
    areas.push_back(last);
    return areas;
}

int RunTotal(int materials, int areas)
{
    return 2 * materials * areas + 2 * areas;
}

} // namespace nimbel::calc
