#pragma once
// The concentration and flux curves against the net filter area: the all-materials charts from
// RESULTAT (one row per run), the per-material charts from the events of RESULTATB, and on both
// the threshold, the hydraulic load and the share of shortcutting. Each routine leaves the tables
// in their earlier order with no range set.

#include "core/results/result_charts.h"

#include <vector>

namespace nimbel::store {
class Table;
}

namespace nimbel::results {

// A row of MATERIAL: its code and name.
struct MaterialName {
    int code = 0;
    QString name;
};

// MATERIAL in the order of its tag "PK" (by CODE).
std::vector<MaterialName> ReadMaterialNames(store::Table& material);

// What the curve routines share: the grid of areas (m2, ascending) and the result table of the
// runs, whose load and shortcutting rows (TKN, material 1) every curve chart shows.
struct CurveInputs {
    store::Table& resultat;
    const std::vector<int>& areas;
};

// The all-materials chart of `pollutant`: per material of `materials` (nitrogen) or for the
// first material only (COD, TSS) the RESULTAT value of each area, then the threshold
// (concentration only, mg/l), the load and the shortcutting. An area without its row adds no
// point to that series.
CurveChart FillAllMaterialsChart(const CurveInputs& in, const std::vector<MaterialName>& materials,
    const QString& pollutant, CurveKind kind, double threshold);

// The chart of material `material` (always 1 for COD and TSS): for each area the events of
// RESULTATB, walked in the tag of the kind, give "100 %" (the largest), "50 %" (rank n div 2) and,
// when `customPercent` is not 0, the rank Trunc(p x n / 100); a rank outside the events gives no
// point, and an area without events none of the three. Then threshold, load and shortcutting.
CurveChart FillMaterialChart(const CurveInputs& in, store::Table& resultatb,
    const std::vector<MaterialName>& materials, const QString& pollutant, CurveKind kind, int material,
    double threshold, int customPercent);

// The RESULTAT key of a run: pollutant, material on 2 digits, area on 8 digits.
QString ResultKey(const QString& pollutant, int material, int area);

} // namespace nimbel::results
