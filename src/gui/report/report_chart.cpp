#include "gui/report/report_chart.h"

#include "gui/charts/chart_common.h"
#include "gui/charts/chart_style.h"
#include "gui/report/report_canvas.h"
#include "gui/report/report_renderer.h"

#include <QAbstractAxis>
#include <QChart>
#include <QGraphicsScene>
#include <QPainter>

#include <cmath>

namespace nimbel::gui::report {

namespace {

// The chart's layout in pixels per mm, a little denser than a screen: its texts, laid out in
// pixels, print at about 7.5 pt, and the curves keep room on a sheet.
constexpr double kLayoutPixelsPerMm = 4.5;

// Grid lines at half their screen width: on paper a hairline grid reads as well.
void ThinGridLines(QChart& chart)
{
    for (QAbstractAxis* axis : chart.axes()) {
        QPen pen = axis->gridLinePen();
        pen.setWidthF(pen.widthF() * 0.5);
        axis->setGridLinePen(pen);
    }
}

} // namespace

QImage ReportChart::Picture(const QSizeF& placeMm) const
{
    const QSize pixels(static_cast<int>(std::lround(placeMm.width() / kMmPerInch * kReportDpi)),
        static_cast<int>(std::lround(placeMm.height() / kMmPerInch * kReportDpi)));
    QImage image(pixels, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    Draw(painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    painter.end();
    // Marked 300 dpi only once drawn: a device of 300 dpi would size the texts' points for itself
    // rather than as the chart laid them out.
    image.setDotsPerMeterX(static_cast<int>(std::lround(kReportDpi / kMmPerInch * 1000)));
    image.setDotsPerMeterY(image.dotsPerMeterX());
    return image;
}

SceneChart::SceneChart(QChart* chart, const QSizeF& placeMm)
    : scene_(std::make_unique<QGraphicsScene>())
    , layout_(placeMm * kLayoutPixelsPerMm)
{
    scene_->addItem(chart);
    // A title wider than a narrow chart goes on more lines rather than being cut short.
    charts::FitChartTitle(*chart, chart->title(), layout_.width());
    ThinGridLines(*chart);
    // Pictures of markers would be the only pictures of a page otherwise.
    charts::DrawMarkersAsShapes(*chart);
    chart->resize(layout_);
}

SceneChart::~SceneChart() = default;

void SceneChart::Draw(QPainter& painter, const QRectF& target) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    scene_->render(&painter, target, QRectF(QPointF(0, 0), layout_));
    painter.restore();
}

} // namespace nimbel::gui::report
