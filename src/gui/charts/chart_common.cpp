#include "gui/charts/chart_common.h"

#include "gui/charts/chart_style.h"

#include <QChart>
#include <QFontMetricsF>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace nimbel::gui::charts {

namespace {

constexpr double kRoundSteps[] = { 1.0, 2.0, 2.5, 5.0, 10.0 };

// The round step (1, 2, 2.5 or 5 times a power of ten) at or above `raw`.
double RoundStepUp(double raw)
{
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double m : kRoundSteps) {
        if (m * power >= raw * (1 - 1e-9))
            return m * power;
    }
    return 10 * power;
}

// The round step at or below `raw`.
double RoundStepDown(double raw)
{
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = power;
    for (const double m : kRoundSteps) {
        if (m * power <= raw * (1 + 1e-9))
            step = m * power;
    }
    return step;
}

} // namespace

void FitTicks(QValueAxis* axis, double pixels)
{
    const double span = axis->max() - axis->min();
    if (!(span > 0) || !(pixels > 0))
        return;
    // A label wants about one and a half lines of its font between ticks, or it is cut to "...".
    const double line = QFontMetricsF(axis->labelsFont()).height();
    const int ticks = std::clamp(static_cast<int>(pixels / (1.5 * line)) + 1, 2, 11);
    // Two ticks at least, the axis's ends being round already.
    const double interval = std::min(RoundStepUp(span / (ticks - 1)), RoundStepDown(span));
    if (axis->tickType() == QValueAxis::TicksDynamic && axis->tickInterval() == interval)
        return;
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setTickInterval(interval);
    PlainLabels(axis);
}

QChart* NewChart(const QString& title)
{
    auto* chart = new QChart;
    // The value axes keep as many ticks as their height shows readably.
    QObject::connect(chart, &QChart::plotAreaChanged, chart, [chart](const QRectF& plot) {
        for (QAbstractAxis* axis : chart->axes(Qt::Vertical)) {
            if (auto* values = qobject_cast<QValueAxis*>(axis); values && values->isVisible())
                FitTicks(values, plot.height());
        }
    });
    chart->setBackgroundBrush(Qt::white);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->legend()->setVisible(false);
    chart->setLocalizeNumbers(true);
    chart->setLocale(ChartLocale());
    // Set for every chart: a picture of one without a title of its own gets one.
    QFont font = chart->titleFont();
    font.setPointSizeF(10.5);
    font.setBold(true);
    chart->setTitleFont(font);
    chart->setTitle(title);
    return chart;
}

namespace {

// The words of `text` in lines no wider than `width`; a word wider than that has a line of its own.
QStringList WrapWords(const QString& text, const QFontMetricsF& metrics, double width)
{
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty())
        lines << line;
    return lines;
}

} // namespace

QString WrappedTitle(const QString& title, const QFont& font, double width)
{
    const QFontMetricsF metrics(font);
    if (metrics.horizontalAdvance(title) <= width)
        return title.toHtmlEscaped();
    QStringList lines;
    const qsizetype dash = title.lastIndexOf(QLatin1String(" - "));
    for (const QString& part :
        dash < 0 ? QStringList { title } : QStringList { title.left(dash), title.mid(dash + 3) })
        lines << WrapWords(part, metrics, width);
    for (QString& line : lines)
        line = line.toHtmlEscaped();
    return lines.join(QStringLiteral("<br>"));
}

void FitChartTitle(QChart& chart, const QString& title, double width)
{
    // The title's room: the chart less its margins, the title's own padding and a little air
    // (the chart cuts a title short a few pixels before the text would touch its edges).
    const double room = 0.95 * (width - chart.margins().left() - chart.margins().right()) - 16;
    chart.setTitle(
        title.isEmpty() ? QString() : WrappedTitle(title, chart.titleFont(), std::max(40.0, room)));
}

QValueAxis* ZeroBasedAxis(double maximum)
{
    auto* axis = new QValueAxis;
    axis->setRange(0, std::isfinite(maximum) && maximum > 0 ? maximum * 1.05 : 1.0);
    axis->applyNiceNumbers();
    PlainLabels(axis);
    return axis;
}

void PlainLabels(QValueAxis* axis)
{
    double step = axis->tickCount() > 1 ? (axis->max() - axis->min()) / (axis->tickCount() - 1) : 1;
    if (axis->tickType() == QValueAxis::TicksDynamic)
        step = axis->tickInterval();
    // The fewest decimals that write the step exactly: 2.5 takes one, 0.25 two.
    int decimals = 0;
    for (double scaled = step;
         decimals < 6 && std::abs(scaled - std::round(scaled)) > 1e-6 * std::max(1.0, scaled); scaled *= 10)
        ++decimals;
    axis->setLabelFormat(QStringLiteral("%.%1f").arg(decimals));
}

} // namespace nimbel::gui::charts
