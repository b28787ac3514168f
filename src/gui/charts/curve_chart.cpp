#include "core/results/smallest_area.h"
#include "gui/charts/chart_common.h"
#include "gui/charts/chart_readout.h"
#include "gui/charts/chart_style.h"
#include "gui/charts/chart_texts.h"
#include "gui/charts/result_chart_builders.h"

#include <QCategoryAxis>
#include <QChart>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>

namespace nimbel::gui::charts {

namespace {

constexpr int kMarkerSize = 9; // px
// Room left of the first and right of the last area, in units of one step of the grid, so that
// the markers at both ends show whole.
constexpr double kEndRoom = 0.25;

using results::SeriesKey;

bool OnRightAxis(SeriesKey key)
{
    return key == SeriesKey::Load || key == SeriesKey::ShortCircuit;
}

bool WithMarkers(SeriesKey key)
{
    return key != SeriesKey::Threshold && !OnRightAxis(key);
}

// The areas evenly spaced, labelled at every `LabelStep` grid point from the first, and at the
// last: a fine grid (500 divisions) would print its labels over each other.
QCategoryAxis* AreaAxis(const std::vector<int>& areas, Language langue)
{
    auto* axis = new QCategoryAxis;
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setStartValue(-1);
    const std::size_t step = AreaLabelStep(areas.size());
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const std::size_t beforeLast = areas.size() - 1 - i;
        // The last area is always labelled; a label closer to it than three quarters of a step
        // gives way, or the two would run into each other.
        if (beforeLast == 0 || (i % step == 0 && 4 * beforeLast >= 3 * step))
            axis->append(QString::number(areas[i]), static_cast<double>(i));
    }
    const double last = areas.empty() ? 0.0 : static_cast<double>(areas.size() - 1);
    axis->setRange(-kEndRoom, last + kEndRoom);
    axis->setTitleText(AreaAxisTitle(langue));
    return axis;
}

QString UnitOf(const results::CurveChart& data, SeriesKey key)
{
    if (key == SeriesKey::Load)
        return QStringLiteral("m");
    if (key == SeriesKey::ShortCircuit)
        return QStringLiteral("%");
    return data.kind == results::CurveKind::Concentration ? QStringLiteral("mg/l") : QStringLiteral("g/h");
}

QLineSeries* Curve(const results::CurveChart& data, const results::CurveSeries& s,
    const std::vector<int>& areas, Language langue)
{
    auto* series = new QLineSeries;
    series->setName(SeriesName(data, s, langue));
    SetSeriesUnit(series, UnitOf(data, s.key));
    const QColor colour = SeriesColour(s);
    QPen pen(colour, s.key == SeriesKey::Threshold ? 1.5 : 2);
    if (s.key == SeriesKey::ShortCircuit && data.material != 0)
        pen.setStyle(Qt::DashDotLine);
    series->setPen(pen);
    if (WithMarkers(s.key)) {
        series->setMarkerSize(kMarkerSize);
        series->setLightMarker(DiamondMarker(colour, kMarkerSize));
    }
    for (const results::CurvePoint& p : s.points) {
        const auto at = std::find(areas.begin(), areas.end(), p.area);
        if (at != areas.end())
            series->append(static_cast<double>(at - areas.begin()), p.value);
    }
    return series;
}

// The largest value of the series whose key `counts`, 0 when there is none.
template <typename Counts> double Largest(const results::CurveChart& data, Counts counts)
{
    double largest = 0;
    for (const results::CurveSeries& s : data.series) {
        if (!counts(s.key))
            continue;
        for (const results::CurvePoint& p : s.points)
            largest = std::max(largest, p.value);
    }
    return largest;
}

} // namespace

std::size_t AreaLabelStep(std::size_t areas)
{
    // The first and then every step-th area up to the last: ceil((n - 1) / (labels - 1)).
    return areas <= kMostAreaLabels ? 1 : (areas - 1 + kMostAreaLabels - 2) / (kMostAreaLabels - 1);
}

QChart* BuildCurveChart(const results::CurveChart& data, const std::vector<int>& areas, Language langue)
{
    QChart* chart = NewChart(CurveChartTitle(data, langue));
    chart->setObjectName(data.name);
    QString subject = results::PollutantNames({ data.pollutant }, langue);
    if (!data.materialLabel.isEmpty())
        subject += QStringLiteral(", ") + data.materialLabel;
    SetCurveReadout(chart, subject, areas);
    QCategoryAxis* x = AreaAxis(areas, langue);
    QValueAxis* values = ZeroBasedAxis(Largest(data, [](SeriesKey key) { return !OnRightAxis(key); }));
    values->setTitleText(CurveValueAxisTitle(data.kind));
    QValueAxis* load = ZeroBasedAxis(Largest(data, [](SeriesKey key) { return key == SeriesKey::Load; }));
    load->setTitleText(LoadAxisTitle(langue));
    const QColor loadColour = QColor(0xc0, 0xc0, 0xc0).darker(130);
    load->setLabelsColor(loadColour);
    load->setTitleBrush(loadColour);
    load->setGridLineVisible(false);
    auto* shortCircuit = new QValueAxis;
    shortCircuit->setRange(0, 100);
    shortCircuit->setTitleText(ShortCircuitAxisTitle());
    shortCircuit->setLabelsColor(QColor(0x80, 0x80, 0x80));
    shortCircuit->setTitleBrush(QColor(0x80, 0x80, 0x80));
    shortCircuit->setGridLineVisible(false);
    shortCircuit->setTickCount(6);
    shortCircuit->setLabelFormat(QStringLiteral("%.0f"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(values, Qt::AlignLeft);
    chart->addAxis(load, Qt::AlignRight);
    chart->addAxis(shortCircuit, Qt::AlignRight);

    for (const results::CurveSeries& s : data.series) {
        QLineSeries* series = Curve(data, s, areas, langue);
        chart->addSeries(series);
        series->attachAxis(x);
        series->attachAxis(s.key == SeriesKey::Load ? load
                : s.key == SeriesKey::ShortCircuit  ? shortCircuit
                                                    : values);
    }
    return chart;
}

} // namespace nimbel::gui::charts
