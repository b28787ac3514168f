// The named parameters of the printed results report: the entries in the program's formats, the
// five most loaded windows by the report's own rule, and the words of each language.
#include "core/app/program_format.h"
#include "core/results/history_ranking.h"
#include "core/results/report_parameters.h"

#include <gtest/gtest.h>

#include <map>

using namespace nimbel;
using namespace nimbel::results;

namespace {

std::map<QString, QString> ByName(const std::vector<ReportParameter>& list)
{
    std::map<QString, QString> named;
    for (const ReportParameter& p : list)
        EXPECT_TRUE(named.emplace(p.name, p.value).second) << "set twice: " << p.name.toStdString();
    return named;
}

// A study of 2021 whose third window starts in the year and ends after it; two windows empty.
calc::StudyRecord Study()
{
    calc::StudyRecord r;
    r.SelectedYearStart = QDate(2021, 1, 1);
    r.SelectedYearEnd = QDate(2021, 12, 31);
    r.HighestLoadWindows[0] = { QDate(2021, 3, 1), QDate(2021, 3, 5), 1234567.891, 456.7891 };
    r.HighestLoadWindows[1] = { QDate(2020, 12, 30), QDate(2021, 1, 3), 2000, 10 };
    r.HighestLoadWindows[2] = { QDate(2021, 12, 29), QDate(2022, 1, 2), 1500.5, 9.25 };
    calc::ProjectParameters& p = r.parameters;
    p.A_land = 1234.5;
    p.A_ori_top_to_bottom = 0.125; // written with two decimals, a true half away from zero
    p.V_design = 1140;
    p.F_out_max = 80;
    p.NH4_N_threshold = 10;
    p.NO3_threshold = 12.5;
    p.COD_threshold = 90;
    p.TSS_threshold = 35;
    p.Coderegion = QStringLiteral("3");
    p.Land_use = QStringLiteral("3");
    p.Imp_coef = QStringLiteral("33"); // typed, not one of the list's choices
    p.Wetland_type = 1;
    p.PE = 2500;
    p.Flow_ret = 12;
    p.A_catch = 50;
    return r;
}

ResultsModel Model(int customPercent)
{
    ResultsModel model;
    model.materials
        = { { 1, QStringLiteral("Coarse sand") }, { 2, QStringLiteral("Sand with 7cm zeolite") } };
    model.customPercent = customPercent;
    model.smallestAreas = { { 1, QStringLiteral("Coarse sand"), 140, 126.7, 100, 140, 100, {} },
        { 2, QStringLiteral("Sand with 7cm zeolite"), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
            std::nullopt, {} } };
    return model;
}

TEST(ReportParameters, EntriesAndWindowsInTheProgramFormatsWithEmptyWindowsFromTheirEmptyValues)
{
    const std::map<QString, QString> v
        = ByName(MakeReportParameters(Study(), Model(90), Language::English, app::ProgramFormat::Program()));
    const std::map<QString, QString> expected {
        { "WetlandType", "Combined sewer overflow" },
        { "CodeRegion", "Semi-continental (Metz)\t3" },
        { "ALand", "1 234,50" },
        { "A_ori_top_to_bottom", "0,13" },
        { "PE", "2500" },
        { "FlowRet", "12" },
        { "ACatch", "50" },
        { "LandUse", "Urban area\t3" },
        { "ImpCoef", "33" },
        { "COD", "90" },
        { "NH4N", "10,00" },
        { "TSS", "35" },
        { "NO3", "12,50" },
        { "FOutMax", "80,00" },
        { "VDesign", "1 140,00" },
        { "Begin0", "01/03/2021" },
        { "End0", "05/03/2021" },
        { "TKNLoad0", "1 234 567,891" }, // g, not the ranking table's kg
        { "AvFlow0", "456,789" },
        { "SelYear0", "Yes" },
        { "SelYear1", "No" }, // begins the day before the year
        { "Begin2", "29/12/2021" },
        { "SelYear2", "No" }, // begins in the year, ends after it
        { "Begin3", "30/12/1899" },
        { "End3", "30/12/1899" },
        { "TKNLoad3", "0,000" },
        { "AvFlow3", "0,000" },
        { "SelYear3", "No" },
        { "Begin4", "30/12/1899" },
        { "Mat1", "Coarse sand" },
        { "Mat2", "Sand with 7cm zeolite" },
        { "Mat3", "3" }, // no such material: its code, as the page's legend shows it
        { "Customper", "90%" },
        // The answer of each material, one a line, as the results page gives it.
        { "SmallestArea",
            "Coarse sand: 140 m2 (the limits are crossed between 100 and 140 m2)\nSand with 7cm zeolite: no "
            "area "
            "studied meets every threshold" },
    };
    for (const auto& [name, value] : expected) {
        ASSERT_TRUE(v.count(name)) << name.toStdString();
        EXPECT_EQ(v.at(name), value) << name.toStdString();
    }
    // 15 entries, 5 x 5 window values, 4 materials, the custom percentile, the answer.
    EXPECT_EQ(v.size(), 46u);
}

TEST(ReportParameters, TheReportAndTheRankingTableDisagreeOnAWindowEndingAfterTheYear)
{
    const calc::StudyRecord r = Study();
    const auto rows = RankingRows(r.HighestLoadWindows, r.SelectedYearStart, r.SelectedYearEnd);
    ASSERT_TRUE(rows[2].has_value());
    EXPECT_TRUE(rows[2]->InSelectedYear);
    EXPECT_FALSE(WindowWithinYear(r.HighestLoadWindows[2], r.SelectedYearStart, r.SelectedYearEnd));
    // Both ends on the year's own ends are within it.
    EXPECT_TRUE(WindowWithinYear(
        { QDate(2021, 1, 1), QDate(2021, 12, 31), 0, 0 }, r.SelectedYearStart, r.SelectedYearEnd));
}

TEST(ReportParameters, FrenchGivesItsReportItsWordsAndItsChoices)
{
    EXPECT_EQ(ReportName(Language::English), "GesVisuOD1");
    EXPECT_EQ(ReportName(Language::French), "GesVisuOD0");
    calc::StudyRecord r = Study();
    r.parameters.Wetland_type = 0;
    const std::map<QString, QString> v
        = ByName(MakeReportParameters(r, Model(0), Language::French, app::ProgramFormat::Program()));
    EXPECT_EQ(v.at("SelYear0"), "Oui");
    EXPECT_EQ(v.at("SelYear2"), "Non");
    EXPECT_EQ(v.at("WetlandType"), "Un rejet de réseau pluvial strict");
    EXPECT_EQ(v.at("LandUse"), "Zone urbaine\t3");
    EXPECT_EQ(v.at("CodeRegion"), "Semi-continental (Metz)\t3"); // the region names are not translated
    EXPECT_EQ(v.at("Customper"), "0%");
}

TEST(ReportParameters, ListValuesOutsideTheListsHaveNoItemLine)
{
    EXPECT_EQ(LandUseItemLine(QStringLiteral("7"), Language::English), QString());
    EXPECT_EQ(LandUseItemLine(QStringLiteral("x"), Language::English), QString());
    EXPECT_EQ(RegionItemLine(QStringLiteral("0")), QString());
    EXPECT_EQ(RegionItemLine(QStringLiteral("5")), QStringLiteral("Océanique (Quimper)\t5"));
}

} // namespace
