#include "gui/report/chart_pictures.h"

#include "core/app/program_format.h"
#include "gui/charts/chart_common.h"
#include "gui/charts/result_chart_builders.h"
#include "gui/report/report_renderer.h"

#include <QAbstractAxis>
#include <QChart>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QPainter>

#include <cmath>

namespace nimbel::gui::report {

namespace {

// The chart's layout in pixels per mm, a little denser than a screen: its texts, laid out in
// pixels, print at about 7.5 pt, and the curves keep room on a sheet.
constexpr double kLayoutPixelsPerMm = 4.5;

// Grid lines at half their screen width: on paper a hairline grid reads as well, and the broad grey
// lines of a screen, drawn at 300 dpi, cost a PDF of the whole report some 15 % of its size.
void ThinGridLines(QChart& chart)
{
    for (QAbstractAxis* axis : chart.axes()) {
        QPen pen = axis->gridLinePen();
        pen.setWidthF(pen.widthF() * 0.5);
        axis->setGridLinePen(pen);
    }
}

} // namespace

QImage DrawChartPicture(QChart* chart, const QSizeF& placeMm)
{
    QGraphicsScene scene; // owns the chart from here on
    scene.addItem(chart);
    const QSizeF layout = placeMm * kLayoutPixelsPerMm;
    // A title wider than a narrow chart goes on more lines rather than being cut short.
    charts::FitChartTitle(*chart, chart->title(), layout.width());
    ThinGridLines(*chart);
    chart->resize(layout);
    const QSize pixels(static_cast<int>(std::lround(placeMm.width() / 25.4 * kReportDpi)),
        static_cast<int>(std::lround(placeMm.height() / 25.4 * kReportDpi)));
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    scene.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)), QRectF(QPointF(0, 0), layout));
    painter.end();
    image.setDotsPerMeterX(static_cast<int>(std::lround(kReportDpi / 0.0254)));
    image.setDotsPerMeterY(image.dotsPerMeterX());
    return image;
}

ModelChartPictures::ModelChartPictures(const results::ResultsModel& model, int langue)
    : model_(model)
    , langue_(langue)
{
}

QImage ModelChartPictures::Picture(const QString& name, const QSizeF& placeMm)
{
    const app::ProgramFormat format = app::ProgramFormat::Program();
    QChart* chart = nullptr;
    if (const results::BoxChart* box = model_.Box(name))
        chart = charts::BuildBoxChart(*box, langue_, format);
    else if (const results::CurveChart* curve = model_.Curve(name))
        chart = charts::BuildCurveChart(*curve, model_.areas, langue_);
    else if (name == model_.history.name)
        chart = charts::BuildHistoryChart(model_.history, langue_, format);
    return chart ? DrawChartPicture(chart, placeMm) : QImage();
}

} // namespace nimbel::gui::report
