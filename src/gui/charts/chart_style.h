#pragma once
// Colours, markers and fonts of the result charts: the page, the report and any other
// rendering draw them alike.

#include "core/results/result_charts.h"

#include <QColor>
#include <QImage>
#include <QLocale>

QT_BEGIN_NAMESPACE
class QChart;
QT_END_NAMESPACE

namespace nimbel::gui::charts {

// Material series by CODE: 1 maroon, 2 blue, 3 red, any other green.
QColor MaterialColour(int code);

// The colour of a curve series: its material's, or that of its kind (lime, fuchsia, aqua, black,
// silver, gray).
QColor SeriesColour(const results::CurveSeries& series);

// The box charts' line colour.
QColor BoxColour();

// A diamond of `size` pixels in `colour`, the marker of the value curves.
QImage DiamondMarker(const QColor& colour, int size);

// The curves of `chart` marked by diamond shapes in place of their marker pictures: a page drawn
// as vectors then holds no picture.
void DrawMarkersAsShapes(QChart& chart);

// Number labels of the axes in the program's formats: decimal comma, no grouping.
QLocale ChartLocale();

// A note in the middle of the plot area ("No rain event"), kept there when the chart is resized.
void AddPlotNote(QChart* chart, const QString& text);

} // namespace nimbel::gui::charts
