#pragma once
// What the cross-hair of a result chart reads: the data point nearest the cursor, with its value
// and unit, the series it belongs to (material, percentile, threshold...), the chart's subject
// (pollutant, material) and where it stands (area or day). The chart builders leave on each chart
// and series what the reading needs, as dynamic properties; these routines set and read them.

#include "core/language.h"

#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

QT_BEGIN_NAMESPACE
class QAbstractSeries;
class QChart;
QT_END_NAMESPACE

namespace nimbel::gui::charts {

// A curve chart: its subject ("NH4-N", "NH4-N, Coarse sand") and the grid's areas (m2), one per
// category of its x axis.
void SetCurveReadout(QChart* chart, const QString& subject, const std::vector<int>& areas);
// The unit of a series' values ("mg/l", "m", "%").
void SetSeriesUnit(QAbstractSeries* series, const QString& unit);
// A box chart: its values with their names ("Median"...), in the unit of its quantity.
void SetBoxReadout(
    QChart* chart, const QStringList& names, const std::vector<double>& values, const QString& unit);

struct Readout {
    QString text;
    QPointF at; // the point, in chart coordinates
};

// The point nearest `position` (chart coordinates) in the plot area, in the language `langue`;
// nothing outside the plot or on a chart without points.
std::optional<Readout> NearestPoint(QChart* chart, const QPointF& position, Language langue);

} // namespace nimbel::gui::charts
