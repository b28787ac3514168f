#include "core/engine/solution_search.h"

#include "core/app/rounding.h"
#include "core/app/run_log.h"

#include <algorithm>

namespace nimbel::engine {

namespace {

// The search, step by step as its description reads; one object per search.
class Search {
public:
    Search(FilterStudy& study, const std::vector<MaterialValues>& materials, const SearchSettings& s,
        app::RunLog& log)
        : study_(study)
        , materials_(materials)
        , s_(s)
        , log_(log)
    {
    }

    SearchOutcome Run();

private:
    double Simulate(const QString& label, const QString& pollutant, double area)
    {
        return study_.SimulateFilter(label, pollutant, area);
    }
    double ShortcutShare() const
    {
        const RunResult& r = study_.lastResult();
        return r.NbTsOutflow != 0
            ? static_cast<double>(r.NbTsShortcutting) / static_cast<double>(r.NbTsOutflow)
            : 0;
    }
    QString N(double value) const { return log_.Number(value); }
    void Log(const QString& line) { log_.Line(line); }
    void Found(double area)
    {
        out_.SolutionFound = true;
        out_.AreaFound = area;
        searching_ = false;
    }
    bool PastLastMaterial() const { return out_.material >= materials_.size(); }

    void ChooseMaterial();
    void TknPhase();
    void CodPhase();

    FilterStudy& study_;
    const std::vector<MaterialValues>& materials_;
    const SearchSettings& s_;
    app::RunLog& log_;
    SearchOutcome out_;

    double A_top = 0, A_lo = 0, C_lo = 0, A_hi = 0, C_hi = 0;
    bool searching_ = true, second_pass = false, mat_found = false, ok = true, done = false;
};

SearchOutcome Search::Run()
{
    A_top = s_.A_max;
    Log(QStringLiteral("Starting to search for a solution"));
    while (searching_) {
        ChooseMaterial();
        TknPhase();
        if (mat_found && done && !second_pass)
            CodPhase();
    }
    if (out_.SolutionFound) {
        double r = Simulate(QStringLiteral("TSS"), QStringLiteral("TSS"), out_.AreaFound);
        Log(QStringLiteral("Calculations for TSS A_Sol (") + N(out_.AreaFound) + QStringLiteral(") : ")
            + N(r));
        r = Simulate(QStringLiteral("NO3"), QStringLiteral("NO3"), out_.AreaFound);
        Log(QStringLiteral("Calculations for NO3 A_Sol (") + N(out_.AreaFound) + QStringLiteral(") : ")
            + N(r));
    }
    return out_;
}

void Search::ChooseMaterial()
{
    A_lo = s_.A_min;
    A_hi = A_top;
    mat_found = false;
    ok = true;
    Log(QStringLiteral("Choice of a material"));
    const double limit = (1 + s_.tol_NH4 / 100) * s_.T_NH4;
    while (!PastLastMaterial() && !mat_found && ok) {
        study_.settings.material = materials_[out_.material];
        C_hi = Simulate(QStringLiteral("A_Max"), QStringLiteral("TKN"), A_hi);
        Log(QStringLiteral("Calculations for TKN A_Max (") + N(A_hi) + QStringLiteral(") for material ")
            + materials_[out_.material].NOM + QStringLiteral(" : ") + N(C_hi));
        const double share = ShortcutShare();
        if (limit >= C_hi && s_.Shortcut_limit / 100 > share) {
            mat_found = true;
        } else if (s_.Shortcut_limit / 100 > share) {
            ++out_.material;
        } else {
            A_hi = (1 - s_.Shortcut_iter) * A_hi;
            ok = ok && A_hi >= s_.A_min;
        }
    }
}

void Search::TknPhase()
{
    if (!(mat_found && ok)) {
        done = false;
        searching_ = false;
        return;
    }
    Log(QStringLiteral("Iteration of filter parameters based on TKN"));
    done = false;
    const double upper = (1 + s_.tol_NH4 / 100) * s_.T_NH4;
    const double lower = (1 - s_.tol_NH4 / 100) * s_.T_NH4;
    C_lo = Simulate(QStringLiteral("A_min"), QStringLiteral("TKN"), A_lo);
    Log(QStringLiteral("Calculations for TKN A_Min (") + N(A_lo) + QStringLiteral(") : ") + N(C_lo));
    if (upper > C_lo) {
        A_top = A_lo;
        done = true;
        if (second_pass)
            Found(A_top);
        return;
    }
    double B = 1;
    for (int it = 1; !done && it <= s_.max_iterations;) {
        const double target = (1 + B * s_.tol_NH4 / 100) * s_.T_NH4;
        A_top = app::InterpolateLinear(std::max(target, C_hi), C_lo, A_lo, C_hi, A_hi);
        Log(QStringLiteral("Linear Interpolation (") + N(A_lo) + QLatin1Char(',') + N(C_lo)
            + QStringLiteral("),(") + N(A_hi) + QLatin1Char(',') + N(C_hi) + QStringLiteral("),(") + N(target)
            + QStringLiteral(") Result = (") + N(A_top) + QLatin1Char(')'));
        const double s = Simulate(s_.intermediateLabel, QStringLiteral("TKN"), A_top);
        Log(QStringLiteral("Calculations for TKN A_Int (") + N(A_top) + QStringLiteral(") : ") + N(s));
        if (lower <= s && s <= upper) {
            done = true;
            if (second_pass)
                Found(A_top);
        }
        if (s >= upper) {
            ++it;
            A_lo = A_top;
            C_lo = s;
            B = -1;
        }
        if (s < lower) {
            ++it;
            A_hi = A_top;
            C_hi = s;
            B = 1;
        }
    }
    if (!done) {
        done = true;
        if (second_pass)
            Found(A_hi);
        else
            A_top = A_hi;
    }
}

void Search::CodPhase()
{
    const double limit = (1 + s_.tol_COD / 100) * s_.T_COD;
    A_hi = A_top;
    C_hi = Simulate(QStringLiteral("A_max"), QStringLiteral("COD"), A_hi);
    Log(QStringLiteral("Calculations for COD A_Max (") + N(A_hi) + QStringLiteral(") : ") + N(C_hi));
    if (limit > C_hi) {
        Found(A_hi);
    } else {
        A_lo = s_.A_min;
        C_lo = Simulate(QStringLiteral("A_min"), QStringLiteral("COD"), A_lo);
        Log(QStringLiteral("Calculations for COD A_Min (") + N(A_lo) + QStringLiteral(") : ") + N(C_lo));
        if (limit > C_lo) {
            bool finished = false;
            int it = 1;
            while (!finished && it <= s_.max_iterations) {
                A_top = app::InterpolateLinear(s_.T_COD, C_lo, A_lo, C_hi, A_hi);
                Log(QStringLiteral("Linear Interpolation (") + N(A_lo) + QLatin1Char(',') + N(C_lo)
                    + QStringLiteral("),(") + N(A_hi) + QLatin1Char(',') + N(C_hi) + QStringLiteral("),(")
                    + N(s_.T_COD) + QStringLiteral(") Result = (") + N(A_top) + QLatin1Char(')'));
                const double s = Simulate(s_.intermediateLabel, QStringLiteral("COD"), A_top);
                Log(QStringLiteral("Calculations for COD A_Int (") + N(A_top) + QStringLiteral(") : ")
                    + N(s));
                if (A_lo * s_.tol_COD / 100 >= A_top - A_lo) {
                    A_top = A_lo;
                    finished = true;
                } else {
                    ++it;
                    if (s <= s_.T_COD) {
                        A_lo = A_top;
                        C_lo = s;
                    } else {
                        A_hi = A_top;
                        C_hi = s;
                    }
                }
            }
            if (!finished)
                searching_ = false;
        } else {
            searching_ = false;
        }
    }
    second_pass = true;
}

} // namespace

SearchOutcome SearchSolution(FilterStudy& study, const std::vector<MaterialValues>& materials,
    const SearchSettings& search, app::RunLog& log)
{
    return Search(study, materials, search, log).Run();
}

} // namespace nimbel::engine
