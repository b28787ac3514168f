/*
 * Draws one box plot with an optional design volume across it, and copes with a box that lacks
 * some or all of its values. The values present set the height of the scale, then one of three
 * forms is chosen: a full box, separate strokes, or a note in the plot. Two hidden horizontal axes
 * cover the same width, because the box needs a category axis while the lines need numeric
 * positions. The cross-hair gets its own list of names and values, independent of the form drawn.
 */
#include "core/app/program_format.h"
#include "gui/charts/chart_common.h"
#include "gui/charts/chart_readout.h"
#include "gui/charts/chart_style.h"
#include "gui/charts/chart_texts.h"
#include "gui/charts/result_chart_builders.h"

#include <QBarCategoryAxis>
#include <QBoxPlotSeries>
#include <QBoxSet>
#include <QChart>
#include <QCursor>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QToolTip>
#include <QValueAxis>

#include <limits>

namespace nimbel::gui::charts {

namespace {

// Half the width of the strokes that stand for the values of an incomplete box, in units of the
// hidden x axis that runs from -0.5 to 0.5.
constexpr double kTick = 0.15;

// The order matters: Qt attaches an axis only to a series that is already in the chart, and the
// axis must have been added before as well. The chart owns the series from addSeries on.
void Attach(QChart* chart, QAbstractSeries* series, QAbstractAxis* x, QAbstractAxis* y)
{
    chart->addSeries(series);
    series->attachAxis(x);
    series->attachAxis(y);
}

// The new line has no owner until it is passed to Attach.
QLineSeries* Segment(double x1, double y1, double x2, double y2, const QColor& colour, int width)
{
    auto* line = new QLineSeries;
    line->append(x1, y1);
    line->append(x2, y2);
    line->setPen(QPen(colour, width));
    return line;
}

// What the cross-hair reads: the box's values by name, and the design volume.
void AddBoxReadout(QChart* chart, const results::BoxChart& data, Language langue)
{
    QStringList names;
    std::vector<double> values;
    if (data.box) {
        const std::optional<double> box[] = { data.box->Maximum, data.box->UpperQuartile, data.box->Median,
            data.box->LowerQuartile, data.box->Minimum };
        // The index also chooses the name, so the array must keep the order BoxValueName expects,
        // and a missing value is skipped without renumbering. With no upper quartile, the median
        // is still named by index 2.
        for (std::size_t i = 0; i < std::size(box); ++i) {
            if (box[i]) {
                names << BoxValueName(i, langue);
                values.push_back(*box[i]);
            }
        }
    }
    if (data.designVolume) {
        names << DesignVolumeName(langue);
        values.push_back(*data.designVolume);
    }
    SetBoxReadout(chart, names, values,
        data.quantity == QLatin1String("INFLOW") ? QStringLiteral("m3") : QStringLiteral("g"));
}

} // namespace

QChart* BuildBoxChart(const results::BoxChart& data, Language langue, const app::ProgramFormat& format)
{
    QChart* chart = NewChart(BoxChartTitle(data, langue));
    chart->setObjectName(data.name);
    auto* category = new QBarCategoryAxis;
    category->append(QStringLiteral("0"));
    category->setVisible(false);
    auto* lines = new QValueAxis; // the same width as the box's category, for the other series
    lines->setRange(-0.5, 0.5);
    lines->setVisible(false);
    chart->addAxis(category, Qt::AlignBottom);
    chart->addAxis(lines, Qt::AlignBottom);

    std::vector<double> present;
    if (data.box) {
        for (const auto& value : { data.box->Minimum, data.box->LowerQuartile, data.box->Median,
                 data.box->UpperQuartile, data.box->Maximum }) {
            if (value)
                present.push_back(*value);
        }
    }
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (const double v : present) {
        low = std::min(low, v);
        high = std::max(high, v);
    }
    // The design volume counts towards the scale so that its line stays in view: a maximum of 80
    // with a design volume of 120 gives a high of 120.
    if (data.designVolume) {
        low = std::min(low, *data.designVolume);
        high = std::max(high, *data.designVolume);
    }
    // Loads and volumes are never negative: the scale starts at 0.
    QValueAxis* y = ZeroBasedAxis(high);
    chart->addAxis(y, Qt::AlignLeft);
    AddBoxReadout(chart, data, langue);

    const QColor colour = BoxColour();
    if (data.box && data.box->Complete()) {
        const results::BoxSummary& b = *data.box;
        auto* series = new QBoxPlotSeries;
        // QBoxSet takes its values from the smallest to the largest, the reverse of the readout's
        // order. The dereferences rely on the Complete() test above.
        series->append(new QBoxSet(
            *b.Minimum, *b.LowerQuartile, *b.Median, *b.UpperQuartile, *b.Maximum, QStringLiteral("0")));
        series->setPen(QPen(colour, 2));
        // The same colour at an opacity of 45 out of 255, so the fill stays pale behind the
        // outline.
        series->setBrush(QColor(colour.red(), colour.green(), colour.blue(), 45));
        series->setBoxWidth(0.45);
        Attach(chart, series, category, y);
        const QString values = BoxValuesText(b, langue, format);
        // The text is captured by copy because the handler runs long after this function has
        // returned. With the series as context, the connection ends when the series is destroyed.
        QObject::connect(series, &QBoxPlotSeries::hovered, series, [values](bool inside, QBoxSet*) {
            if (inside)
                QToolTip::showText(QCursor::pos(), values);
            else
                QToolTip::hideText();
        });
    } else if (!present.empty()) {
        // Too few values for the whole box: a stroke for each value there is, joined from the
        // smallest to the largest.
        if (present.size() > 1)
            Attach(chart, Segment(0, low, 0, high, colour, 1), lines, y);
        // Each stroke is centred on the box's place and runs from -0.15 to 0.15; a single value
        // gets its stroke and no joining line.
        for (const double v : present)
            Attach(chart, Segment(-kTick, v, kTick, v, colour, 2), lines, y);
    } else {
        // The note covers only the missing box; a design volume is still drawn below.
        AddPlotNote(chart, NoBoxNote(data, langue));
    }

    if (data.designVolume) {
        auto* line = new QLineSeries;
        const double v = *data.designVolume;
        // All three points share one height, giving a level line over the full width of the hidden
        // axis.
        line->append({ QPointF(-0.5, v), QPointF(0, v), QPointF(0.5, v) });
        line->setPen(QPen(Qt::red, 1));
        Attach(chart, line, lines, y);
    }
    return chart;
}

} // namespace nimbel::gui::charts
