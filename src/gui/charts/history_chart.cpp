#include "core/app/program_format.h"
#include "gui/charts/chart_common.h"
#include "gui/charts/chart_readout.h"
#include "gui/charts/chart_texts.h"
#include "gui/charts/result_chart_builders.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QDateTimeAxis>
#include <QHash>
#include <QValueAxis>

#include <algorithm>

namespace nimbel::gui::charts {

QChart* BuildHistoryChart(
    const results::HistoryChart& data, Language langue, const app::ProgramFormat& format)
{
    QChart* chart = NewChart(QString());
    chart->setObjectName(data.name);
    auto* set = new QBarSet(HistoryValueAxisTitle());
    set->setColor(QColor(0x2d, 0x89, 0xef));
    set->setBorderColor(QColor(0x1e, 0x5f, 0xa8));
    // One category per calendar day of the year, so that the bars keep to the dates below them
    // even where the series lacks a day (no bar there).
    QHash<QDate, double> inflow;
    for (const results::HistoryBar& bar : data.bars)
        inflow.insert(bar.day, bar.inflow);
    QStringList days;
    double largest = 0;
    if (data.start.isValid() && data.end.isValid()) {
        for (QDate day = data.start; day <= data.end; day = day.addDays(1)) {
            const double value = inflow.value(day, 0.0);
            set->append(value);
            days << format.DateToStr(day);
            largest = std::max(largest, value);
        }
    }
    auto* series = new QBarSeries;
    SetSeriesUnit(series, QStringLiteral("m3"));
    series->append(set);
    series->setBarWidth(0.9);
    chart->addSeries(series);

    // The dates are read on a time axis of the same span below the bars, as a label per day
    // would not fit.
    auto* categories = new QBarCategoryAxis;
    categories->append(days);
    categories->setVisible(false);
    chart->addAxis(categories, Qt::AlignBottom);
    series->attachAxis(categories);
    auto* dates = new QDateTimeAxis;
    dates->setFormat(format.ShortDateFormat);
    if (!days.isEmpty())
        dates->setRange(data.start.startOfDay(), data.end.addDays(1).startOfDay());
    dates->setTickCount(7);
    dates->setTitleText(HistoryAxisTitle(data, langue, format));
    chart->addAxis(dates, Qt::AlignBottom);
    QValueAxis* y = ZeroBasedAxis(largest);
    y->setTitleText(HistoryValueAxisTitle());
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(y);
    return chart;
}

} // namespace nimbel::gui::charts
