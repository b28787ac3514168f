#pragma once
// What every result chart shares: a white chart with its title and no legend, and value axes
// scaled on the values they show.

#include <QString>

QT_BEGIN_NAMESPACE
class QChart;
class QFont;
class QValueAxis;
QT_END_NAMESPACE

namespace nimbel::gui::charts {

// A new chart: white, titled `title` (no title when empty), own legend hidden, numbers in the
// program's formats.
QChart* NewChart(const QString& title);

// `title` as a chart's rich-text title that fits `width` pixels in `font`: broken first at its
// last " - ", then between words, rather than cut short with an ellipsis.
QString WrappedTitle(const QString& title, const QFont& font, double width);
// Sets `title` on `chart`, as many lines as a chart `width` pixels wide needs.
void FitChartTitle(QChart& chart, const QString& title, double width);

// An axis from 0 to a round number above `maximum` (0 to 1 when there is nothing above 0), its
// labels plain numbers (see PlainLabels).
QValueAxis* ZeroBasedAxis(double maximum);

// Ticks at a round step that leaves each label room on an axis `pixels` long, from 2 to 11 of them;
// a chart keeps its vertical axes so as its plot area changes.
void FitTicks(QValueAxis* axis, double pixels);

// Labels with as many decimals as the step between two ticks needs, never in scientific notation
// ("1450", not "1,45E+03").
void PlainLabels(QValueAxis* axis);

} // namespace nimbel::gui::charts
