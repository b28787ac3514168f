/*
 * Turns a cursor position over a chart into a line of text and the chart point it describes. The
 * setters store names, values, areas and units as dynamic properties on the chart or its series,
 * and NearestPoint later chooses one of three readers from what it finds there. The two sides
 * share nothing but the property keys, so a chart has to be filled in by the setters before its
 * readout says anything useful.
 */
#include "gui/charts/chart_readout.h"

#include "core/app/program_format.h"
#include "core/bilingual.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QXYSeries>

#include <cmath>
#include <limits>

namespace nimbel::gui::charts {

namespace {

constexpr const char* kSubject = "nimbelReadoutSubject";
constexpr const char* kAreas = "nimbelReadoutAreas";
// Stored on the series for curves and bars, but on the chart itself for a box; UnitOf takes a
// plain QObject to serve both.
constexpr const char* kUnit = "nimbelReadoutUnit";
constexpr const char* kBoxNames = "nimbelReadoutBoxNames";
constexpr const char* kBoxValuesProperty = "nimbelReadoutBoxValues";

// Filled in the order series name, subject, value, unit, area.
const Bilingual kOnCurve { "%1 (%2): %3 %4 at %5 m2", "%1 (%2) : %3 %4 à %5 m2" };
const Bilingual kNamedValue { "%1: %2 %3", "%1 : %2 %3" };

QString Number(double value)
{
    return app::ProgramFormat::Program().FormatThousands(value, 2);
}

QString UnitOf(const QObject* o)
{
    return o->property(kUnit).toString();
}

// The nearest point of the line series, by distance on the screen.
std::optional<Readout> NearestOnCurves(QChart* chart, const QPointF& position, Language langue)
{
    const QVariantList areas = chart->property(kAreas).toList();
    double best = std::numeric_limits<double>::infinity();
    std::optional<Readout> nearest;
    for (QAbstractSeries* s : chart->series()) {
        auto* series = qobject_cast<QXYSeries*>(s);
        if (!series || !series->isVisible())
            continue;
        for (const QPointF& p : series->points()) {
            // Mapped through the series' own axes, so curves on the left and right scales compare
            // in pixels, not in mg/l against m.
            const QPointF at = chart->mapToPosition(p, series);
            const double distance = std::hypot(at.x() - position.x(), at.y() - position.y());
            // A curve point's x is its position in the area list, not an area: with areas 10, 20,
            // 30, a point at x = 1 stands for 20 m2.
            const auto index = static_cast<qsizetype>(std::lround(p.x()));
            // At equal distances the point found first stays.
            if (distance >= best || index < 0 || index >= areas.size())
                continue;
            best = distance;
            // One arg() call with all five texts replaces the markers in a single pass, so a
            // percent sign inside a series name is not taken for a marker.
            nearest = Readout { kOnCurve.in(langue).arg(series->name(), chart->property(kSubject).toString(),
                                    Number(p.y()), UnitOf(series), QString::number(areas[index].toInt())),
                at };
        }
    }
    return nearest;
}

// The day under the cursor, whatever its height: a bar chart of one value per day.
std::optional<Readout> DayUnder(QChart* chart, QBarSeries* bars, const QPointF& position, Language langue)
{
    if (bars->barSets().isEmpty())
        return std::nullopt;
    const QBarSet* set = bars->barSets().first();
    QBarCategoryAxis* days = nullptr;
    for (QAbstractAxis* axis : bars->attachedAxes()) {
        if (auto* categories = qobject_cast<QBarCategoryAxis*>(axis))
            days = categories;
    }
    // Bars are centred on whole numbers, so rounding finds the day: 2.4 gives day 2, 2.6 gives day
    // 3, and -0.6 gives -1, which is refused below.
    const auto index = static_cast<qsizetype>(std::lround(chart->mapToValue(position, bars).x()));
    if (!days || index < 0 || index >= set->count() || index >= days->count())
        return std::nullopt;
    const double value = set->at(index);
    // The point returned is the top of the day's bar, not the cursor's place.
    return Readout { kNamedValue.in(langue).arg(days->at(index), Number(value), UnitOf(bars)),
        chart->mapToPosition(QPointF(static_cast<double>(index), value), bars) };
}

// The value of the box nearest the cursor's height.
std::optional<Readout> NearestOfBox(QChart* chart, const QPointF& position, Language langue)
{
    const QStringList names = chart->property(kBoxNames).toStringList();
    const QVariantList values = chart->property(kBoxValuesProperty).toList();
    if (chart->series().isEmpty() || values.isEmpty())
        return std::nullopt;
    QAbstractSeries* series = chart->series().first();
    double best = std::numeric_limits<double>::infinity();
    std::optional<Readout> nearest;
    for (qsizetype i = 0; i < values.size() && i < names.size(); ++i) {
        const double value = values[i].toDouble();
        // The first series serves only to turn a value into a height; the point is put at the
        // middle of the plot's width.
        const QPointF at(chart->plotArea().center().x(), chart->mapToPosition(QPointF(0, value), series).y());
        const double distance = std::abs(at.y() - position.y());
        // Strictly nearer, so of two equal values, say a median equal to the upper quartile, the
        // one listed first is named.
        if (distance < best) {
            best = distance;
            nearest = Readout { kNamedValue.in(langue).arg(names[i], Number(value), UnitOf(chart)), at };
        }
    }
    return nearest;
}

} // namespace

void SetCurveReadout(QChart* chart, const QString& subject, const std::vector<int>& areas)
{
    QVariantList list;
    for (const int area : areas)
        list << area;
    chart->setProperty(kSubject, subject);
    chart->setProperty(kAreas, list);
}

void SetSeriesUnit(QAbstractSeries* series, const QString& unit)
{
    series->setProperty(kUnit, unit);
}

void SetBoxReadout(
    QChart* chart, const QStringList& names, const std::vector<double>& values, const QString& unit)
{
    QVariantList list;
    for (const double value : values)
        list << value;
    // Names and values are paired by position, and the reader stops at the end of the shorter
    // list.
    chart->setProperty(kBoxNames, names);
    chart->setProperty(kBoxValuesProperty, list);
    chart->setProperty(kUnit, unit);
}

std::optional<Readout> NearestPoint(QChart* chart, const QPointF& position, Language langue)
{
    if (!chart->plotArea().contains(position) || chart->series().isEmpty())
        return std::nullopt;
    // Tested before the series type, since this property alone marks a box chart. An empty list
    // still counts as set and leads to no readout.
    if (chart->property(kBoxValuesProperty).isValid())
        return NearestOfBox(chart, position, langue);
    if (auto* bars = qobject_cast<QBarSeries*>(chart->series().first()))
        return DayUnder(chart, bars, position, langue);
    return NearestOnCurves(chart, position, langue);
}

} // namespace nimbel::gui::charts
