#include "core/engine/solution_search.h"

#include "core/app/rounding.h"
#include "core/app/run_log.h"

#include <algorithm>

namespace nimbel::engine {

namespace {

// What every phase of one search shares: its settings, the materials, the evaluations and the
// run log.
class SearchContext {
public:
    SearchContext(SearchStudy& study, const std::vector<MaterialValues>& materials,
        const SearchSettings& settings, app::RunLog& log)
        : s(settings)
        , study_(study)
        , materials_(materials)
        , log_(log)
    {
    }

    const SearchSettings& s;

    Evaluation Run(const QString& label, Pollutant pollutant, double area, std::size_t material)
    {
        return study_.Evaluate(label, pollutant, area, materials_[material]);
    }
    std::size_t Materials() const { return materials_.size(); }
    const QString& Name(std::size_t material) const { return materials_[material].NOM; }
    QString N(double value) const { return log_.Number(value); }
    void Log(const QString& line) { log_.Line(line); }
    void LogInterpolation(double A_lo, double C_lo, double A_hi, double C_hi, double target, double result)
    {
        Log(QStringLiteral("Linear Interpolation (") + N(A_lo) + QLatin1Char(',') + N(C_lo)
            + QStringLiteral("),(") + N(A_hi) + QLatin1Char(',') + N(C_hi) + QStringLiteral("),(") + N(target)
            + QStringLiteral(") Result = (") + N(result) + QLatin1Char(')'));
    }

    // (1 + tol / 100) x T: the highest outflow concentration accepted (mg/l); (1 - tol / 100) x T
    // the lowest of the NH4-N band.
    double UpperNH4() const { return (1 + s.tol_NH4 / 100) * s.T_NH4; }
    double LowerNH4() const { return (1 - s.tol_NH4 / 100) * s.T_NH4; }
    double UpperCOD() const { return (1 + s.tol_COD / 100) * s.T_COD; }

private:
    SearchStudy& study_;
    const std::vector<MaterialValues>& materials_;
    app::RunLog& log_;
};

// The material choice: the first material, from `first` on in table order, whose "TKN" run at
// the upper end of the bracket passes with acceptable shortcutting.
struct MaterialChoice {
    bool found = false;
    std::size_t material = 0; // the row reached: past the last one when every material failed
    double A_hi = 0; // m2, upper end of the bracket (reduced while shortcutting was too frequent)
    double C_hi = 0; // mg/l, the "TKN" outflow there
};

MaterialChoice ChooseMaterial(SearchContext& search, std::size_t first, double A_top)
{
    search.Log(QStringLiteral("Choice of a material"));
    MaterialChoice choice { false, first, A_top, 0 };
    while (choice.material < search.Materials()) {
        const Evaluation e
            = search.Run(QStringLiteral("A_Max"), Pollutant::TKN, choice.A_hi, choice.material);
        choice.C_hi = e.concentration;
        search.Log(QStringLiteral("Calculations for TKN A_Max (") + search.N(choice.A_hi)
            + QStringLiteral(") for material ") + search.Name(choice.material) + QStringLiteral(" : ")
            + search.N(choice.C_hi));
        const bool shortcutAccepted = search.s.Shortcut_limit / 100 > e.shortcut_share;
        if (search.UpperNH4() >= choice.C_hi && shortcutAccepted) {
            choice.found = true;
            return choice;
        }
        if (shortcutAccepted) {
            ++choice.material; // too dirty even at its largest area
        } else {
            // Shortcutting too often: the same material on a smaller filter, not below A_min.
            choice.A_hi = (1 - search.s.Shortcut_iter) * choice.A_hi;
            if (!(choice.A_hi >= search.s.A_min))
                return choice;
        }
    }
    return choice;
}

// The TKN phase: A_min when it is clean enough already; otherwise the area that linear
// interpolation between a too dirty and a clean area brings within the tolerance band, or,
// after max_iterations runs without landing in it, the smallest area known to be clean.
struct TknArea {
    double area = 0; // m2
    bool atA_min = false; // clean enough at A_min: the design volume sets the area
};

TknArea TknPhase(SearchContext& search, const MaterialChoice& choice)
{
    search.Log(QStringLiteral("Iteration of filter parameters based on TKN"));
    const double upper = search.UpperNH4();
    const double lower = search.LowerNH4();
    double A_lo = search.s.A_min;
    double C_lo = search.Run(QStringLiteral("A_min"), Pollutant::TKN, A_lo, choice.material).concentration;
    search.Log(QStringLiteral("Calculations for TKN A_Min (") + search.N(A_lo) + QStringLiteral(") : ")
        + search.N(C_lo));
    if (upper > C_lo)
        return { A_lo, true };
    double A_hi = choice.A_hi;
    double C_hi = choice.C_hi;
    double B = 1; // aim above the threshold after a clean run, below it after a dirty one
    for (int it = 1; it <= search.s.max_iterations; ++it) {
        const double target = (1 + B * search.s.tol_NH4 / 100) * search.s.T_NH4;
        const double A_int = app::InterpolateLinear(std::max(target, C_hi), C_lo, A_lo, C_hi, A_hi);
        search.LogInterpolation(A_lo, C_lo, A_hi, C_hi, target, A_int);
        const double s
            = search.Run(search.s.intermediateLabel, Pollutant::TKN, A_int, choice.material).concentration;
        search.Log(QStringLiteral("Calculations for TKN A_Int (") + search.N(A_int) + QStringLiteral(") : ")
            + search.N(s));
        if (lower <= s && s <= upper)
            return { A_int, false };
        if (s >= upper) {
            A_lo = A_int;
            C_lo = s;
            B = -1;
        } else if (s < lower) {
            A_hi = A_int;
            C_hi = s;
            B = 1;
        }
    }
    return { A_hi, false };
}

GoverningLimit Governing(const TknArea& tkn)
{
    return tkn.atA_min ? GoverningLimit::DesignVolume : GoverningLimit::NH4Threshold;
}

// The COD check of the TKN area, reducing it by interpolation when COD is met below it.
struct CodOutcome {
    enum Kind {
        Met, // COD is met at the TKN area
        Reduced, // COD is met down to `area`, which needs a second TKN pass
        NotMet, // COD is not met at A_min, or the interpolation did not settle
    } kind;
    double area = 0; // m2
};

CodOutcome CodPhase(SearchContext& search, double tknArea, std::size_t material)
{
    const double limit = search.UpperCOD();
    const double T_COD = search.s.T_COD;
    double A_hi = tknArea;
    double C_hi = search.Run(QStringLiteral("A_max"), Pollutant::COD, A_hi, material).concentration;
    search.Log(QStringLiteral("Calculations for COD A_Max (") + search.N(A_hi) + QStringLiteral(") : ")
        + search.N(C_hi));
    if (limit > C_hi)
        return { CodOutcome::Met, A_hi };
    double A_lo = search.s.A_min;
    double C_lo = search.Run(QStringLiteral("A_min"), Pollutant::COD, A_lo, material).concentration;
    search.Log(QStringLiteral("Calculations for COD A_Min (") + search.N(A_lo) + QStringLiteral(") : ")
        + search.N(C_lo));
    if (!(limit > C_lo))
        return { CodOutcome::NotMet, 0 };
    for (int it = 1; it <= search.s.max_iterations; ++it) {
        const double A_int = app::InterpolateLinear(T_COD, C_lo, A_lo, C_hi, A_hi);
        search.LogInterpolation(A_lo, C_lo, A_hi, C_hi, T_COD, A_int);
        const double s
            = search.Run(search.s.intermediateLabel, Pollutant::COD, A_int, material).concentration;
        search.Log(QStringLiteral("Calculations for COD A_Int (") + search.N(A_int) + QStringLiteral(") : ")
            + search.N(s));
        // Settled when the next area is within tol_COD % of the clean one.
        if (A_lo * search.s.tol_COD / 100 >= A_int - A_lo)
            return { CodOutcome::Reduced, A_lo };
        if (s <= T_COD) {
            A_lo = A_int;
            C_lo = s;
        } else {
            A_hi = A_int;
            C_hi = s;
        }
    }
    return { CodOutcome::NotMet, 0 };
}

// The two confirmation runs at the area found; they inform the run log only.
void ConfirmationRuns(SearchContext& search, double area, std::size_t material)
{
    for (const Pollutant pollutant : { Pollutant::TSS, Pollutant::NO3 }) {
        const QString code = PollutantCode(pollutant);
        const double c = search.Run(code, pollutant, area, material).concentration;
        search.Log(QStringLiteral("Calculations for ") + code + QStringLiteral(" A_Sol (") + search.N(area)
            + QStringLiteral(") : ") + search.N(c));
    }
}

// Every evaluation a run of the study; the shortcut share from the run's counters.
class StudyEvaluations : public SearchStudy {
public:
    explicit StudyEvaluations(FilterStudy& study)
        : study_(study)
    {
    }
    Evaluation Evaluate(
        const QString& label, Pollutant pollutant, double An, const MaterialValues& material) override
    {
        Evaluation e;
        e.concentration = study_.SimulateFilter(label, pollutant, An, material);
        const RunResult& r = study_.lastResult();
        e.shortcut_share = r.NbTsOutflow != 0
            ? static_cast<double>(r.NbTsShortcutting) / static_cast<double>(r.NbTsOutflow)
            : 0;
        return e;
    }

private:
    FilterStudy& study_;
};

} // namespace

SearchOutcome SearchSolution(SearchStudy& study, const std::vector<MaterialValues>& materials,
    const SearchSettings& settings, app::RunLog& log)
{
    SearchContext search(study, materials, settings, log);
    SearchOutcome out;
    search.Log(QStringLiteral("Starting to search for a solution"));
    const MaterialChoice first = ChooseMaterial(search, 0, settings.A_max);
    out.material = first.material;
    if (!first.found)
        return out;
    const TknArea tkn = TknPhase(search, first);
    const CodOutcome cod = CodPhase(search, tkn.area, first.material);
    if (cod.kind == CodOutcome::Met) {
        out.SolutionFound = true;
        out.AreaFound = cod.area;
        out.governing = Governing(tkn);
    } else if (cod.kind == CodOutcome::Reduced) {
        // The second pass: the same material on, from the COD-reduced area; its TKN area is
        // the solution.
        const MaterialChoice second = ChooseMaterial(search, first.material, cod.area);
        out.material = second.material;
        if (second.found) {
            const TknArea secondTkn = TknPhase(search, second);
            out.SolutionFound = true;
            out.AreaFound = secondTkn.area;
            out.governing = Governing(secondTkn);
        }
    }
    if (out.SolutionFound)
        ConfirmationRuns(search, out.AreaFound, out.material);
    return out;
}

SearchOutcome SearchSolution(FilterStudy& study, const std::vector<MaterialValues>& materials,
    const SearchSettings& search, app::RunLog& log)
{
    StudyEvaluations evaluations(study);
    return SearchSolution(evaluations, materials, search, log);
}

} // namespace nimbel::engine
