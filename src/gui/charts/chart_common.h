#pragma once
// What every result chart shares: a white chart with its title and no legend, and value axes
// scaled on the values they show.

#include <QString>

QT_BEGIN_NAMESPACE
class QChart;
class QValueAxis;
QT_END_NAMESPACE

namespace nimbel::gui::charts {

// A new chart: white, titled `title` (no title when empty), own legend hidden, numbers in the
// program's formats.
QChart* NewChart(const QString& title);

// An axis from 0 to a round number above `maximum` (0 to 1 when there is nothing above 0).
QValueAxis* ZeroBasedAxis(double maximum);

// An axis around `low` to `high` with a little room and round ends; it stays at or above 0
// when the values do.
QValueAxis* AutomaticAxis(double low, double high);

} // namespace nimbel::gui::charts
