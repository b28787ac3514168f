/*
 * Gathers what a finished study has to show and writes it as JSON or as text. ReadResultRows turns
 * the result table into plain rows, which the caller places in a StudySummary with the study
 * record, the verdict and perhaps the results model. Both writers start with the values common to
 * the two modes, then split: an applicability test ends with its solution and verdict, and
 * otherwise the thresholds, rows and model results follow. ThresholdOf supplies the limits to both
 * writers, so they cannot disagree on them.
 */
#include "cli/study_summary.h"

#include "cli/cli_texts.h"
#include "cli/results_json.h"
#include "core/store/table.h"

#include <QJsonArray>

#include <cmath>

namespace nimbel::cli {

namespace {

// An invalid date becomes an empty string, so the JSON key is still there but holds "" and not
// null.
QString IsoDate(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

// These names are matched exactly by ThresholdOf; one added here without a case there would show a
// threshold of 0.
const char* const kPollutants[] = { "COD", "TSS", "TKN", "NO3" };

} // namespace

// Reads the whole table from first to last record. The record position the caller had is not
// saved.
std::vector<ResultRow> ReadResultRows(store::Table& resultat)
{
    std::vector<ResultRow> rows;
    // The table is shared with the caller, so its index order is remembered here and put back
    // after the walk.
    const QString order = resultat.indexOrder();
    resultat.setIndexOrder(QStringLiteral("PK"));
    for (resultat.First(); !resultat.Eof(); resultat.Next()) {
        // Blanks around the pollutant are removed because ThresholdOf compares whole strings: "COD
        // " would match nothing and get 0.
        rows.push_back({ resultat.AsString("POL").trimmed(), static_cast<int>(resultat.AsInteger("MAT")),
            resultat.AsFloat("SUR"), resultat.AsFloat("CONC"), resultat.AsFloat("FLUX") });
    }
    resultat.setIndexOrder(order);
    return rows;
}

// The comparison is exact and case-sensitive, so callers must pass the trimmed upper-case name.
double ThresholdOf(const QString& pollutant, const calc::StudyRecord& r)
{
    if (pollutant == QLatin1String("COD"))
        return r.T_COD;
    if (pollutant == QLatin1String("TSS"))
        return r.T_TSS;
    if (pollutant == QLatin1String("TKN"))
        return r.T_NH4;
    if (pollutant == QLatin1String("NO3"))
        return r.T_NO3;
    return 0;
}

// Numbers are stored unrounded, unlike in the text form. Which keys appear depends on the mode and
// on whether a results model is present.
QJsonObject SummaryJson(const StudySummary& s)
{
    const calc::StudyRecord& r = s.study;
    QJsonObject json;
    json.insert(QStringLiteral("mode"), StudyModeCode(r.mode));
    json.insert(QStringLiteral("tstep"), r.constants.tstep);
    json.insert(QStringLiteral("tstep_logged"), r.tstep_logged);
    json.insert(QStringLiteral("Drought_days"), r.Drought_days);
    json.insert(QStringLiteral("SelectedYearStart"), IsoDate(r.SelectedYearStart));
    json.insert(QStringLiteral("SelectedYearEnd"), IsoDate(r.SelectedYearEnd));
    QJsonArray windows;
    for (const intake::HighestLoadWindow& w : r.HighestLoadWindows) {
        if (!w.Begin.isValid())
            continue; // fewer than five windows carried a load
        windows.append(QJsonObject { { QStringLiteral("Begin"), IsoDate(w.Begin) },
            { QStringLiteral("End"), IsoDate(w.End) }, { QStringLiteral("Load"), w.Load },
            { QStringLiteral("MeanFlow"), w.MeanFlow } });
    }
    json.insert(QStringLiteral("HighestLoadWindows"), windows);
    json.insert(QStringLiteral("LongestDryPeriod"), r.constants.LongestDryPeriod);
    json.insert(QStringLiteral("hD"), r.constants.hD);
    json.insert(QStringLiteral("hn"), r.constants.hn);
    json.insert(QStringLiteral("A_min"), r.A_min);
    json.insert(QStringLiteral("A_max"), r.A_max);
    QJsonArray areas;
    for (int area : r.AreaList)
        areas.append(area);
    json.insert(QStringLiteral("AreaList"), areas);
    json.insert(QStringLiteral("runs"), r.runs);
    json.insert(QStringLiteral("continuity_error_percent"), r.continuity_error_percent);
    // An applicability test returns from inside this block, so its JSON has no thresholds, result
    // rows or charts.
    if (r.mode == StudyMode::ApplicabilityTest) {
        json.insert(QStringLiteral("SolutionFound"), r.SolutionFound);
        json.insert(QStringLiteral("AreaFound"), r.AreaFound);
        // Without a solution the material is null, while AreaFound above is written as the record
        // holds it; a reader should look at SolutionFound first.
        json.insert(QStringLiteral("material"),
            r.SolutionFound ? QJsonValue(r.MaterialFound) : QJsonValue(QJsonValue::Null));
        // An empty key means that no limit can be named, and is written as null.
        const QString governing = calc::GoverningLimitKey(r.governing);
        json.insert(QStringLiteral("governing_limit"),
            governing.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(governing));
        // An array of one or two texts: the second is added only when it is not empty.
        QJsonArray verdict { s.verdict.first };
        if (!s.verdict.second.isEmpty())
            verdict.append(s.verdict.second);
        json.insert(QStringLiteral("Verdict"), verdict);
        return json;
    }
    QJsonObject thresholds;
    for (const char* pollutant : kPollutants)
        thresholds.insert(QLatin1String(pollutant), ThresholdOf(QLatin1String(pollutant), r));
    json.insert(QStringLiteral("Thresholds"), thresholds);
    QJsonArray rows;
    for (const ResultRow& row : s.rows) {
        rows.append(QJsonObject { { QStringLiteral("POL"), row.POL }, { QStringLiteral("MAT"), row.MAT },
            { QStringLiteral("SUR"), row.SUR }, { QStringLiteral("CONC"), row.CONC },
            { QStringLiteral("FLUX"), row.FLUX } });
    }
    json.insert(QStringLiteral("RESULTAT"), rows);
    // Without a model these three keys are missing, not null.
    if (s.model) {
        json.insert(QStringLiteral("charts"), ChartsJson(*s.model));
        json.insert(QStringLiteral("ranking"), RankingJson(*s.model));
        json.insert(QStringLiteral("smallest_area"), SmallestAreaJson(*s.model));
    }
    return json;
}

// Writes the same study as indented lines for a reader. Decimal figures go through `format`, which
// sets how they look, while counts are streamed directly. The stream is not flushed here.
void WriteSummaryText(QTextStream& out, const StudySummary& s, Language l, const app::ProgramFormat& format)
{
    const calc::StudyRecord& r = s.study;
    const auto number = [&](double value, int decimals) { return format.FormatFixed(value, decimals); };
    // A dash stands for a date that is not set, so the line keeps its shape.
    const auto date = [&](const QDate& d) { return d.isValid() ? format.DateToStr(d) : QStringLiteral("-"); };
    out << Tr(r.mode == StudyMode::ApplicabilityTest ? CliText::SummaryTitleAT : CliText::SummaryTitleOD, l)
        << '\n';
    out << "  tstep = " << number(r.constants.tstep, 4) << " h";
    // The note appears only when the logged step differs from the one worked with; the test for a
    // positive step keeps the division below from dividing by zero.
    if (r.tstep_logged != r.constants.tstep && r.constants.tstep > 0) {
        // Rounding absorbs a step that does not divide evenly: 1 h logged and 0.25 h worked give 4
        // rows, and 1 / 0.0833 = 12.005 gives 12.
        const long long rows = std::llround(r.tstep_logged / r.constants.tstep);
        // Each arg fills the lowest-numbered marker still left, so every translation must number
        // them as logged step, rows, worked step.
        out << " ("
            << Tr(CliText::WorkedRows, l)
                   .arg(number(r.tstep_logged, 4))
                   .arg(rows)
                   .arg(number(r.constants.tstep, 4))
            << ')';
    }
    out << '\n';
    out << "  Drought_days = " << r.Drought_days << '\n';
    out << "  " << Tr(CliText::SelectedYear, l) << ": " << date(r.SelectedYearStart) << " - "
        << date(r.SelectedYearEnd) << '\n';
    out << "  " << Tr(CliText::Windows, l) << ":\n";
    // Places without a valid begin date are unused and get no line, as in the JSON.
    for (const intake::HighestLoadWindow& w : r.HighestLoadWindows) {
        if (w.Begin.isValid())
            out << "    " << date(w.Begin) << "  " << date(w.End) << "  " << number(w.Load, 2) << "  "
                << number(w.MeanFlow, 2) << '\n';
    }
    out << "  LongestDryPeriod = " << number(r.constants.LongestDryPeriod, 2) << " d\n";
    out << "  hD = " << number(r.constants.hD, 4) << " m, hn = " << number(r.constants.hn, 4) << " m\n";
    out << "  A_min = " << number(r.A_min, 2) << " m2, A_max = " << number(r.A_max, 2) << " m2\n";
    if (!r.AreaList.empty()) {
        QStringList areas;
        for (int area : r.AreaList)
            areas << QString::number(area);
        out << "  " << Tr(CliText::Areas, l) << ": " << areas.join(QStringLiteral(", ")) << '\n';
    }
    out << "  " << Tr(CliText::Runs, l) << ": " << r.runs << '\n';
    // The continuity error is shown only when at least one run was made.
    if (r.runs > 0)
        out << "  " << Tr(CliText::Continuity, l) << ": " << number(r.continuity_error_percent, 6) << " %\n";
    if (r.mode == StudyMode::ApplicabilityTest) {
        out << "  " << Tr(CliText::Solution, l) << ": "
            << Tr(r.SolutionFound ? CliText::Yes : CliText::No, l);
        if (r.SolutionFound)
            out << " (AreaFound = " << number(r.AreaFound, 2) << " m2)";
        out << '\n';
        // The area sentence needs a found solution, but the verdict below is printed either way.
        if (r.SolutionFound)
            out << "  " << calc::VerdictAreaText(r, l) << '\n';
        out << "  " << s.verdict.first << '\n';
        if (!s.verdict.second.isEmpty())
            out << "  " << s.verdict.second << '\n';
        // The result rows and the model belong to the other mode, so the text ends here for a
        // test.
        return;
    }
    out << "  " << Tr(CliText::Thresholds, l) << ":";
    for (const char* pollutant : kPollutants)
        out << ' ' << pollutant << ' ' << number(ThresholdOf(QLatin1String(pollutant), r), 1);
    out << '\n' << "  " << Tr(CliText::ResultsHead, l) << ":\n";
    out << "    POL  MAT       SUR            CONC      / T\n";
    // The widths 4, 3, 9 and 15 make SUR and CONC end under their headings, so they must change
    // together with the heading line above. FLUX is given only in the JSON.
    for (const ResultRow& row : s.rows) {
        out << "    " << row.POL.leftJustified(4) << ' ' << QString::number(row.MAT).rightJustified(3) << ' '
            << number(row.SUR, 0).rightJustified(9) << ' ' << number(row.CONC, 4).rightJustified(15) << "  / "
            << number(ThresholdOf(row.POL, r), 1) << '\n';
    }
    // The smallest areas come from the model, so without one the heading is left out too.
    if (s.model) {
        out << "  " << results::SmallestAreaHeading(l) << ":\n";
        for (const results::SmallestArea& a : s.model->smallestAreas)
            out << "    " << results::SmallestAreaLine(a, l) << '\n';
    }
}

} // namespace nimbel::cli
