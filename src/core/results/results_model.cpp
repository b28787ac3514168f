/*
 * Gathers the numbers behind the result charts, the ranking and the smallest areas into one model.
 * BuildResultsModel first takes over the plain inputs (materials, areas, percentile, thresholds),
 * then lets AddBoxes and AddCurves fill the chart lists from the tables; the curves read those
 * inputs back from the model, so they must be set before. Charts are found afterwards by the names
 * given while building.
 */
#include "core/results/results_model.h"

#include "core/results/box_series.h"
#include "core/results/history_ranking.h"
#include "core/store/table.h"
#include "core/store/table_order.h"
#include "core/tables/calc_page_tables.h"

#include <set>

namespace nimbel::results {

namespace {

// Nitrogen gets charts 1 to 4, whatever number of materials the table holds.
constexpr int kMaterialCharts = 4; // per-material charts of TKN and NO3

BoxChart Box(QString name, BoxKind kind, QString quantity, std::optional<BoxSummary> box)
{
    return { std::move(name), kind, std::move(quantity), std::move(box), std::nullopt };
}

// Builds 4 window boxes, then for each of two periods 4 pollutants and the inflow, then 2 event
// boxes: 4 + 2 x 5 + 2 = 16. Names join a quantity and a suffix, such as ACW_TKN5D, ACW_CODWY or
// ACW_INFFD.
void AddBoxes(ResultsModel& model, const ResultTables& t, const calc::StudyRecord& r)
{
    const intake::HighestLoadWindow& worst = r.HighestLoadWindows[0];
    for (const char* code : kPollutantCodes) {
        const QString p = QLatin1String(code);
        model.boxes.push_back(Box(QStringLiteral("ACW_") + p + QStringLiteral("5D"), BoxKind::FiveWorstDays,
            p, AddWindowBox(t.mesJour, worst, p)));
    }
    for (const BoxKind kind : { BoxKind::SelectedYear, BoxKind::CompleteDataset }) {
        const bool inYear = kind == BoxKind::SelectedYear;
        // No range stands for the whole series; the wet-day threshold applies in both cases.
        const std::optional<DayRange> year
            = inYear ? std::optional<DayRange>({ r.SelectedYearStart, r.SelectedYearEnd }) : std::nullopt;
        const QString suffix = inYear ? QStringLiteral("WY") : QStringLiteral("FD");
        for (const char* code : kPollutantCodes) {
            const QString p = QLatin1String(code);
            model.boxes.push_back(Box(QStringLiteral("ACW_") + p + suffix, kind, p,
                AddValueBox(t.mesJour, p, p, r.constants.WetInflowThreshold, year)));
        }
        model.boxes.push_back(Box(QStringLiteral("ACW_INF") + suffix, kind, QStringLiteral("INFLOW"),
            AddValueBox(t.mesJour, QStringLiteral("INFLOW"), QStringLiteral("INF"),
                r.constants.WetInflowThreshold, year)));
    }
    for (const bool within : { true, false }) {
        BoxChart chart = Box(within ? QStringLiteral("ACW_INFWL") : QStringLiteral("ACW_INFAE"),
            within ? BoxKind::EventsWithinDesign : BoxKind::AllEvents, QStringLiteral("INFLOW"),
            AddEventVolumeBox(t.evInf, r.V_design, within));
        // Only the two event charts carry the design volume; the helper leaves it empty for the
        // others.
        chart.designVolume = r.V_design;
        model.boxes.push_back(std::move(chart));
    }
}

// Adds per pollutant the two all-materials charts, then a concentration and flux pair per
// material: 10 each for TKN and NO3, 4 each for COD and TSS, 28 in all. The TKN all-materials
// concentration chart must stay first, because the workbook takes the shortcutting shares from the
// front of this list.
void AddCurves(ResultsModel& model, const ResultTables& t)
{
    const CurveInputs in { t.resultat, model.areas };
    for (const char* code : kPollutantCodes) {
        const QString p = QLatin1String(code);
        const double threshold = ThresholdOf(model.thresholds, p);
        for (const CurveKind kind : { CurveKind::Concentration, CurveKind::Flux })
            model.curves.push_back(FillAllMaterialsChart(in, model.materials, p, kind, threshold));
        const int last = PerMaterial(p) ? kMaterialCharts : 1;
        for (int m = 1; m <= last; ++m) {
            for (const CurveKind kind : { CurveKind::Concentration, CurveKind::Flux })
                model.curves.push_back(FillMaterialChart(
                    in, t.resultatb, model.materials, p, kind, m, threshold, model.customPercent));
        }
    }
}

// The areas of the result rows, ascending: the grid of results kept from an earlier run (the
// developer setting that shows the stored tables runs no grid, so the record has no area list).
std::vector<int> AreasOfResults(store::Table& resultat)
{
    // The same area can come back for several pollutants and materials, so the set keeps one of
    // each and sorts them, whatever order the rows are walked in.
    std::set<int> areas;
    const store::TableOrder order(resultat, QString());
    const int sur = resultat.CheckedFieldNo("SUR");
    for (resultat.First(); !resultat.Eof(); resultat.Next())
        areas.insert(static_cast<int>(resultat.AsInteger(sur)));
    return { areas.begin(), areas.end() };
}

} // namespace

// The references are bound by position, in the order of the members, and the page must outlive the
// result.
ResultTables ResultTables::Of(tables::CalcPageTables& page)
{
    return { page.Tbl_MesJour, page.Tbl_Resultat, page.Tbl_Resultatb, page.Tbl_EvInf, page.Tbl_Material };
}

double ThresholdOf(const OutflowThresholds& t, const QString& pollutant)
{
    if (pollutant == QLatin1String("TKN"))
        return t.TKN;
    if (pollutant == QLatin1String("COD"))
        return t.COD;
    if (pollutant == QLatin1String("TSS"))
        return t.TSS;
    // NO3 takes whatever is left, so an unknown code also gets its threshold.
    return t.NO3;
}

// The pointer aims into the vector, so it holds only until boxes is changed or the model goes
// away.
const BoxChart* ResultsModel::Box(const QString& name) const
{
    for (const BoxChart& chart : boxes) {
        if (chart.name == name)
            return &chart;
    }
    return nullptr;
}

const CurveChart* ResultsModel::Curve(const QString& name) const
{
    for (const CurveChart& chart : curves) {
        if (chart.name == name)
            return &chart;
    }
    return nullptr;
}

QString ResultsModel::MaterialLabel(int code) const
{
    for (const MaterialName& m : materials) {
        if (m.code == code)
            return m.name;
    }
    return QString::number(code);
}

ResultsModel BuildResultsModel(const ResultTables& t, const calc::StudyRecord& r)
{
    ResultsModel model;
    model.materials = ReadMaterialNames(t.material);
    model.areas = r.AreaList.empty() ? AreasOfResults(t.resultat) : r.AreaList;
    model.customPercent = r.parameters.CustomPer;
    // The braces fill by position; the NH4 threshold comes first as the one TKN is held against.
    model.thresholds = { r.T_NH4, r.T_COD, r.T_TSS, r.T_NO3 };
    model.V_design = r.V_design;
    model.SelectedYearStart = r.SelectedYearStart;
    model.SelectedYearEnd = r.SelectedYearEnd;
    model.history = FillHistory(t.mesJour, r.SelectedYearStart, r.SelectedYearEnd);
    AddBoxes(model, t, r);
    AddCurves(model, t);
    model.ranking = RankingRows(r.HighestLoadWindows, r.SelectedYearStart, r.SelectedYearEnd);
    model.smallestAreas = FindSmallestAreas(t.resultat, model.materials, model.areas, model.thresholds);
    return model;
}

} // namespace nimbel::results
