#pragma once
// A chart on a report page: one of the result pages' charts laid out at the size of its place on
// the sheet and drawn there as vectors, so that a PDF keeps its lines sharp at any zoom and its
// texts searchable. A destination that prints from picture files gets the same drawing as a
// picture. Both reports put their charts on their pages this way.

#include <QImage>
#include <QRectF>
#include <QSizeF>

#include <memory>

QT_BEGIN_NAMESPACE
class QChart;
class QGraphicsScene;
class QPainter;
QT_END_NAMESPACE

namespace nimbel::gui::report {

class ReportChart {
public:
    virtual ~ReportChart() = default;
    // Draws the chart into `target`, in the painter's device units.
    virtual void Draw(QPainter& painter, const QRectF& target) const = 0;
    // The chart as a picture filling a place of `placeMm` millimetres at the report's resolution,
    // on white.
    virtual QImage Picture(const QSizeF& placeMm) const;
};

// A chart of the result pages, drawn as the report draws its charts: texts at their screen size
// (about 7.5 pt on the sheet), a title too wide for the place on more lines, grid lines at half
// their screen width and the curves' markers as shapes.
class SceneChart final : public ReportChart {
public:
    // Takes `chart` and lays it out for a place of `placeMm` millimetres.
    SceneChart(QChart* chart, const QSizeF& placeMm);
    ~SceneChart() override;
    void Draw(QPainter& painter, const QRectF& target) const override;

private:
    std::unique_ptr<QGraphicsScene> scene_; // owns the chart
    QSizeF layout_; // the chart's size in its own pixels
};

} // namespace nimbel::gui::report
