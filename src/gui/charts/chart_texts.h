#pragma once
// The words of the result charts in both languages: titles, axis texts,
// series names and the notes shown in place of a box that cannot be drawn.

#include "core/language.h"
#include "core/results/result_charts.h"

#include <QString>

namespace nimbel::app {
class ProgramFormat;
}

namespace nimbel::gui::charts {

QString BoxChartTitle(const results::BoxChart& chart, Language langue);
QString CurveChartTitle(const results::CurveChart& chart, Language langue);
QString SeriesName(const results::CurveChart& chart, const results::CurveSeries& series, Language langue);
QString AllMaterialsText(Language langue);
QString AreaAxisTitle(Language langue);
QString CurveValueAxisTitle(results::CurveKind kind);
QString LoadAxisTitle(Language langue);
QString ShortCircuitAxisTitle();
// The legend line of the shortcutting series, saying what the share is (page and report).
QString ShortCircuitLegend(Language langue);
QString HistoryAxisTitle(
    const results::HistoryChart& history, Language langue, const app::ProgramFormat& format);
QString HistoryValueAxisTitle();
// Said inside a box chart that has no box: no loaded window, or no value selected.
QString NoBoxNote(const results::BoxChart& chart, Language langue);
// The name of a box's value, 0 maximum to 4 minimum, and of the design-volume line.
QString BoxValueName(std::size_t value, Language langue);
QString DesignVolumeName(Language langue);
// The five values of a box, one per line, as a tooltip shows them.
QString BoxValuesText(const results::BoxSummary& box, Language langue, const app::ProgramFormat& format);

} // namespace nimbel::gui::charts
