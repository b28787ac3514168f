#pragma once
// The applicability test's search: the smallest net filter area between A_min and A_max whose
// NH4-N outflow (24-hour moving average of a "TKN" run) stays within a tolerance of its threshold
// with acceptable shortcutting, trying the materials in table order, then checked for COD at
// that area and reduced if needed. A COD-reduced area goes through the material choice and the
// TKN phase once more, and that second pass decides.

#include "core/engine/engine_settings.h"
#include "core/engine/filter_study.h"
#include "core/engine/governing_limit.h"

#include <QString>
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
    GoverningLimit governing = GoverningLimit::None; // None when no solution was found
};

// What one evaluation of the search gives back.
struct Evaluation {
    double concentration = 0; // mg/l, real_peak_ma_cc of the run
    double shortcut_share = 0; // -, NbTsShortcutting / NbTsOutflow, 0 without outflow
};

// Whatever runs the search's evaluations: the sizing engine in a study, or a stand-in.
class SearchStudy {
public:
    virtual ~SearchStudy() = default;
    // One run of `pollutant` over the net area `An` (m2) with `material`; `label` goes to the
    // run log.
    virtual Evaluation Evaluate(
        const QString& label, Pollutant pollutant, double An, const MaterialValues& material)
        = 0;
};

// `log` takes the search's lines (nothing when Debug is off).
SearchOutcome SearchSolution(SearchStudy& study, const std::vector<MaterialValues>& materials,
    const SearchSettings& search, app::RunLog& log);

// The same with every evaluation a run of `study`, which publishes it as any run.
SearchOutcome SearchSolution(FilterStudy& study, const std::vector<MaterialValues>& materials,
    const SearchSettings& search, app::RunLog& log);

} // namespace nimbel::engine
