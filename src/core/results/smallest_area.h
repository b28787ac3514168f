#pragma once
// The answer of a study in one line per material: the smallest net area of the grid from which
// every larger area studied also keeps the outflow concentrations (RESULTAT) of all four
// pollutants at or under their thresholds. The curves need not fall with the area (NO3-N can rise
// again on larger filters), so the first area that meets every threshold is not always an answer:
// the areas above it that fail again are kept with the pollutants that fail there.

#include "core/language.h"
#include "core/results/curve_series.h"
#include "core/results/pollutant_names.h"

#include <QString>
#include <QStringList>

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

// An area studied whose outflow exceeds a threshold.
struct FailingArea {
    int area = 0; // m2
    QStringList pollutants; // codes ("TKN", "NO3"...) of the thresholds exceeded, in the tabs' order
    bool operator==(const FailingArea&) const = default;
};

struct SmallestArea {
    int material = 0; // CODE
    QString name; // NOM
    // m2: the smallest judged area meeting every threshold; nothing when none does.
    std::optional<int> grid;
    // m2: a straight line between the last failing area and `grid`, through the latest crossing
    // of the pollutants that failed there (`grid` itself when no area below it was judged). The
    // curves are seldom straight, and this tends to fall short of the area really needed: it is
    // never given as an answer, only the bracket around it is.
    std::optional<double> interpolated;
    std::optional<int> lastFailing; // m2, the judged area just below `grid`

    // m2: the smallest judged area from which every larger judged area meets every threshold
    // too; nothing when the largest judged area fails.
    std::optional<int> safe;
    // m2: the judged area just below `safe` (it fails); nothing when `safe` is the smallest.
    std::optional<int> belowSafe;
    // The judged areas above `grid` that fail, ascending.
    std::vector<FailingArea> failsAbove;
};

// One answer per material, in the order of `materials`. Nitrogen (TKN, NO3) is judged on the
// material's own rows, COD and TSS on those of material 1, as the study runs them. An area that
// lacks one of the four rows is not judged: it neither passes nor fails.
std::vector<SmallestArea> FindSmallestAreas(store::Table& resultat,
    const std::vector<MaterialName>& materials, const std::vector<int>& areas,
    const OutflowThresholds& thresholds);

// The answer in words, in the language `langue`: a heading, then one line
// per material. An area that meets every threshold while a larger one fails again is said, with
// the pollutants that fail.
QString SmallestAreaHeading(Language langue);
QString SmallestAreaLine(const SmallestArea& answer, Language langue);

} // namespace nimbel::results
