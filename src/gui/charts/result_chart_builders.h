#pragma once
// The result charts built from the core's records: box charts, concentration and flux curves
// against the filter area, and the daily inflow history. The results page shows them, the
// report draws them on its pages. Each call returns a new chart that the caller owns.

#include "core/language.h"
#include "core/results/result_charts.h"

#include <vector>

QT_BEGIN_NAMESPACE
class QChart;
QT_END_NAMESPACE

namespace nimbel::app {
class ProgramFormat;
}

namespace nimbel::gui::charts {

// One box (maximum, upper quartile, median, lower quartile, minimum) on its own automatic scale,
// no x axis; a box that lacks a value is drawn as the values it has; no box at all shows a note.
// The event-volume charts carry the design volume as a red line on the same scale.
QChart* BuildBoxChart(const results::BoxChart& data, Language langue, const app::ProgramFormat& format);

// The series against the grid's areas, evenly spaced and labelled with the areas in the order of
// `areas`: each point stands at its own area, so a missing row leaves a gap rather than moving
// the later points. Values on the left (zero-based), load and % SC on the right. At most about
// kMostAreaLabels areas carry a label (every AreaLabelStep-th from the first, and the last).
QChart* BuildCurveChart(const results::CurveChart& data, const std::vector<int>& areas, Language langue);
inline constexpr std::size_t kMostAreaLabels = 12;
std::size_t AreaLabelStep(std::size_t areas);

// One bar per day of the selected year.
QChart* BuildHistoryChart(
    const results::HistoryChart& data, Language langue, const app::ProgramFormat& format);

} // namespace nimbel::gui::charts
