#include "gui/charts/chart_common.h"

#include "gui/charts/chart_style.h"

#include <QChart>
#include <QFontMetricsF>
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
    const double step = axis->tickCount() > 1 ? (axis->max() - axis->min()) / (axis->tickCount() - 1) : 1;
    // The fewest decimals that write the step exactly: 2.5 takes one, 0.25 two.
    int decimals = 0;
    for (double scaled = step;
         decimals < 6 && std::abs(scaled - std::round(scaled)) > 1e-6 * std::max(1.0, scaled); scaled *= 10)
        ++decimals;
    axis->setLabelFormat(QStringLiteral("%.%1f").arg(decimals));
}

} // namespace nimbel::gui::charts
