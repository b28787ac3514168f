/*
 * Builds the two language versions of the results report as page definitions, with no study values
 * in them. Names in braces stay in the texts as parameters, and charts are left as named slots
 * that the picture table links to chart names. ResultsReport adds the pages in order, with a
 * running number through the pollutant pages and fixed numbers at the end. The contents list, the
 * page names and the picture table each state page numbers, so a page added or removed must be
 * carried through all three.
 */
#include "gui/report/results_report.h"
#include "gui/parameter_captions.h"

#include "core/results/report_parameters.h"
#include "gui/charts/chart_style.h"
#include "gui/charts/chart_texts.h"
#include "gui/page_texts.h"
#include "gui/report/report_pages.h"

namespace nimbel::gui::report {

namespace {

using namespace captions;

using results::SeriesKey;

const Bilingual kHeading { "Nimbel Talmère - Own Dataset - calculation export",
    "Nimbel Talmère - Dimensionnement sur jeu de données - export des calculs" };
const Bilingual kContentsTitle { "Contents", "Sommaire" };
const Bilingual kExportTitle { " Own Dataset - calculation export",
    " Dimensionnement sur jeu de données - export des calculs" };
const Bilingual kUserInput { "User input parameters", "Paramètres saisis" };
// Paired by index with kContentsPages; the loop in FirstPage runs over this array, so both need
// the same length.
const Bilingual kContents[]
    = { { "User input parameters", "Paramètres saisis" }, { "NH4-N Results", "Résultats N-NH4+" },
          { "COD Results", "Résultats DCO" }, { "TSS Results", "Résultats TSS" },
          { "NO3-N Results", "Résultats N-NO3" }, { "Flow volumes", "Charge hydraulique" },
          { "Ranking table", "Tableau de classement" }, { "History", "Chronique évènementielle" } };
// These follow from the page counts: a pollutant with four materials takes 2 x 5 curve pages and 1
// row page, 11 in all, and one without takes 2 x 2 + 1 = 5. From page 3 that gives 3 + 11 = 14, 14
// + 5 = 19, 19 + 5 = 24 and 24 + 11 = 35.
constexpr int kContentsPages[] = { 2, 3, 14, 19, 24, 35, 36, 37 };

// The chart pages' titles by pollutant, in the order of results::kPollutantCodes.
const Bilingual kPollutantTitles[] = { { "Charts - Results - NH4-N", "Graphiques - Résultats - N-NH4+" },
    { "Charts - Results - COD", "Graphiques - Résultats - DCO" },
    { "Charts - Results - TSS", "Graphiques - Résultats - TSS" },
    { "Charts - Results - NO3-N", "Graphiques - Résultats - N-NO3" } };
const Bilingual kFlowVolumesTitle { "Charts - Worst year - Flow volumes",
    "Graphiques - Année retenue - Charge hydraulique" };
const Bilingual kRankingTitle { "Ranking table",
    "Tableau de données pour les 5 évènements les plus chargés" };
const Bilingual kHistoryTitle { "Charts - History", "Graphiques - Chronique évènementielle" };

const Bilingual kLegend { "Legend", "Légende" };
const Bilingual kAllMaterials { "All materials", "Tous matériaux" };
const Bilingual kThreshold { "Threshold", "Niveau de rejet visé" };
const Bilingual kLoad { "Load", "Charge hydraulique annuelle" };

// RankingPage reads the titles, units and weights by the same index, so a new column needs an
// entry in all three arrays and a cell in each row.
const Bilingual kRankingColumns[]
    = { { "#", "#" }, { "Beginning", "Début d'évènement" }, { "End", "Fin d'évènement" },
          { "TKN Load", "Masse N-NH4+ rejetèe" }, { "Av. flow", "Volume moyen journalier rejeté" },
          { "Falling in the selected year", "Dans l'année sélectionnée" } };
const Bilingual kRankingUnits[]
    = { { "", "" }, { "", "" }, { "", "" }, { "g", "g" }, { "m3 / day", "m3 / jour" }, { "", "" } };
// As the page's ranking table shares its width.
constexpr double kRankingWeights[] = { 150, 208, 208, 208, 207, 207 };

QColor Colour(SeriesKey key)
{
    // Only the key is filled in; the colour comes from the chart style, so the legend needs no
    // palette of its own.
    return charts::SeriesColour({ key, 0, {}, {} });
}

// The legend of a curve page: materials or percentiles, then threshold, load and shortcutting.
std::vector<LegendEntry> CurveLegend(
    const QString& pollutant, bool concentration, bool perMaterial, Language l)
{
    // The order of the calls is the order of the entries. An all-materials concentration page of a
    // four-material pollutant gets 4 materials, the threshold, the load and the shortcutting line,
    // 7 entries; its flux page gets 6.
    std::vector<LegendEntry> legend;
    // A page for one material tells percentiles apart, so the colours stand for series here and
    // for materials in the other branches.
    if (perMaterial) {
        legend.push_back({ Colour(SeriesKey::Max), QStringLiteral("100%"), true, Qt::SolidLine, {} });
        legend.push_back({ Colour(SeriesKey::Median), QStringLiteral("50%"), true, Qt::SolidLine, {} });
        legend.push_back({ Colour(SeriesKey::Custom), QStringLiteral("{Customper}"), true, Qt::SolidLine,
            QStringLiteral("0%") });
    } else if (results::PerMaterial(pollutant)) {
        // Material codes start at 1, giving the parameters {Mat1} to {Mat4}.
        for (int code = 1; code <= 4; ++code) {
            legend.push_back({ charts::MaterialColour(code), QStringLiteral("{Mat%1}").arg(code), true,
                Qt::SolidLine, {} });
        }
    } else {
        legend.push_back({ charts::MaterialColour(1), kAllMaterials.in(l), true, Qt::SolidLine, {} });
    }
    // The threshold is a concentration limit, so flux pages leave it out.
    if (concentration)
        legend.push_back({ Colour(SeriesKey::Threshold), kThreshold.in(l), false, Qt::SolidLine, {} });
    legend.push_back({ Colour(SeriesKey::Load), kLoad.in(l), false, Qt::SolidLine, {} });
    // The line style follows the kind of page: dash-dot beside the percentiles, solid beside the
    // materials.
    legend.push_back({ Colour(SeriesKey::ShortCircuit), charts::ShortCircuitLegend(l), false,
        perMaterial ? Qt::DashDotLine : Qt::SolidLine, {} });
    return legend;
}

QString PageName(int number)
{
    // This text is the key by which the picture table finds a page, so "Page13" here must match
    // "Page13" there.
    return QStringLiteral("Page") + QString::number(number);
}

std::unique_ptr<ReportPage> FirstPage(Language l)
{
    // Each line joins a title in the report's language with its page number, which does not depend
    // on the language.
    std::vector<ContentsLine> lines;
    for (std::size_t i = 0; i < std::size(kContents); ++i)
        lines.push_back({ kContents[i].in(l), kContentsPages[i] });
    // The study's answer on its first page, under the contents.
    return std::make_unique<ContentsPage>(PageName(1), kContentsTitle.in(l), QStringLiteral("Nimbel Talmère"),
        kExportTitle.in(l), QString(), std::move(lines),
        ContentsSummary { results::SmallestAreaHeading(l), QStringLiteral("{SmallestArea}") });
}

// The entries an own-dataset study reads. The catchment, its land use and the wastewater of a
// combined sewer (population, overflow threshold) make the reference series of an applicability
// test: an own-dataset study reads its measured series instead, and the page hides them.
std::unique_ptr<ReportPage> UserInputPage(Language l)
{
    // The unit is plain text around the parameter, so the value put in for {ALand} must already be
    // in m2.
    std::vector<ValueGroup> left {
        { kOwnParameters.in(l),
            { { kRegion.in(l), QStringLiteral("{CodeRegion}") },
                { kLand.in(l), QStringLiteral("{ALand} m2") },
                { kOrifice.in(l), QStringLiteral("{A_ori_top_to_bottom}") },
                { kWetland.in(l), QStringLiteral("{WetlandType}") } } },
    };
    std::vector<ValueGroup> right { { kThresholds.in(l),
        { { kCod.in(l), QStringLiteral("{COD} mg/L") }, { kNh4.in(l), QStringLiteral("{NH4N} mg/L") },
            { kTss.in(l), QStringLiteral("{TSS} mg/L") }, { kNo3.in(l), QStringLiteral("{NO3} mg/L") },
            { kRelease.in(l), QStringLiteral("{FOutMax} m3/h") },
            { kVolume.in(l), QStringLiteral("{VDesign} m3") } } } };
    return std::make_unique<ValuesPage>(PageName(2), kUserInput.in(l), std::move(left), std::move(right));
}

// The pages of one pollutant from page `number` on: concentrations (all materials, then each
// material), fluxes likewise, then the three box charts. Returns the next page's number.
int AddPollutantPages(Report& report, int number, int pollutantIndex, Language l)
{
    // The index picks both the code and the title, so kPollutantTitles must keep the order of the
    // codes.
    const QString p = QLatin1String(results::kPollutantCodes[pollutantIndex]);
    const QString title = kPollutantTitles[pollutantIndex].in(l);
    const int materials = results::PerMaterial(p) ? 4 : 1;
    // COD and TSS: concentration of all materials, of material 1, then the two fluxes.
    for (const bool concentration : { true, false }) {
        // m = 0 is the page of all materials and m > 0 the page of one material, which is also
        // what selects the percentile legend. With materials = 1 the loop still makes two pages.
        for (int m = 0; m <= materials; ++m) {
            report.AddPage(std::make_unique<ChartPage>(
                PageName(number++), title, kLegend.in(l), CurveLegend(p, concentration, m > 0, l)));
        }
    }
    // The three charts share one page and take the slots GRAPH1 to GRAPH3, where a curve page has
    // the single slot GRAPH.
    report.AddPage(std::make_unique<ChartRowPage>(PageName(number++), title, 3));
    return number;
}

std::unique_ptr<ReportPage> RankingPage(Language l)
{
    std::vector<TableColumn> columns;
    for (std::size_t c = 0; c < std::size(kRankingColumns); ++c)
        columns.push_back({ kRankingColumns[c].in(l), kRankingUnits[c].in(l), kRankingWeights[c] });
    std::vector<QStringList> rows;
    // The rank shown counts from 1 but the parameters count from 0: the first row prints 1 and
    // reads {Begin0}, the last prints 5 and reads {Begin4}.
    for (int i = 0; i < 5; ++i) {
        const QString n = QString::number(i);
        rows.push_back({ QString::number(i + 1), QStringLiteral("{Begin%1}").arg(n),
            QStringLiteral("{End%1}").arg(n), QStringLiteral("{TKNLoad%1}").arg(n),
            QStringLiteral("{AvFlow%1}").arg(n), QStringLiteral("{SelYear%1}").arg(n) });
    }
    // The number is fixed, so this page has to be added right after page 35.
    return std::make_unique<TablePage>(
        PageName(36), kRankingTitle.in(l), std::move(columns), std::move(rows));
}

std::unique_ptr<Report> ResultsReport(Language l)
{
    auto report = std::make_unique<Report>(results::ReportName(l), kHeading.in(l));
    report->AddPage(FirstPage(l));
    report->AddPage(UserInputPage(l));
    // Pages 1 and 2 are already added. The four pollutants then take 11, 5, 5 and 11 pages, which
    // leaves number at 35 for the flow volumes.
    int number = 3;
    for (int pollutant = 0; pollutant < 4; ++pollutant)
        number = AddPollutantPages(*report, number, pollutant, l);
    report->AddPage(std::make_unique<ChartRowPage>(PageName(number++), kFlowVolumesTitle.in(l), 4));
    report->AddPage(RankingPage(l));
    // The history page has neither a legend title nor entries, only its chart.
    report->AddPage(std::make_unique<ChartPage>(
        PageName(37), kHistoryTitle.in(l), QString(), std::vector<LegendEntry> {}));
    return report;
}

} // namespace

const std::array<PictureLink, 45>& ResultsReportPictures()
{
    // The entries add up as 13 + 7 + 7 + 13 for the pollutants, 4 for page 35 and 1 for the
    // history, 45 in all. When the count changes, the size has to change here and in the header:
    // too many entries do not compile, and too few leave null names at the end. The table is built
    // at the first call and the reference stays valid afterwards.
    static const std::array<PictureLink, 45> pictures { {
        { "ACW_TKNCC", "Page3", "GRAPH" },
        { "ACW_TKN1CC", "Page4", "GRAPH" },
        { "ACW_TKN2CC", "Page5", "GRAPH" },
        { "ACW_TKN3CC", "Page6", "GRAPH" },
        { "ACW_TKN4CC", "Page7", "GRAPH" },
        { "ACW_TKNFLUX", "Page8", "GRAPH" },
        { "ACW_TKN1FLUX", "Page9", "GRAPH" },
        { "ACW_TKN2FLUX", "Page10", "GRAPH" },
        { "ACW_TKN3FLUX", "Page11", "GRAPH" },
        { "ACW_TKN4FLUX", "Page12", "GRAPH" },
        { "ACW_TKN5D", "Page13", "GRAPH1" },
        { "ACW_TKNWY", "Page13", "GRAPH2" },
        { "ACW_TKNFD", "Page13", "GRAPH3" },
        { "ACW_CODCC", "Page14", "GRAPH" },
        { "ACW_COD1CC", "Page15", "GRAPH" },
        { "ACW_CODFLUX", "Page16", "GRAPH" },
        { "ACW_COD1FLUX", "Page17", "GRAPH" },
        { "ACW_COD5D", "Page18", "GRAPH1" },
        { "ACW_CODWY", "Page18", "GRAPH2" },
        { "ACW_CODFD", "Page18", "GRAPH3" },
        { "ACW_TSSCC", "Page19", "GRAPH" },
        { "ACW_TSS1CC", "Page20", "GRAPH" },
        { "ACW_TSSFLUX", "Page21", "GRAPH" },
        { "ACW_TSS1FLUX", "Page22", "GRAPH" },
        { "ACW_TSS5D", "Page23", "GRAPH1" },
        { "ACW_TSSWY", "Page23", "GRAPH2" },
        { "ACW_TSSFD", "Page23", "GRAPH3" },
        { "ACW_NO3CC", "Page24", "GRAPH" },
        { "ACW_NO31CC", "Page25", "GRAPH" },
        { "ACW_NO32CC", "Page26", "GRAPH" },
        { "ACW_NO33CC", "Page27", "GRAPH" },
        { "ACW_NO34CC", "Page28", "GRAPH" },
        { "ACW_NO3FLUX", "Page29", "GRAPH" },
        { "ACW_NO31FLUX", "Page30", "GRAPH" },
        { "ACW_NO32FLUX", "Page31", "GRAPH" },
        { "ACW_NO33FLUX", "Page32", "GRAPH" },
        { "ACW_NO34FLUX", "Page33", "GRAPH" },
        { "ACW_NO35D", "Page34", "GRAPH1" },
        { "ACW_NO3WY", "Page34", "GRAPH2" },
        { "ACW_NO3FD", "Page34", "GRAPH3" },
        { "ACW_INFWY", "Page35", "GRAPH1" },
        { "ACW_INFFD", "Page35", "GRAPH2" },
        { "ACW_INFWL", "Page35", "GRAPH3" },
        { "ACW_INFAE", "Page35", "GRAPH4" },
        { "ACW_History", "Page37", "GRAPH" },
    } };
    return pictures;
}

std::unique_ptr<ReportProject> MakeResultsReportProject()
{
    // Both reports come from the same builder, so their page names and slots agree and one picture
    // table serves either language. The report name, made from the language, tells them apart.
    auto project = std::make_unique<ReportProject>();
    project->AddReport(ResultsReport(Language::English));
    project->AddReport(ResultsReport(Language::French));
    return project;
}

} // namespace nimbel::gui::report
