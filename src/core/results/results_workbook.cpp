/*
 * Lays the results out as the sheets of a workbook: the study, the answers, one sheet per
 * pollutant, the daily series and the ranking. ResultsWorkbookSheets sets that order and hands out
 * the work. A pollutant sheet holds two independent blocks side by side, the rows of the runs read
 * from the table on the left and the event percentiles read from the model's charts on the right.
 * The daily sheet walks its table again, while the ranking uses the model alone. Tables, record
 * and model must therefore belong to the same run.
 */
#include "core/results/results_workbook.h"

#include "core/bilingual.h"
#include "core/results/study_sheets.h"
#include "core/store/table.h"
#include "core/store/table_order.h"

#include <map>

namespace nimbel::results {

namespace {

const Bilingual kDailySheet { "Daily series", "Série journalière" };
const Bilingual kRankingSheet { "Ranking Table", "Classement" };
// The pollutant sheets are named as the results page's tabs, in their order.
const Bilingual kPollutantSheets[]
    = { { "NH4-N", "N-NH4+" }, { "COD", "DCO" }, { "TSS", "TSS" }, { "NO3-N", "N-NO3" } };

const Bilingual kBegin { "Beginning", "Début" };
const Bilingual kEnd { "End", "Fin" };

const Bilingual kMaterial { "Material", "Matériau" };
const Bilingual kMaterialName { "Material name", "Nom du matériau" };
const Bilingual kArea { "Net filter area (m2)", "Surface du filtre (m2)" };
const Bilingual kConcentration { "Outflow concentration (mg/L)", "Concentration de sortie (mg/L)" };
const Bilingual kFlux { "Flux (g/h)", "Flux (g/h)" };
const Bilingual kHydraulicLoad { "Hydraulic load (m)", "Charge hydraulique (m)" };
// What the results page's legend says of it: the shortcutting of the filter at that area, the
// same for every pollutant (see ShortCircuitByArea).
const Bilingual kShortCircuit { "% SC: share of outflow steps with shortcutting (%)",
    "% Court circuit : part des pas de temps de rejet en court-circuit (%)" };
// The %1 is replaced by the percentile, so the head for 50 reads "Event concentration 50 %
// (mg/L)".
const Bilingual kEventConcentration { "Event concentration %1 % (mg/L)",
    "Concentration des évènements %1 % (mg/L)" };
const Bilingual kEventFlux { "Event flux %1 % (g/h)", "Flux des évènements %1 % (g/h)" };

const Bilingual kDate { "Date", "Date" };
const Bilingual kInflow { "Inflow (m3)", "Volume (m3)" };
// These heads and kDailyFields go by the same index, COD first, which is not the order of
// kPollutantCodes; change both together.
const Bilingual kDailyLoads[] = { { "COD (g)", "DCO (g)" }, { "NH4-N (g)", "N-NH4+ (g)" },
    { "TSS (g)", "TSS (g)" }, { "NO3-N (g)", "N-NO3 (g)" } };
const char* const kDailyFields[] = { "COD", "TKN", "TSS", "NO3" };

const Bilingual kRank { "#", "#" };
const Bilingual kRankLoad { "TKN load (kg)", "Masse N-NH4+ rejetée (kg)" };
const Bilingual kRankFlow { "Av. flow (m3/day)", "Volume moyen journalier rejeté (m3/j)" };
const Bilingual kInYear { "Falling in the selected year", "Dans l'année sélectionnée" };
const Bilingual kYes { "Yes", "Oui" };
const Bilingual kNo { "No", "Non" };

// The share of outflow steps with shortcutting of each area, %, as every curve chart draws it:
// from the NH4-N run of material 1. The water balance of a filter does not depend on its material
// or pollutant, but only the nitrogen runs count the shortcutting steps (the PSC of a COD or TSS
// row is 0 whatever the water did).
std::map<int, double> ShortCircuitByArea(const ResultsModel& model)
{
    std::map<int, double> shares;
    // The first curve is taken to be the TKN all-materials concentration chart, which AddCurves
    // builds first. A model without curves gives an empty map, and the column then stays blank.
    const CurveChart* chart = model.curves.empty() ? nullptr : &model.curves.front();
    if (const CurveSeries* series = chart ? chart->Series(SeriesKey::ShortCircuit) : nullptr) {
        for (const CurvePoint& p : series->points)
            shares[p.area] = p.value;
    }
    return shares;
}

// RESULTAT rows of `pollutant` in the order of the charts (material, then area).
void ResultatBlock(WorkbookSheet& sheet, store::Table& resultat, const ResultsModel& model,
    const QString& pollutant, Language langue)
{
    const std::map<int, double> shortCircuit = ShortCircuitByArea(model);
    HeaderRow(sheet, 0,
        { kMaterial.in(langue), kMaterialName.in(langue), kArea.in(langue), kConcentration.in(langue),
            kFlux.in(langue), kHydraulicLoad.in(langue), kShortCircuit.in(langue) });
    const store::TableOrder order(resultat, QStringLiteral("PK"));
    resultat.SetScope(pollutant, pollutant);
    int row = 1;
    for (resultat.First(); !resultat.Eof(); resultat.Next(), ++row) {
        const int material = static_cast<int>(resultat.AsInteger("MAT"));
        sheet.Number(row, 0, material, kWholeFormat);
        sheet.Text(row, 1, model.MaterialLabel(material));
        sheet.Number(row, 2, resultat.AsFloat("SUR"), kWholeFormat);
        sheet.Number(row, 3, resultat.AsFloat("CONC"), kThreeDecimals);
        sheet.Number(row, 4, resultat.AsFloat("FLUX"), kThreeDecimals);
        sheet.Number(row, 5, resultat.AsFloat("LOAD"), kTwoDecimals);
        // Areas are matched as whole numbers, the key of the map. An area without a share leaves
        // the cell blank, so that it is not read as 0 % shortcutting.
        const auto share = shortCircuit.find(static_cast<int>(resultat.AsInteger("SUR")));
        if (share != shortCircuit.end())
            sheet.Number(row, 6, share->second, kTwoDecimals);
    }
}

// Looks the series up under the chart's own material number, and tells a missing point from a
// value of 0 by returning nothing. A null chart is allowed, so the caller need not check whether a
// flux chart was found.
std::optional<double> PointAt(const CurveChart* chart, SeriesKey key, int area)
{
    const CurveSeries* series = chart ? chart->Series(key, chart->material) : nullptr;
    if (!series)
        return std::nullopt;
    for (const CurvePoint& p : series->points) {
        if (p.area == area)
            return p.value;
    }
    return std::nullopt;
}

// The events' 100 %, 50 % and custom percentiles of each material and area, as the per-material
// charts show them; right of the RESULTAT rows.
void PercentileBlock(
    WorkbookSheet& sheet, const ResultsModel& model, const QString& pollutant, Language langue)
{
    // The runs fill columns 0 to 6, and column 7 stays empty between the two blocks.
    constexpr int first = 8;
    std::vector<QString> heads { kMaterial.in(langue), kMaterialName.in(langue), kArea.in(langue) };
    // Keys and percents go in step: the one names the series to read, the other its head. A custom
    // percentile of 80 gives columns 11 to 13 for concentration (100, 50, 80) and 14 to 16 for
    // flux; with none, flux starts at 13.
    std::vector<SeriesKey> keys { SeriesKey::Max, SeriesKey::Median };
    std::vector<QString> percents { QStringLiteral("100"), QStringLiteral("50") };
    if (model.customPercent != 0) {
        keys.push_back(SeriesKey::Custom);
        percents.push_back(QString::number(model.customPercent));
    }
    // The heads run through all concentrations before the fluxes, and the loop over the values
    // below must keep that order.
    for (const Bilingual* words : { &kEventConcentration, &kEventFlux }) {
        for (const QString& percent : percents)
            heads.push_back(words->in(langue).arg(percent));
    }
    HeaderRow(sheet, first, heads);

    int row = 1;
    // The concentration chart of a material leads its rows and is paired with the flux chart of
    // the same pollutant and material; passing over the flux charts here keeps the rows from
    // coming twice.
    for (const CurveChart& chart : model.curves) {
        if (chart.pollutant != pollutant || chart.material == 0 || chart.kind != CurveKind::Concentration)
            continue;
        const CurveChart* flux = nullptr;
        for (const CurveChart& other : model.curves) {
            if (other.pollutant == pollutant && other.material == chart.material
                && other.kind == CurveKind::Flux)
                flux = &other;
        }
        // Every area of the grid gets a row, even one without events, so these rows need not stand
        // level with those of the runs on the left.
        for (const int area : model.areas) {
            sheet.Number(row, first, chart.material, kWholeFormat);
            sheet.Text(row, first + 1, model.MaterialLabel(chart.material));
            sheet.Number(row, first + 2, area, kWholeFormat);
            int col = first + 3;
            for (const CurveChart* c : { &chart, flux }) {
                for (const SeriesKey key : keys) {
                    if (const std::optional<double> value = PointAt(c, key, area))
                        sheet.Number(row, col, *value, kThreeDecimals);
                    // The column moves on even when no value was written, or a missing percentile
                    // would shift the later ones under the wrong heads.
                    ++col;
                }
            }
            ++row;
        }
    }
}

WorkbookSheet DailySheet(store::Table& mesJour, const calc::StudyRecord& r, Language langue)
{
    WorkbookSheet sheet(kDailySheet.in(langue));
    std::vector<QString> heads { kDate.in(langue), kInflow.in(langue) };
    for (const Bilingual& load : kDailyLoads)
        heads.push_back(load.in(langue));
    HeaderRow(sheet, 0, heads);
    sheet.Freeze(1, 1);
    // The heads are already written, so a study without a known year still gets its sheet, with no
    // days in it.
    if (!r.SelectedYearStart.isValid() || !r.SelectedYearEnd.isValid())
        return sheet;
    const store::TableOrder order(mesJour, QStringLiteral("PK"));
    mesJour.SetScope(r.SelectedYearStart.toString(QStringLiteral("yyyyMMdd")),
        r.SelectedYearEnd.toString(QStringLiteral("yyyyMMdd")));
    int row = 1;
    for (mesJour.First(); !mesJour.Eof(); mesJour.Next(), ++row) {
        sheet.Date(row, 0, mesJour.AsDate("DATEMES"));
        sheet.Number(row, 1, mesJour.AsFloat("INFLOW"), kThreeDecimals);
        int col = 2;
        for (const char* field : kDailyFields)
            sheet.Number(row, col++, mesJour.AsFloat(field), kThreeDecimals);
    }
    return sheet;
}

WorkbookSheet RankingSheet(const ResultsModel& model, Language langue)
{
    WorkbookSheet sheet(kRankingSheet.in(langue));
    HeaderRow(sheet, 0,
        { kRank.in(langue), kBegin.in(langue), kEnd.in(langue), kRankLoad.in(langue), kRankFlow.in(langue),
            kInYear.in(langue) });
    int row = 1;
    // The rank is the place among the windows, while the row moves on only for filled ones: with
    // just the second window empty, ranks 1 and 3 stand on rows 1 and 2.
    for (std::size_t rank = 0; rank < model.ranking.size(); ++rank) {
        const std::optional<RankingRow>& line = model.ranking[rank];
        if (!line)
            continue;
        sheet.Number(row, 0, static_cast<double>(rank + 1), kWholeFormat);
        sheet.Date(row, 1, line->Begin);
        sheet.Date(row, 2, line->End);
        sheet.Number(row, 3, line->LoadKg, kThreeDecimals);
        sheet.Number(row, 4, line->MeanFlow, kTwoDecimals);
        sheet.Text(row, 5, (line->InSelectedYear ? kYes : kNo).in(langue));
        ++row;
    }
    sheet.Freeze(1);
    return sheet;
}

} // namespace

std::vector<WorkbookSheet> ResultsWorkbookSheets(
    const ResultTables& tables, const calc::StudyRecord& record, const ResultsModel& model, Language langue)
{
    std::vector<WorkbookSheet> sheets { StudySheet(record, langue), AnswerSheet(model, langue) };
    // One index serves the codes and the sheet names, so both lists must have the same order and
    // length.
    for (std::size_t i = 0; i < std::size(kPollutantCodes); ++i) {
        const QString pollutant = QLatin1String(kPollutantCodes[i]);
        WorkbookSheet sheet(kPollutantSheets[i].in(langue));
        ResultatBlock(sheet, tables.resultat, model, pollutant, langue);
        PercentileBlock(sheet, model, pollutant, langue);
        sheet.Freeze(1);
        sheets.push_back(std::move(sheet));
    }
    sheets.push_back(DailySheet(tables.mesJour, record, langue));
    sheets.push_back(RankingSheet(model, langue));
    return sheets;
}

} // namespace nimbel::results
