#pragma once
// The answer of a study in one line per material: the smallest net area of the grid whose
// outflow concentrations (RESULTAT) of all four pollutants are at or under their thresholds, and
// where the limit is crossed between the last failing and that first passing area.

#include "core/results/curve_series.h"

#include <QString>

#include <optional>
#include <vector>

namespace nimbel::app {
class ProgramFormat;
}
namespace nimbel::store {
class Table;
}

namespace nimbel::results {

// The thresholds on the outflow, mg/l.
struct OutflowThresholds {
    double TKN = 0; // NH4-N
    double COD = 0;
    double TSS = 0;
    double NO3 = 0;
};

struct SmallestArea {
    int material = 0; // CODE
    QString name; // NOM
    std::optional<int> grid; // m2; nothing when no area of the grid passes
    // m2: the largest of the crossings, each linear between the last failing area and `grid`, of
    // the pollutants that failed there; `grid` itself when no area below it was judged.
    std::optional<double> interpolated;
    std::optional<int> lastFailing; // m2, the judged area below `grid`; nothing when `grid` is the first
};

// One answer per material, in the order of `materials`. Nitrogen (TKN, NO3) is judged on the
// material's own rows, COD and TSS on those of material 1, as the study runs them. An area that
// lacks one of the four rows is not judged.
std::vector<SmallestArea> FindSmallestAreas(store::Table& resultat,
    const std::vector<MaterialName>& materials, const std::vector<int>& areas,
    const OutflowThresholds& thresholds);

// The answer in words, in the language `langue` (1 English, 0 French), areas written with the
// program's formats: a heading, then one line per material.
QString SmallestAreaHeading(int langue);
QString SmallestAreaLine(const SmallestArea& answer, int langue, const app::ProgramFormat& format);

} // namespace nimbel::results
