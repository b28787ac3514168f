/*
 * Chooses the wording of titles, axes, series names, notes and tooltips from the chart data and
 * the language. Most functions pick a Bilingual constant, English text first and French second,
 * and ask it for the language wanted; texts that read the same in both are plain literals. The
 * functions keep no state, and an unknown quantity, kind or index gives an empty string rather
 * than an error.
 */
#include "gui/charts/chart_texts.h"

#include "core/app/program_format.h"
#include "core/bilingual.h"

namespace nimbel::gui::charts {

namespace {

// The French titles of the five worst days name their pollutant; the English one does not.
const char* const kFiveWorstDaysEnglish = "Daily loads [g] - five worst days";
// Each row pairs a quantity code, compared exactly with the chart's, with its title. The code and
// the pollutant named in the title may differ, as in the TKN row.
const char* const kFiveWorstDaysFrench[][2] = {
    { "TKN", "Charges en N-NH4 (g) les plus contraignantes" },
    { "COD", "Charges en DCO (g) les plus contraignantes" },
    { "TSS", "Charges en TSS (g) les plus contraignantes" },
    { "NO3", "Charges en N-NO3 (g) les plus contraignantes" },
};
const Bilingual kWorstYear { "Daily loads [g] - worst year",
    "Charge/jour (g) - sur l'année retenue pour le dimensionnement" };
const Bilingual kCompleteDataset { "Daily loads [g] - complete dataset",
    "Charge/jour [g] - jeu de données complet" };
// The two volume titles replace the load titles when the chart's quantity is INFLOW.
const Bilingual kVolumesYear { "Daily volumes [m3] - worst year",
    "Volume traité/jour (m3) - année retenue pour le dimensionnement" };
const Bilingual kVolumesAll { "Daily volumes [m3] - complete dataset",
    "Volume traité/jour (m3) - ensemble du jeu de données" };
const Bilingual kEventsWithin { "Volume by event [m3] - within design load",
    "Volume traité/évènement (m3) - année retenue pour le dimensionnement" };
const Bilingual kEventsAll { "Volume by event [m3] - all events",
    "Volume traité/évènement (m3) - ensemble du jeu de données" };
const Bilingual kOutflow { "Outflow", "Concentrations de sortie" };
const Bilingual kAllMaterials { "All materials", "Tous matériaux" };
const Bilingual kThreshold { "Threshold", "Niveau de rejet visé" };
const Bilingual kLoad { "Load", "Charge hydraulique annuelle" };
const Bilingual kShortCircuit { "% SC", "% Court circuit" };
// The shortcutting of the filter at each area, from the NH4-N run of material 1 on every chart:
// the water balance is the same for every material and pollutant, and only the nitrogen runs
// count the steps.
const Bilingual kShortCircuitLegend { "% SC: share of outflow steps with shortcutting",
    "% Court circuit : part des pas de temps de rejet en court-circuit" };
const Bilingual kArea { "Net filter area (m2)", "Surface du filtre (m2)" };
const Bilingual kLoadAxis { "Load (m)", "Charge (m)" };
const Bilingual kNoWindow { "no loaded window", "aucune période chargée" };
const Bilingual kNoValue { "no value selected", "aucune valeur retenue" };
// From maximum down to minimum. BoxValueName indexes this table directly and BoxValuesText lists
// its values in the same order, so a change of order here has to be made there too.
const Bilingual kBoxValues[] = { { "Maximum", "Maximum" }, { "Upper quartile", "Quartile supérieur" },
    { "Median", "Médiane" }, { "Lower quartile", "Quartile inférieur" }, { "Minimum", "Minimum" } };
const Bilingual kCount { "Values", "Valeurs" };
const Bilingual kDesignVolume { "Volume to be treated", "Volume à traiter" };

} // namespace

QString BoxChartTitle(const results::BoxChart& chart, Language langue)
{
    using results::BoxKind;
    // Matters only for the selected year and the complete dataset; the event titles speak of
    // volumes whatever the quantity.
    const bool inflow = chart.quantity == QLatin1String("INFLOW");
    switch (chart.kind) {
    case BoxKind::FiveWorstDays:
        // The English title holds for any quantity, so the table is searched for French alone.
        if (langue == Language::English)
            return QString::fromUtf8(kFiveWorstDaysEnglish);
        for (const auto& [code, title] : kFiveWorstDaysFrench) {
            if (chart.quantity == QLatin1String(code))
                return QString::fromUtf8(title);
        }
        // A quantity missing from the table, INFLOW included, has no French title here, and
        // NewChart shows an empty title as none.
        return {};
    case BoxKind::SelectedYear:
        return (inflow ? kVolumesYear : kWorstYear).in(langue);
    case BoxKind::CompleteDataset:
        return (inflow ? kVolumesAll : kCompleteDataset).in(langue);
    case BoxKind::EventsWithinDesign:
        return kEventsWithin.in(langue);
    case BoxKind::AllEvents:
        return kEventsAll.in(langue);
    }
    return {};
}

QString AllMaterialsText(Language langue)
{
    return kAllMaterials.in(langue);
}

QString CurveChartTitle(const results::CurveChart& chart, Language langue)
{
    // "Flux" serves both languages and any kind other than concentration.
    const QString kind
        = chart.kind == results::CurveKind::Concentration ? kOutflow.in(langue) : QStringLiteral("Flux");
    // Material 0 means the chart is not tied to one material, so the title stops at the kind.
    if (chart.material == 0)
        return kind;
    // A pollutant not followed per material gets the "all materials" wording even when the chart
    // has a material label. In English, a concentration chart gives "Outflow : Coarse sand" in the
    // one case and "Outflow : All materials" in the other.
    const QString label
        = results::PerMaterial(chart.pollutant) ? chart.materialLabel : AllMaterialsText(langue);
    return kind + QStringLiteral(" : ") + label;
}

QString SeriesName(const results::CurveChart& chart, const results::CurveSeries& series, Language langue)
{
    using results::SeriesKey;
    switch (series.key) {
    case SeriesKey::Material:
        return series.name;
    case SeriesKey::AllMaterials:
        return AllMaterialsText(langue);
    case SeriesKey::Max:
        // The maximum and the median are named as percentiles, in line with the custom one below.
        return QStringLiteral("100 %");
    case SeriesKey::Median:
        return QStringLiteral("50 %");
    case SeriesKey::Custom:
        // The percentage comes from the chart, not the series: a customPercent of 90 gives "90 %",
        // and two custom series on one chart would share that name.
        return QString::number(chart.customPercent) + QStringLiteral(" %");
    case SeriesKey::Threshold:
        return kThreshold.in(langue);
    case SeriesKey::Load:
        return kLoad.in(langue);
    case SeriesKey::ShortCircuit:
        return kShortCircuit.in(langue);
    }
    return {};
}

QString AreaAxisTitle(Language langue)
{
    return kArea.in(langue);
}

QString CurveValueAxisTitle(results::CurveKind kind)
{
    // The same units, without brackets, are given to the series for the cross-hair in
    // curve_chart.cpp; a change here belongs there as well.
    return kind == results::CurveKind::Concentration ? QStringLiteral("(mg/l)") : QStringLiteral("(g/h)");
}

QString LoadAxisTitle(Language langue)
{
    return kLoadAxis.in(langue);
}

QString ShortCircuitLegend(Language langue)
{
    return kShortCircuitLegend.in(langue);
}

QString ShortCircuitAxisTitle()
{
    return QStringLiteral("% SC");
}

QString HistoryAxisTitle(
    const results::HistoryChart& history, Language langue, const app::ProgramFormat& format)
{
    // Dates are written by the format passed in, so they follow the caller's settings while the
    // words around them follow `langue`.
    const QString start = format.DateToStr(history.start);
    const QString end = format.DateToStr(history.end);
    return langue == Language::English ? QStringLiteral("Days from ") + start + QStringLiteral(" to ") + end
                                       : QStringLiteral("Jours du ") + start + QStringLiteral(" au ") + end;
}

QString HistoryValueAxisTitle()
{
    return QStringLiteral("m3");
}

QString NoBoxNote(const results::BoxChart& chart, Language langue)
{
    // A box that is present yet not drawn lacks a selected value; with no box at all, no window
    // was loaded.
    return (chart.box ? kNoValue : kNoWindow).in(langue);
}

QString BoxValueName(std::size_t value, Language langue)
{
    // An index of 5 or more gives an empty name instead of reading past the table.
    return value < std::size(kBoxValues) ? kBoxValues[value].in(langue) : QString();
}

QString DesignVolumeName(Language langue)
{
    return kDesignVolume.in(langue);
}

QString BoxValuesText(const results::BoxSummary& box, Language langue, const app::ProgramFormat& format)
{
    // Has to keep the order and length of kBoxValues, as the loop below takes the name and the
    // value at the same index.
    const std::optional<double> values[]
        = { box.Maximum, box.UpperQuartile, box.Median, box.LowerQuartile, box.Minimum };
    QStringList lines;
    for (std::size_t i = 0; i < std::size(values); ++i) {
        // A missing value keeps its line and shows a dash, as in "Median: -", so the tooltip has
        // the same lines for any box.
        lines << kBoxValues[i].in(langue) + QStringLiteral(": ")
                + (values[i] ? format.FormatFixed(*values[i], 2) : QStringLiteral("-"));
    }
    // The count closes the text as a sixth line, a whole number without decimals.
    lines << kCount.in(langue) + QStringLiteral(": ") + QString::number(box.Count);
    return lines.join(QLatin1Char('\n'));
}

} // namespace nimbel::gui::charts
