/*
 * Builds the two sheets that describe a study as a whole. StudySheet lists parameters and series
 * facts through StudyLines, which keeps the current row, and sets the most loaded windows beside
 * them with a row counter of their own. AnswerSheet writes one row for each SmallestArea of the
 * model, first as separate cells and then as the sentence from SmallestAreaLine. In both sheets
 * row 0 holds the headings and stays in view, so data starts at row 1.
 */
#include "core/results/study_sheets.h"

#include "core/bilingual.h"

namespace nimbel::results {

namespace {

const Bilingual kStudySheet { "Study", "Etude" };
const Bilingual kAnswerSheet { "Smallest area", "Surface minimale" };
const Bilingual kQuantity { "Quantity", "Grandeur" };
const Bilingual kValue { "Value", "Valeur" };
const Bilingual kUnit { "Unit", "Unité" };
const Bilingual kWindowBegin { "Beginning", "Début" };
const Bilingual kWindowEnd { "End", "Fin" };
const Bilingual kWindowLoad { "Load (g)", "Charge (g)" };
const Bilingual kMeanFlow { "Mean flow (m3/day)", "Débit moyen (m3/j)" };

// The position here is the column number: AnswerSheet writes its cells to columns 0 to 8 by
// number, so a heading moved or inserted needs the same change there.
const Bilingual kAnswerHeads[] = {
    { "Material", "Matériau" },
    { "Material name", "Nom du matériau" },
    { "From (m2): every larger area studied meets every threshold",
        "À partir de (m2) : toutes les surfaces étudiées plus grandes respectent tous les seuils" },
    { "Next smaller area studied (m2)", "Surface étudiée juste en dessous (m2)" },
    { "First area meeting every threshold (m2)", "Première surface respectant tous les seuils (m2)" },
    { "Larger areas failing again", "Surfaces plus grandes ne les respectant plus" },
    { "Failing again from (m2)", "Ne les respecte plus à partir de (m2)" },
    { "Pollutants failing again", "Polluants en dépassement" },
    { "Answer", "Réponse" },
};

// Quantity, value, unit: one line of the study sheet.
class StudyLines {
public:
    // Keeps a reference to the sheet, which must outlive this object. The headings take row 0,
    // which is why `row_` starts at 1.
    StudyLines(WorkbookSheet& sheet, Language langue)
        : sheet_(sheet)
        , langue_(langue)
    {
        HeaderRow(sheet, 0, { kQuantity.in(langue), kValue.in(langue), kUnit.in(langue) });
    }
    // A value that is not finite leaves only its cell empty: the name and the unit are still
    // written and the list moves on.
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
    // Has no unit, so it advances the row itself instead of through Unit. An invalid date leaves
    // the name beside an empty cell.
    void Date(const Bilingual& name, const QDate& value)
    {
        sheet_.Text(row_, 0, name.in(langue_));
        sheet_.Date(row_, 1, value);
        ++row_;
    }

private:
    // Ends the line for Number and Text, so it has to be their last call: what is written after it
    // lands on the next row. An empty unit writes no cell but still advances.
    void Unit(const char* unit)
    {
        if (*unit)
            sheet_.Text(row_, 2, QString::fromUtf8(unit));
        ++row_;
    }
    WorkbookSheet& sheet_;
    Language langue_;
    int row_ = 1;
};

} // namespace

// The order of the calls on `line` is the order of the rows. Optional lines shift those below
// them: the release rate is on row 4 for an own-dataset study, on row 7 for an applicability test
// and on row 9 when that test has a CS network.
WorkbookSheet StudySheet(const calc::StudyRecord& r, Language langue)
{
    WorkbookSheet sheet(kStudySheet.in(langue));
    const calc::ProjectParameters& p = r.parameters;
    StudyLines line(sheet, langue);
    line.Text({ "Study", "Etude" }, StudyModeCode(r.mode));
    line.Text({ "Network type", "Type de réseau" }, NetworkCode(r.NetworkType));
    line.Text({ "Climate region", "Région climatique" }, p.Coderegion);
    // The catchment and the wastewater make the reference series of an applicability test; an
    // own-dataset study reads its measured series instead and none of these.
    if (r.mode == StudyMode::ApplicabilityTest) {
        line.Text({ "Land use", "Occupation du sol" }, p.Land_use);
        line.Number({ "Imperviousness", "Imperméabilisation" }, p.Imp_coef.toDouble(), kWholeFormat, "%");
        line.Number({ "Catchment area", "Surface du bassin versant" }, p.A_catch, kWholeFormat, "ha");
        if (r.NetworkType == NetworkKind::CS) {
            line.Number({ "Population equivalent", "Equivalent habitants" }, p.PE, kWholeFormat);
            line.Number({ "Overflow threshold", "Seuil de déversement" }, p.Flow_ret, kWholeFormat, "m3/h");
        }
    }
    line.Number(
        { "Acceptable release rate", "Débit de fuite admissible" }, p.F_out_max, kTwoDecimals, "m3/h");
    line.Number({ "Design volume", "Volume à traiter" }, r.V_design, kTwoDecimals, "m3");
    line.Number({ "Available land", "Surface disponible" }, p.A_land, kTwoDecimals, "m2");
    // A ratio has no unit, so the third column stays empty here.
    line.Number({ "Top to bottom orifice ratio", "Rapport des orifices haut/bas" }, p.A_ori_top_to_bottom,
        kTwoDecimals);
    line.Number({ "COD threshold", "Seuil DCO" }, r.T_COD, kTwoDecimals, "mg/L");
    line.Number({ "NH4-N threshold", "Seuil N-NH4+" }, r.T_NH4, kTwoDecimals, "mg/L");
    line.Number({ "TSS threshold", "Seuil TSS" }, r.T_TSS, kTwoDecimals, "mg/L");
    line.Number({ "NO3-N threshold", "Seuil N-NO3" }, r.T_NO3, kTwoDecimals, "mg/L");
    line.Number({ "Divisions of the area range", "Nombre de divisions" }, p.NbDiv, kWholeFormat);
    line.Number({ "Area step", "Pas de surface" }, p.Precision, kWholeFormat, "m2");
    line.Number({ "Custom percentile", "Percentile choisi" }, p.CustomPer, kWholeFormat, "%");
    // Six decimals because steps are short fractions of an hour: 5 minutes is 0.083333 h, which
    // two decimals would show as 0.08.
    line.Number({ "Time step of the series as logged", "Pas de temps de la série enregistrée" },
        r.tstep_logged, kSixDecimals, "h");
    line.Number({ "Time step (tstep)", "Pas de temps (tstep)" }, r.constants.tstep, kSixDecimals, "h");
    line.Number({ "Drought days", "Jours de sécheresse" }, r.Drought_days, kWholeFormat, "d");
    line.Date({ "Selected year, first day", "Année retenue, premier jour" }, r.SelectedYearStart);
    line.Date({ "Selected year, last day", "Année retenue, dernier jour" }, r.SelectedYearEnd);
    line.Number({ "Longest dry period", "Plus longue période sèche" }, r.constants.LongestDryPeriod,
        kWholeFormat, "d");
    line.Number({ "Drainage layer height (hD)", "Hauteur de la couche drainante (hD)" }, r.constants.hD,
        kThreeDecimals, "m");
    line.Number({ "Filter material depth (hn)", "Epaisseur du matériau filtrant (hn)" }, r.constants.hn,
        kThreeDecimals, "m");
    line.Number({ "Smallest area (A_min)", "Surface minimale (A_min)" }, r.A_min, kTwoDecimals, "m2");
    line.Number({ "Largest area (A_max)", "Surface maximale (A_max)" }, r.A_max, kTwoDecimals, "m2");
    line.Number({ "Runs", "Calculs" }, r.runs, kWholeFormat);

    // The most loaded windows beside the list, under a heading row of their own.
    HeaderRow(sheet, 4,
        { kWindowBegin.in(langue), kWindowEnd.in(langue), kWindowLoad.in(langue), kMeanFlow.in(langue) });
    // Counts apart from the rows of `line`, so the two blocks can differ in length.
    int row = 1;
    for (const intake::HighestLoadWindow& w : r.HighestLoadWindows) {
        // Skipped without advancing `row`, so the windows stay together: if the second of three
        // has no valid beginning, the other two fill rows 1 and 2.
        if (!w.Begin.isValid())
            continue;
        // Columns 4 to 7 follow the heading row started at column 4; column 3 stays empty as a gap
        // between the blocks.
        sheet.Date(row, 4, w.Begin);
        sheet.Date(row, 5, w.End);
        sheet.Number(row, 6, w.Load, kTwoDecimals);
        sheet.Number(row, 7, w.MeanFlow, kTwoDecimals);
        ++row;
    }
    // One frozen row serves both blocks, as both have their headings in row 0.
    sheet.Freeze(1);
    return sheet;
}

// Per material the answer of the study, as the results page gives it above its tabs.
WorkbookSheet AnswerSheet(const ResultsModel& model, Language langue)
{
    WorkbookSheet sheet(kAnswerSheet.in(langue));
    std::vector<QString> heads;
    for (const Bilingual& head : kAnswerHeads)
        heads.push_back(head.in(langue));
    HeaderRow(sheet, 0, heads);
    // An absent area leaves its cell empty, since a 0 would read as an area of 0 m2.
    const auto area = [&sheet](int row, int col, const std::optional<int>& value) {
        if (value)
            sheet.Number(row, col, *value, kWholeFormat);
    };
    int row = 1;
    for (const SmallestArea& a : model.smallestAreas) {
        sheet.Number(row, 0, a.material, kWholeFormat);
        sheet.Text(row, 1, a.name);
        // These three cells can be filled independently of one another only in part: `safe`
        // implies `grid`, but not the reverse. If 60 m2 passes and the largest area, 90 m2, fails,
        // columns 2 and 3 are empty while column 4 shows 60.
        area(row, 2, a.safe);
        area(row, 3, a.belowSafe);
        area(row, 4, a.grid);
        // The count is written even when it is 0, while the next two columns are filled only when
        // an area fails again.
        sheet.Number(row, 5, static_cast<double>(a.failsAbove.size()), kWholeFormat);
        if (!a.failsAbove.empty()) {
            // `failsAbove` is ascending, so its first entry is the smallest area that fails again.
            sheet.Number(row, 6, a.failsAbove.front().area, kWholeFormat);
            QStringList codes;
            for (const FailingArea& f : a.failsAbove)
                codes << f.pollutants;
            sheet.Text(row, 7, PollutantNames(codes, langue));
        }
        // Worded from the same SmallestArea as the cells before it, so the sentence and the
        // numbers agree.
        sheet.Text(row, 8, SmallestAreaLine(a, langue));
        ++row;
    }
    sheet.Freeze(1);
    return sheet;
}

} // namespace nimbel::results
