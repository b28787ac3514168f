#include "core/results/results_workbook.h"

#include "core/bilingual.h"
#include "core/store/table.h"
#include "core/store/table_order.h"

namespace nimbel::results {

namespace {

// Number formats: as many decimals as the quantity is entered or computed with.
const QString kWhole = QStringLiteral("0");
const QString kTwo = QStringLiteral("0.00");
const QString kThree = QStringLiteral("0.000");
const QString kSix = QStringLiteral("0.000000");

const Bilingual kStudySheet { "Study", "Etude" };
const Bilingual kDailySheet { "Daily series", "Série journalière" };
const Bilingual kRankingSheet { "Ranking Table", "Classement" };
// The pollutant sheets are named as the results page's tabs, in their order.
const Bilingual kPollutantSheets[]
    = { { "NH4-N", "N-NH4+" }, { "COD", "DCO" }, { "TSS", "TSS" }, { "NO3-N", "N-NO3" } };

const Bilingual kQuantity { "Quantity", "Grandeur" };
const Bilingual kValue { "Value", "Valeur" };
const Bilingual kUnit { "Unit", "Unité" };
const Bilingual kBegin { "Beginning", "Début" };
const Bilingual kEnd { "End", "Fin" };
const Bilingual kWindowLoad { "Load (g)", "Charge (g)" };
const Bilingual kMeanFlow { "Mean flow (m3/day)", "Débit moyen (m3/j)" };

const Bilingual kMaterial { "Material", "Matériau" };
const Bilingual kMaterialName { "Material name", "Nom du matériau" };
const Bilingual kArea { "Net filter area (m2)", "Surface du filtre (m2)" };
const Bilingual kConcentration { "Outflow concentration (mg/L)", "Concentration de sortie (mg/L)" };
const Bilingual kFlux { "Flux (g/h)", "Flux (g/h)" };
const Bilingual kHydraulicLoad { "Hydraulic load (m)", "Charge hydraulique (m)" };
const Bilingual kShortCircuit { "% SC", "% Court circuit" };
const Bilingual kEventConcentration { "Event concentration %1 % (mg/L)",
    "Concentration des évènements %1 % (mg/L)" };
const Bilingual kEventFlux { "Event flux %1 % (g/h)", "Flux des évènements %1 % (g/h)" };

const Bilingual kDate { "Date", "Date" };
const Bilingual kInflow { "Inflow (m3)", "Volume (m3)" };
const Bilingual kDailyLoads[] = { { "COD (g)", "DCO (g)" }, { "NH4-N (g)", "N-NH4+ (g)" },
    { "TSS (g)", "TSS (g)" }, { "NO3-N (g)", "N-NO3 (g)" } };
const char* const kDailyFields[] = { "COD", "TKN", "TSS", "NO3" };

const Bilingual kRank { "#", "#" };
const Bilingual kRankLoad { "TKN load (kg)", "Masse N-NH4+ rejetée (kg)" };
const Bilingual kRankFlow { "Av. flow (m3/day)", "Volume moyen journalier rejeté (m3/j)" };
const Bilingual kInYear { "Falling in the selected year", "Dans l'année sélectionnée" };
const Bilingual kYes { "Yes", "Oui" };
const Bilingual kNo { "No", "Non" };

void Headers(WorkbookSheet& sheet, int col, const std::vector<QString>& texts)
{
    for (const QString& text : texts)
        sheet.Header(0, col++, text);
}

// Quantity, value, unit: one line of the study sheet.
class StudyLines {
public:
    StudyLines(WorkbookSheet& sheet, int langue)
        : sheet_(sheet)
        , langue_(langue)
    {
        Headers(sheet, 0, { kQuantity.in(langue), kValue.in(langue), kUnit.in(langue) });
    }
    void Number(const Bilingual& name, double value, const QString& format, const char* unit = "")
    {
        sheet_.Text(row_, 0, name.in(langue_));
        sheet_.Number(row_, 1, value, format);
        Unit(unit);
    }
    void Text(const Bilingual& name, const QString& value, const char* unit = "")
    {
        sheet_.Text(row_, 0, name.in(langue_));
        sheet_.Text(row_, 1, value);
        Unit(unit);
    }
    void Date(const Bilingual& name, const QDate& value)
    {
        sheet_.Text(row_, 0, name.in(langue_));
        sheet_.Date(row_, 1, value);
        ++row_;
    }

private:
    void Unit(const char* unit)
    {
        if (*unit)
            sheet_.Text(row_, 2, QString::fromUtf8(unit));
        ++row_;
    }
    WorkbookSheet& sheet_;
    int langue_;
    int row_ = 1;
};

WorkbookSheet StudySheet(const calc::StudyRecord& r, int langue)
{
    WorkbookSheet sheet(kStudySheet.in(langue));
    const calc::ProjectParameters& p = r.parameters;
    StudyLines line(sheet, langue);
    line.Text({ "Study", "Etude" }, r.mode);
    line.Text({ "Network type", "Type de réseau" }, r.NetworkType);
    line.Text({ "Climate region", "Région climatique" }, p.Coderegion);
    line.Text({ "Land use", "Occupation du sol" }, p.Land_use);
    line.Number({ "Imperviousness", "Imperméabilisation" }, p.Imp_coef.toDouble(), kWhole, "%");
    line.Number({ "Catchment area", "Surface du bassin versant" }, p.A_catch, kWhole, "ha");
    line.Number({ "Population equivalent", "Equivalent habitants" }, p.PE, kWhole);
    line.Number({ "Overflow threshold", "Seuil de déversement" }, p.Flow_ret, kWhole, "m3/h");
    line.Number({ "Acceptable release rate", "Débit de fuite admissible" }, p.F_out_max, kTwo, "m3/h");
    line.Number({ "Design volume", "Volume à traiter" }, r.V_design, kTwo, "m3");
    line.Number({ "Available land", "Surface disponible" }, p.A_land, kTwo, "m2");
    line.Number(
        { "Top to bottom orifice ratio", "Rapport des orifices haut/bas" }, p.A_ori_top_to_bottom, kTwo);
    line.Number({ "COD threshold", "Seuil DCO" }, r.T_COD, kTwo, "mg/L");
    line.Number({ "NH4-N threshold", "Seuil N-NH4+" }, r.T_NH4, kTwo, "mg/L");
    line.Number({ "TSS threshold", "Seuil TSS" }, r.T_TSS, kTwo, "mg/L");
    line.Number({ "NO3-N threshold", "Seuil N-NO3" }, r.T_NO3, kTwo, "mg/L");
    line.Number({ "Divisions of the area range", "Nombre de divisions" }, p.NbDiv, kWhole);
    line.Number({ "Area step", "Pas de surface" }, p.Precision, kWhole, "m2");
    line.Number({ "Custom percentile", "Percentile choisi" }, p.CustomPer, kWhole, "%");
    line.Number({ "Time step of the series as logged", "Pas de temps de la série enregistrée" },
        r.tstep_logged, kSix, "h");
    line.Number({ "Time step (tstep)", "Pas de temps (tstep)" }, r.constants.tstep, kSix, "h");
    line.Number({ "Drought days", "Jours de sécheresse" }, r.Drought_days, kWhole, "d");
    line.Date({ "Selected year, first day", "Année retenue, premier jour" }, r.SelectedYearStart);
    line.Date({ "Selected year, last day", "Année retenue, dernier jour" }, r.SelectedYearEnd);
    line.Number(
        { "Longest dry period", "Plus longue période sèche" }, r.constants.LongestDryPeriod, kWhole, "d");
    line.Number(
        { "Drainage layer height (hD)", "Hauteur de la couche drainante (hD)" }, r.constants.hD, kThree, "m");
    line.Number(
        { "Filter material depth (hn)", "Epaisseur du matériau filtrant (hn)" }, r.constants.hn, kThree, "m");
    line.Number({ "Smallest area (A_min)", "Surface minimale (A_min)" }, r.A_min, kTwo, "m2");
    line.Number({ "Largest area (A_max)", "Surface maximale (A_max)" }, r.A_max, kTwo, "m2");
    line.Number({ "Runs", "Calculs" }, r.runs, kWhole);

    // The most loaded windows beside the list, under a heading row of their own.
    Headers(sheet, 4, { kBegin.in(langue), kEnd.in(langue), kWindowLoad.in(langue), kMeanFlow.in(langue) });
    int row = 1;
    for (const intake::HighestLoadWindow& w : r.HighestLoadWindows) {
        if (!w.Begin.isValid())
            continue;
        sheet.Date(row, 4, w.Begin);
        sheet.Date(row, 5, w.End);
        sheet.Number(row, 6, w.Load, kTwo);
        sheet.Number(row, 7, w.MeanFlow, kTwo);
        ++row;
    }
    sheet.Freeze(1);
    return sheet;
}

// RESULTAT rows of `pollutant` in the order of the charts (material, then area).
void ResultatBlock(WorkbookSheet& sheet, store::Table& resultat, const ResultsModel& model,
    const QString& pollutant, int langue)
{
    Headers(sheet, 0,
        { kMaterial.in(langue), kMaterialName.in(langue), kArea.in(langue), kConcentration.in(langue),
            kFlux.in(langue), kHydraulicLoad.in(langue), kShortCircuit.in(langue) });
    const store::TableOrder order(resultat, QStringLiteral("PK"));
    resultat.SetScope(pollutant, pollutant);
    int row = 1;
    for (resultat.First(); !resultat.Eof(); resultat.Next(), ++row) {
        const int material = static_cast<int>(resultat.AsInteger("MAT"));
        sheet.Number(row, 0, material, kWhole);
        sheet.Text(row, 1, model.MaterialLabel(material));
        sheet.Number(row, 2, resultat.AsFloat("SUR"), kWhole);
        sheet.Number(row, 3, resultat.AsFloat("CONC"), kThree);
        sheet.Number(row, 4, resultat.AsFloat("FLUX"), kThree);
        sheet.Number(row, 5, resultat.AsFloat("LOAD"), kTwo);
        sheet.Number(row, 6, resultat.AsFloat("PSC"), kTwo);
    }
}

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
void PercentileBlock(WorkbookSheet& sheet, const ResultsModel& model, const QString& pollutant, int langue)
{
    constexpr int first = 8;
    std::vector<QString> heads { kMaterial.in(langue), kMaterialName.in(langue), kArea.in(langue) };
    std::vector<SeriesKey> keys { SeriesKey::Max, SeriesKey::Median };
    std::vector<QString> percents { QStringLiteral("100"), QStringLiteral("50") };
    if (model.customPercent != 0) {
        keys.push_back(SeriesKey::Custom);
        percents.push_back(QString::number(model.customPercent));
    }
    for (const Bilingual* words : { &kEventConcentration, &kEventFlux }) {
        for (const QString& percent : percents)
            heads.push_back(words->in(langue).arg(percent));
    }
    Headers(sheet, first, heads);

    int row = 1;
    for (const CurveChart& chart : model.curves) {
        if (chart.pollutant != pollutant || chart.material == 0 || chart.kind != CurveKind::Concentration)
            continue;
        const CurveChart* flux = nullptr;
        for (const CurveChart& other : model.curves) {
            if (other.pollutant == pollutant && other.material == chart.material
                && other.kind == CurveKind::Flux)
                flux = &other;
        }
        for (const int area : model.areas) {
            sheet.Number(row, first, chart.material, kWhole);
            sheet.Text(row, first + 1, model.MaterialLabel(chart.material));
            sheet.Number(row, first + 2, area, kWhole);
            int col = first + 3;
            for (const CurveChart* c : { &chart, flux }) {
                for (const SeriesKey key : keys) {
                    if (const std::optional<double> value = PointAt(c, key, area))
                        sheet.Number(row, col, *value, kThree);
                    ++col;
                }
            }
            ++row;
        }
    }
}

WorkbookSheet DailySheet(store::Table& mesJour, const calc::StudyRecord& r, int langue)
{
    WorkbookSheet sheet(kDailySheet.in(langue));
    std::vector<QString> heads { kDate.in(langue), kInflow.in(langue) };
    for (const Bilingual& load : kDailyLoads)
        heads.push_back(load.in(langue));
    Headers(sheet, 0, heads);
    sheet.Freeze(1, 1);
    if (!r.SelectedYearStart.isValid() || !r.SelectedYearEnd.isValid())
        return sheet;
    const store::TableOrder order(mesJour, QStringLiteral("PK"));
    mesJour.SetScope(r.SelectedYearStart.toString(QStringLiteral("yyyyMMdd")),
        r.SelectedYearEnd.toString(QStringLiteral("yyyyMMdd")));
    int row = 1;
    for (mesJour.First(); !mesJour.Eof(); mesJour.Next(), ++row) {
        sheet.Date(row, 0, mesJour.AsDate("DATEMES"));
        sheet.Number(row, 1, mesJour.AsFloat("INFLOW"), kThree);
        int col = 2;
        for (const char* field : kDailyFields)
            sheet.Number(row, col++, mesJour.AsFloat(field), kThree);
    }
    return sheet;
}

WorkbookSheet RankingSheet(const ResultsModel& model, int langue)
{
    WorkbookSheet sheet(kRankingSheet.in(langue));
    Headers(sheet, 0,
        { kRank.in(langue), kBegin.in(langue), kEnd.in(langue), kRankLoad.in(langue), kRankFlow.in(langue),
            kInYear.in(langue) });
    int row = 1;
    for (std::size_t rank = 0; rank < model.ranking.size(); ++rank) {
        const std::optional<RankingRow>& line = model.ranking[rank];
        if (!line)
            continue;
        sheet.Number(row, 0, static_cast<double>(rank + 1), kWhole);
        sheet.Date(row, 1, line->Begin);
        sheet.Date(row, 2, line->End);
        sheet.Number(row, 3, line->LoadKg, kThree);
        sheet.Number(row, 4, line->MeanFlow, kTwo);
        sheet.Text(row, 5, (line->InSelectedYear ? kYes : kNo).in(langue));
        ++row;
    }
    sheet.Freeze(1);
    return sheet;
}

} // namespace

std::vector<WorkbookSheet> ResultsWorkbookSheets(
    const ResultTables& tables, const calc::StudyRecord& record, const ResultsModel& model, int langue)
{
    std::vector<WorkbookSheet> sheets { StudySheet(record, langue) };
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
