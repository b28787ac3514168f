/*
 * Turns a study record and its results model into the flat list of name and value texts for the
 * printed report. MakeReportParameters does the gathering: it formats the entries itself, takes
 * the list lines, the window test and the yes and no words from the small functions above it, and
 * the material names and answers from the model. The values leave here as finished text, so
 * language and number format are settled at this point. Nothing is kept between calls.
 */
#include "core/results/report_parameters.h"

#include "core/app/program_format.h"
#include "core/bilingual.h"
#include "core/calc/project_parameters.h"
#include "core/calc/study_texts.h"

namespace nimbel::results {

namespace {

// The parameter page's choices, as its lists and radio group show them.
const Bilingual kLandUses[]
    = { { "Scattered houses", "Habitat dispersé" }, { "Residential area", "Zone résidentielle" },
          { "Urban area", "Zone urbaine" }, { "Industrial area", "Zone industrielle" },
          { "Commercial area", "Zone commerciale" }, { "Streets/roads", "Voiries/routes" } };

// What a date of the five windows reads when the window was never filled: the day 0 of the
// program's dates.
const QDate kDateZero(1899, 12, 30);

// Window loads and flows get three decimals, the project's own entries two.
constexpr int kWindowDecimals = 3;
constexpr int kEntryDecimals = 2;

} // namespace

QString ReportName(Language langue)
{
    return langue == Language::English ? QStringLiteral("GesVisuOD1") : QStringLiteral("GesVisuOD0");
}

// The ISO day is written alike in both languages and makes the names of one language sort by date.
QString ResultsFileName(Language langue, const QDate& day)
{
    return (langue == Language::English ? QStringLiteral("Own dataset - ")
                                        : QStringLiteral("Jeu de données - "))
        + day.toString(Qt::ISODate);
}

QString ReportYesWord(Language langue)
{
    return langue == Language::English ? QStringLiteral("Yes") : QStringLiteral("Oui");
}

QString ReportNoWord(Language langue)
{
    return langue == Language::English ? QStringLiteral("No") : QStringLiteral("Non");
}

// The stored text is a number from 1 that picks the name at value - 1: "3" in English gives "Urban
// area", a tab and "3".
QString LandUseItemLine(const QString& landUse, Language langue)
{
    bool ok = false;
    const int value = landUse.toInt(&ok);
    // A value the list does not hold has no item: the page's list then shows nothing selected.
    if (!ok || value < 1 || value > 6)
        return QString();
    return kLandUses[value - 1].in(langue) + QLatin1Char('\t') + landUse;
}

QString RegionItemLine(const QString& codeRegion)
{
    const QStringList names = calc::RegionNames();
    bool ok = false;
    const int value = codeRegion.toInt(&ok);
    // The upper bound comes from the list of names, so empty text, text that is no number and a
    // value past the last region all give an empty line.
    if (!ok || value < 1 || value > names.size())
        return QString();
    return names[value - 1] + QLatin1Char('\t') + codeRegion;
}

// An unfilled window counts as the day 0, which lies before the start of a real year, so it fails
// the test. For a year ending 2020-12-31, a window from 2020-12-29 to 2021-01-02 fails on its end,
// though the ranking table counts it.
bool WindowWithinYear(const intake::HighestLoadWindow& w, const QDate& yearStart, const QDate& yearEnd)
{
    const QDate begin = w.Begin.isValid() ? w.Begin : kDateZero;
    const QDate end = w.End.isValid() ? w.End : kDateZero;
    return yearStart.isValid() && yearEnd.isValid() && yearStart <= begin && end <= yearEnd;
}

std::vector<ReportParameter> MakeReportParameters(
    const calc::StudyRecord& record, const ResultsModel& model, Language l, const app::ProgramFormat& format)
{
    const calc::ProjectParameters& p = record.parameters;
    // The entries written with QString::number below do not get the program's format, and Imp_coef
    // is passed on as it is stored.
    const auto number
        = [&format](double value, int decimals) { return format.FormatThousands(value, decimals); };
    std::vector<ReportParameter> list {
        { QStringLiteral("WetlandType"), calc::WetlandTypeText(p.NetworkType(), l) },
        { QStringLiteral("CodeRegion"), RegionItemLine(p.Coderegion) },
        { QStringLiteral("ALand"), number(p.A_land, kEntryDecimals) },
        { QStringLiteral("A_ori_top_to_bottom"), number(p.A_ori_top_to_bottom, kEntryDecimals) },
        { QStringLiteral("PE"), QString::number(p.PE) },
        { QStringLiteral("FlowRet"), QString::number(p.Flow_ret) },
        { QStringLiteral("ACatch"), QString::number(p.A_catch) },
        { QStringLiteral("LandUse"), LandUseItemLine(p.Land_use, l) },
        { QStringLiteral("ImpCoef"), p.Imp_coef },
        { QStringLiteral("COD"), QString::number(p.COD_threshold) },
        { QStringLiteral("NH4N"), number(p.NH4_N_threshold, kEntryDecimals) },
        { QStringLiteral("TSS"), QString::number(p.TSS_threshold) },
        { QStringLiteral("NO3"), number(p.NO3_threshold, kEntryDecimals) },
        { QStringLiteral("FOutMax"), number(p.F_out_max, kEntryDecimals) },
        { QStringLiteral("VDesign"), number(p.V_design, kEntryDecimals) },
    };
    // Names count from 0, so the most loaded window gives Begin0 to SelYear0. The validity of
    // Begin alone decides whether load and flow are written or replaced by 0.
    for (std::size_t i = 0; i < record.HighestLoadWindows.size(); ++i) {
        const intake::HighestLoadWindow& w = record.HighestLoadWindows[i];
        const QString n = QString::number(i);
        const bool within = WindowWithinYear(w, record.SelectedYearStart, record.SelectedYearEnd);
        list.push_back(
            { QStringLiteral("Begin") + n, format.DateToStr(w.Begin.isValid() ? w.Begin : kDateZero) });
        list.push_back({ QStringLiteral("End") + n, format.DateToStr(w.End.isValid() ? w.End : kDateZero) });
        list.push_back(
            { QStringLiteral("TKNLoad") + n, number(w.Begin.isValid() ? w.Load : 0, kWindowDecimals) });
        list.push_back(
            { QStringLiteral("AvFlow") + n, number(w.Begin.isValid() ? w.MeanFlow : 0, kWindowDecimals) });
        list.push_back({ QStringLiteral("SelYear") + n, within ? ReportYesWord(l) : ReportNoWord(l) });
    }
    // Materials count from 1, unlike the windows; a code the model has no name for reads as its
    // number.
    for (int code = 1; code <= 4; ++code)
        list.push_back({ QStringLiteral("Mat") + QString::number(code), model.MaterialLabel(code) });
    list.push_back({ QStringLiteral("Customper"), QString::number(model.customPercent) + QLatin1Char('%') });
    QStringList answers;
    for (const SmallestArea& a : model.smallestAreas)
        answers << SmallestAreaLine(a, l);
    list.push_back({ QStringLiteral("SmallestArea"), answers.join(QLatin1Char('\n')) });
    return list;
}

} // namespace nimbel::results
