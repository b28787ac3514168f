#pragma once
// The applicability test's search: the smallest net filter area between A_min and A_max whose
// NH4-N outflow (24-hour moving average of a "TKN" run) stays within a tolerance of its threshold
// with acceptable shortcutting, trying the materials in table order, then checked for COD at
// that area and reduced if needed.

#include "core/engine/filter_study.h"

#include <vector>

namespace nimbel::engine {

struct SearchSettings {
    double T_NH4 = 0; // mg/l, NH4-N threshold
    double tol_NH4 = 2; // %
    double T_COD = 0; // mg/l, COD threshold
    double tol_COD = 2; // %
    double Shortcut_limit = 50; // %, largest accepted share of shortcutting steps
    double Shortcut_iter = 0.05; // -, relative area reduction when shortcutting is too frequent
    int max_iterations = 40;
    QString intermediateLabel = QStringLiteral("1"); // label of the interpolation runs
    double A_min = 0; // m2
    double A_max = 0; // m2
};

struct SearchOutcome {
    bool SolutionFound = false;
    double AreaFound = 0; // m2
    // The material row the search ended on: the one that satisfied the TKN phase, or the
    // number of materials (past the last row) when none did.
    std::size_t material = 0;
};

// `study` runs every evaluation (its settings.material is set from `materials`, in order);
// `log` takes the search's lines (nothing when Debug is off).
SearchOutcome SearchSolution(FilterStudy& study, const std::vector<MaterialValues>& materials,
    const SearchSettings& search, app::RunLog& log);

} // namespace nimbel::engine
