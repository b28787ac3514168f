#include "gui/charts/chart_common.h"

#include "gui/charts/chart_style.h"

#include <QChart>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace nimbel::gui::charts {

QChart* NewChart(const QString& title)
{
    auto* chart = new QChart;
    chart->setBackgroundBrush(Qt::white);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->legend()->setVisible(false);
    chart->setLocalizeNumbers(true);
    chart->setLocale(ChartLocale());
    if (!title.isEmpty()) {
        QFont font = chart->titleFont();
        font.setPointSizeF(10.5);
        font.setBold(true);
        chart->setTitleFont(font);
        chart->setTitle(title);
    }
    return chart;
}

QValueAxis* ZeroBasedAxis(double maximum)
{
    auto* axis = new QValueAxis;
    axis->setRange(0, maximum > 0 ? maximum * 1.05 : 1.0);
    axis->applyNiceNumbers();
    return axis;
}

QValueAxis* AutomaticAxis(double low, double high)
{
    auto* axis = new QValueAxis;
    if (!std::isfinite(low) || !std::isfinite(high)) {
        axis->setRange(0, 1);
        return axis;
    }
    const double room = high > low ? (high - low) * 0.08 : std::max(1.0, std::abs(high) * 0.1);
    double bottom = low - room;
    if (low >= 0)
        bottom = std::max(0.0, bottom);
    axis->setRange(bottom, high + room);
    axis->applyNiceNumbers();
    return axis;
}

} // namespace nimbel::gui::charts
