#pragma once
// The words of the result charts in both languages (1 English, 0 French): titles, axis texts,
// series names and the notes shown in place of a box that cannot be drawn.

#include "core/results/result_charts.h"

#include <QString>

namespace nimbel::app {
class ProgramFormat;
}

namespace nimbel::gui::charts {

QString BoxChartTitle(const results::BoxChart& chart, int langue);
QString CurveChartTitle(const results::CurveChart& chart, int langue);
QString SeriesName(const results::CurveChart& chart, const results::CurveSeries& series, int langue);
QString AllMaterialsText(int langue);
QString AreaAxisTitle(int langue);
QString CurveValueAxisTitle(results::CurveKind kind);
QString LoadAxisTitle(int langue);
QString ShortCircuitAxisTitle();
// The legend line of the shortcutting series, saying what the share is (page and report).
QString ShortCircuitLegend(int langue);
QString HistoryAxisTitle(const results::HistoryChart& history, int langue, const app::ProgramFormat& format);
QString HistoryValueAxisTitle();
// Said inside a box chart that has no box: no loaded window, or no value selected.
QString NoBoxNote(const results::BoxChart& chart, int langue);
// The name of a box's value, 0 maximum to 4 minimum, and of the design-volume line.
QString BoxValueName(std::size_t value, int langue);
QString DesignVolumeName(int langue);
// The five values of a box, one per line, as a tooltip shows them.
QString BoxValuesText(const results::BoxSummary& box, int langue, const app::ProgramFormat& format);

} // namespace nimbel::gui::charts
