/*
 * Turns one micropollutant's event statistics into box charts that can share a scale. The top
 * value is taken over the inlet, outlet and outlet peak boxes and passed to the builder with the
 * statistics of one column. The builder sets the title and axes first, then either stops at a note
 * when there are no events or adds the box, its cross-hair readout and its hover text from the
 * same five values.
 */
#include "gui/charts/mip_box_chart.h"

#include "core/app/program_format.h"
#include "core/bilingual.h"
#include "core/results/box_summary.h"
#include "gui/charts/chart_common.h"
#include "gui/charts/chart_readout.h"
#include "gui/charts/chart_style.h"
#include "gui/charts/chart_texts.h"

#include <QBarCategoryAxis>
#include <QBoxPlotSeries>
#include <QBoxSet>
#include <QChart>
#include <QCursor>
#include <QGraphicsSimpleTextItem>
#include <QToolTip>
#include <QValueAxis>

#include <algorithm>

namespace nimbel::gui::charts {

namespace {

using micro::MipBoxColumn;

const Bilingual kInlet { "Inlet concentrations", "Concentrations en entrée" };
const Bilingual kOutlet { "Outlet concentrations", "Concentrations en sortie" };
const Bilingual kOutletPeak { "Outlet peak concentrations", "Concentrations maximales en sortie" };
// Event means weighted by flow, as storm-water practice compares inlet and outlet.
const Bilingual kMeanAxis { "ug/L, event mean", "ug/L, moyenne de l'événement" };
const Bilingual kPeakAxis { "ug/L, event peak", "ug/L, maximum de l'événement" };
const Bilingual kNoEvent { "No rain event", "Aucun événement pluvieux" };

} // namespace

QString MipBoxTitle(MipBoxColumn column, Language langue)
{
    switch (column) {
    case MipBoxColumn::Inlet:
        return kInlet.in(langue);
    case MipBoxColumn::Outlet:
        return kOutlet.in(langue);
    case MipBoxColumn::OutletPeak:
        return kOutletPeak.in(langue);
    }
    return {};
}

// The reference points into `result`, which must outlive it. OutletPeak leaves the switch for the
// last return, so that a value outside the enumerators also gets a valid reference.
const micro::MipBoxStatistics& MipBox(const micro::MipResult& result, MipBoxColumn column)
{
    switch (column) {
    case MipBoxColumn::Inlet:
        return result.inlet;
    case MipBoxColumn::Outlet:
        return result.outlet;
    case MipBoxColumn::OutletPeak:
        break;
    }
    return result.outletPeak;
}

double MipBoxesTop(const micro::MipResult& result)
{
    double top = 0;
    // A box without a maximum is passed over: maxima of 12, none and 30 give 30.
    for (const micro::MipBoxStatistics* box : { &result.inlet, &result.outlet, &result.outletPeak }) {
        if (box->Maximum)
            top = std::max(top, *box->Maximum);
    }
    return top;
}

// A Count above 0 must come with all five values, as they are read below without a check. A
// maximum above `top` raises the scale: 40 with a top of 30 asks for 40, while 12 still asks for
// 30.
QChart* BuildMipBoxChart(const micro::MipBoxStatistics& s, MipBoxColumn column, Language langue, double top)
{
    QChart* chart = NewChart(MipBoxTitle(column, langue));
    auto* category = new QBarCategoryAxis;
    category->append(QStringLiteral("0"));
    category->setVisible(false);
    chart->addAxis(category, Qt::AlignBottom);
    // Concentrations are not negative: the scale starts at 0, so that boxes compare at a glance.
    QValueAxis* y = ZeroBasedAxis(s.Count > 0 ? std::max(*s.Maximum, top) : top);
    y->setTitleText((column == MipBoxColumn::OutletPeak ? kPeakAxis : kMeanAxis).in(langue));
    y->setLabelFormat(QStringLiteral("%.4g"));
    chart->addAxis(y, Qt::AlignLeft);
    if (s.Count == 0) {
        AddPlotNote(chart, kNoEvent.in(langue));
        return chart;
    }
    const QColor colour = BoxColour();
    auto* series = new QBoxPlotSeries;
    // QBoxSet takes its values from the lowest up, the reverse of the readout below.
    series->append(new QBoxSet(
        *s.Minimum, *s.LowerQuartile, *s.Median, *s.UpperQuartile, *s.Maximum, QStringLiteral("0")));
    series->setPen(QPen(colour, 2));
    series->setBrush(QColor(colour.red(), colour.green(), colour.blue(), 45));
    series->setBoxWidth(0.45);
    chart->addSeries(series);
    // An axis can be attached only once both it and the series are on the chart.
    series->attachAxis(category);
    series->attachAxis(y);
    results::BoxSummary summary;
    summary.Minimum = s.Minimum;
    summary.LowerQuartile = s.LowerQuartile;
    summary.Median = s.Median;
    summary.UpperQuartile = s.UpperQuartile;
    summary.Maximum = s.Maximum;
    summary.Count = s.Count;
    // The cross-hair reads the box's values by name, as on the own-dataset charts.
    QStringList names;
    std::vector<double> readout;
    // BoxValueName is asked by index, so index 0 must stay the maximum.
    const double box[] = { *s.Maximum, *s.UpperQuartile, *s.Median, *s.LowerQuartile, *s.Minimum };
    for (std::size_t i = 0; i < std::size(box); ++i) {
        names << BoxValueName(i, langue);
        readout.push_back(box[i]);
    }
    SetBoxReadout(chart, names, readout, QStringLiteral("ug/L"));
    const QString values = BoxValuesText(summary, langue, app::ProgramFormat::Program());
    // The lambda keeps its own copy of the text, as it outlives this call; with the series as
    // context, the connection ends with it.
    QObject::connect(series, &QBoxPlotSeries::hovered, series, [values](bool inside, QBoxSet*) {
        if (inside)
            QToolTip::showText(QCursor::pos(), values);
        else
            QToolTip::hideText();
    });
    return chart;
}

} // namespace nimbel::gui::charts
