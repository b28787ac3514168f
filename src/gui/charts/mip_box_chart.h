#pragma once
// The box charts of the micropollutant results: the events of one micropollutant by their inlet
// or outlet event mean concentration, or by their outlet peak. The results page shows them, the
// micropollutant report draws them.

#include "core/language.h"
#include "core/micro/mip_results.h"

#include <QString>

QT_BEGIN_NAMESPACE
class QChart;
QT_END_NAMESPACE

namespace nimbel::gui::charts {

// "Inlet concentrations", "Outlet concentrations", "Outlet peak concentrations" and their French.
QString MipBoxTitle(micro::MipBoxColumn column, Language langue);

// The statistics of `column` out of a micropollutant's results.
const micro::MipBoxStatistics& MipBox(const micro::MipResult& result, micro::MipBoxColumn column);

// The highest value of a micropollutant's three boxes (ug/L), 0 without events: its charts share
// one scale, so that the outlet's boxes read against the inlet's.
double MipBoxesTop(const micro::MipResult& result);

// One box (minimum, quartiles, median, maximum) on a scale from 0 to at least `top`, in ug/L;
// without any event, a note says so. Hovering the box shows its values. The caller owns the chart.
QChart* BuildMipBoxChart(
    const micro::MipBoxStatistics& box, micro::MipBoxColumn column, Language langue, double top);

} // namespace nimbel::gui::charts
