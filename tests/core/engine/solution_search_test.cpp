// The solution search over a stand-in study that answers each evaluation from a script: every
// case lists the evaluations the search must ask for, in order (label, pollutant, area,
// material), with the concentration and shortcut share each one gives back, and the outcome.
// Thresholds: NH4-N 10 mg/l (band 9.8 to 10.2), COD 100 mg/l (accepted below 102).
#include "core/app/run_log.h"
#include "core/engine/solution_search.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using namespace nimbel;
using namespace nimbel::engine;

namespace {

struct Call {
    const char* label;
    Pollutant pollutant;
    double area; // m2
    int material; // CODE
    double concentration; // mg/l given back
    double share = 0; // shortcut share given back
};

class ScriptedStudy : public SearchStudy {
public:
    explicit ScriptedStudy(const std::vector<Call>& script)
        : script_(script)
    {
    }
    Evaluation Evaluate(
        const QString& label, Pollutant pollutant, double An, const MaterialValues& material) override
    {
        asked.push_back({ label.toStdString(), pollutant, An, material.CODE, material.NOM.toStdString() });
        if (asked.size() > script_.size())
            throw std::runtime_error("an evaluation beyond the script"); // ends a runaway search
        const Call& c = script_[asked.size() - 1];
        return { c.concentration, c.share };
    }

    struct Asked {
        std::string label;
        Pollutant pollutant;
        double area;
        int material;
        std::string name;
    };
    std::vector<Asked> asked;

private:
    const std::vector<Call>& script_;
};

std::vector<MaterialValues> ThreeMaterials()
{
    std::vector<MaterialValues> materials(3);
    for (int i = 0; i < 3; ++i) {
        materials[i].CODE = i + 1;
        materials[i].NOM = QStringLiteral("M%1").arg(i + 1);
    }
    return materials;
}

struct SearchCase {
    const char* name;
    double A_min, A_max; // m2
    int max_iterations;
    std::vector<Call> script;
    bool SolutionFound;
    double AreaFound; // m2
    std::size_t material; // row the search ends on
    GoverningLimit governing; // what set the area found
};

// Areas of the interpolations, worked out by hand: A_lo + (target - C_lo) x (A_hi - A_lo) /
// (C_hi - C_lo).
const SearchCase kCases[] = {
    { "NextMaterialThenCleanAtAminAndCodMet", 100, 400, 40,
        {
            { "A_Max", Pollutant::TKN, 400, 1, 12, 0.1 }, // too dirty with little shortcutting: next material
            { "A_Max", Pollutant::TKN, 400, 2, 8, 0.1 }, // passes
            { "A_min", Pollutant::TKN, 100, 2, 5 }, // clean already at A_min
            { "A_max", Pollutant::COD, 100, 2, 50 }, // COD met at the TKN area
            { "TSS", Pollutant::TSS, 100, 2, 30 },
            { "NO3", Pollutant::NO3, 100, 2, 4 },
        },
        true, 100, 1, GoverningLimit::DesignVolume }, // clean at A_min: the design volume sets it
    { "ShortcutReductionThenInterpolationInTheBand", 100, 400, 40,
        {
            { "A_Max", Pollutant::TKN, 400, 1, 5, 0.6 }, // clean but shortcutting 60 %: 5 % smaller
            { "A_Max", Pollutant::TKN, 380, 1, 6, 0.4 }, // passes at 0.95 x 400
            { "A_min", Pollutant::TKN, 100, 1, 20 },
            { "1", Pollutant::TKN, 296, 1, 10.0 }, // 100 + (10.2 - 20) x 280 / (6 - 20), in the band
            { "A_max", Pollutant::COD, 296, 1, 50 },
            { "TSS", Pollutant::TSS, 296, 1, 30 },
            { "NO3", Pollutant::NO3, 296, 1, 4 },
        },
        true, 296, 0, GoverningLimit::NH4Threshold },
    { "TknInterpolationFromBothSides", 100, 400, 40,
        {
            { "A_Max", Pollutant::TKN, 400, 1, 5 },
            { "A_min", Pollutant::TKN, 100, 1, 20 },
            { "1", Pollutant::TKN, 296, 1, 12 }, // 100 + 9.8 x 300 / 15; too dirty: aim at 9.8 next
            { "1", Pollutant::TKN, 296 + 2.2 * 104 / 7, 1, 9 }, // = 328.686; too clean: aim at 10.2 next
            { "1", Pollutant::TKN, 296 + 1.8 * (2.2 * 104 / 7) / 3, 1, 10.1 }, // = 315.611, in the band
            { "A_max", Pollutant::COD, 296 + 1.8 * (2.2 * 104 / 7) / 3, 1, 50 },
            { "TSS", Pollutant::TSS, 296 + 1.8 * (2.2 * 104 / 7) / 3, 1, 30 },
            { "NO3", Pollutant::NO3, 296 + 1.8 * (2.2 * 104 / 7) / 3, 1, 4 },
        },
        true, 296 + 1.8 * (2.2 * 104 / 7) / 3, 0, GoverningLimit::NH4Threshold },
    { "TknIterationsSpentKeepTheLastCleanArea", 100, 400, 2,
        {
            { "A_Max", Pollutant::TKN, 400, 1, 5 },
            { "A_min", Pollutant::TKN, 100, 1, 20 },
            { "1", Pollutant::TKN, 296, 1, 12 }, // too dirty
            { "1", Pollutant::TKN, 296 + 2.2 * 104 / 7, 1, 11 }, // too dirty again; two iterations spent
            { "A_max", Pollutant::COD, 400, 1, 50 }, // the TKN phase kept A_hi = 400
            { "TSS", Pollutant::TSS, 400, 1, 30 },
            { "NO3", Pollutant::NO3, 400, 1, 4 },
        },
        true, 400, 0, GoverningLimit::NH4Threshold },
    { "CodReductionThenSecondPass", 100, 400, 40,
        {
            { "A_Max", Pollutant::TKN, 400, 1, 5 },
            { "A_min", Pollutant::TKN, 100, 1, 20 },
            { "1", Pollutant::TKN, 296, 1, 10 }, // TKN area 296
            { "A_max", Pollutant::COD, 296, 1, 150 }, // COD not met there
            { "A_min", Pollutant::COD, 100, 1, 50 }, // met at A_min
            { "1", Pollutant::COD, 198, 1, 98 }, // 100 + (100 - 50) x 196 / 100; clean: A_lo := 198
            { "1", Pollutant::COD, 198 + 2.0 * 98 / 52, 1, 100.5 }, // = 201.769: within 2 % of 198, settled
            { "A_Max", Pollutant::TKN, 198, 1, 9.9 }, // second pass from the COD area, same material
            { "A_min", Pollutant::TKN, 100, 1, 20 },
            { "1", Pollutant::TKN, 100 + 9.8 * 98 / 10.1, 1, 10 }, // = 195.089, in the band: the solution
            { "TSS", Pollutant::TSS, 100 + 9.8 * 98 / 10.1, 1, 30 },
            { "NO3", Pollutant::NO3, 100 + 9.8 * 98 / 10.1, 1, 4 },
        },
        true, 100 + 9.8 * 98 / 10.1, 0, GoverningLimit::NH4Threshold },
    { "SecondPassCleanAtAminIsTheDesignVolume", 100, 400, 40,
        {
            { "A_Max", Pollutant::TKN, 400, 1, 5 },
            { "A_min", Pollutant::TKN, 100, 1, 20 },
            { "1", Pollutant::TKN, 296, 1, 10 },
            { "A_max", Pollutant::COD, 296, 1, 150 },
            { "A_min", Pollutant::COD, 100, 1, 50 },
            { "1", Pollutant::COD, 198, 1, 98 },
            { "1", Pollutant::COD, 198 + 2.0 * 98 / 52, 1, 100.5 }, // settled at 198
            { "A_Max", Pollutant::TKN, 198, 1, 9.9 },
            { "A_min", Pollutant::TKN, 100, 1, 9 }, // clean at A_min in the second pass
            { "TSS", Pollutant::TSS, 100, 1, 30 },
            { "NO3", Pollutant::NO3, 100, 1, 4 },
        },
        true, 100, 0, GoverningLimit::DesignVolume },
    { "CodNotMetAtAminIsNoSolution", 100, 400, 40,
        {
            { "A_Max", Pollutant::TKN, 400, 1, 5 },
            { "A_min", Pollutant::TKN, 100, 1, 5 },
            { "A_max", Pollutant::COD, 100, 1, 150 },
            { "A_min", Pollutant::COD, 100, 1, 150 },
        },
        false, 0, 0, GoverningLimit::None },
    { "EveryMaterialTooDirtyIsNoSolution", 100, 400, 40,
        {
            { "A_Max", Pollutant::TKN, 400, 1, 12 },
            { "A_Max", Pollutant::TKN, 400, 2, 11 },
            { "A_Max", Pollutant::TKN, 400, 3, 10.5 },
        },
        false, 0, 3, GoverningLimit::None },
    { "ShortcuttingDownToAminIsNoSolution", 360, 400, 40,
        {
            { "A_Max", Pollutant::TKN, 400, 1, 5, 0.9 }, { "A_Max", Pollutant::TKN, 380, 1, 5, 0.9 },
            { "A_Max", Pollutant::TKN, 0.95 * 380, 1, 5, 0.9 }, // 361; next 342.95 is below A_min
        },
        false, 0, 0, GoverningLimit::None },
};

class Search : public testing::TestWithParam<SearchCase> { };

TEST_P(Search, AsksForTheScriptedEvaluationsAndEndsAsExpected)
{
    const SearchCase& c = GetParam();
    SearchSettings settings;
    settings.T_NH4 = 10;
    settings.T_COD = 100;
    settings.A_min = c.A_min;
    settings.A_max = c.A_max;
    settings.max_iterations = c.max_iterations;
    ScriptedStudy study(c.script);
    app::RunLog noLog;
    const SearchOutcome out = SearchSolution(study, ThreeMaterials(), settings, noLog);

    ASSERT_EQ(study.asked.size(), c.script.size());
    for (std::size_t i = 0; i < c.script.size(); ++i) {
        const Call& expected = c.script[i];
        const ScriptedStudy::Asked& asked = study.asked[i];
        SCOPED_TRACE("evaluation " + std::to_string(i + 1));
        EXPECT_EQ(asked.label, expected.label);
        EXPECT_EQ(asked.pollutant, expected.pollutant);
        EXPECT_NEAR(asked.area, expected.area, 1e-9);
        EXPECT_EQ(asked.material, expected.material);
        EXPECT_EQ(asked.name, "M" + std::to_string(expected.material));
    }
    EXPECT_EQ(out.SolutionFound, c.SolutionFound);
    EXPECT_NEAR(out.AreaFound, c.AreaFound, 1e-9);
    EXPECT_EQ(out.material, c.material);
    EXPECT_EQ(out.governing, c.governing);
}

INSTANTIATE_TEST_SUITE_P(Phases, Search, testing::ValuesIn(kCases),
    [](const testing::TestParamInfo<SearchCase>& info) { return std::string(info.param.name); });

} // namespace
