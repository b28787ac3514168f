#pragma once
// The pictures of the result charts for the report: each chart built from the results' records by
// the page's own chart code, laid out offscreen at the size of its place on the sheet and drawn at
// the report's resolution. The results page and the command line get the same pictures.

#include "core/results/results_model.h"

#include <QImage>
#include <QSizeF>
#include <QString>

QT_BEGIN_NAMESPACE
class QChart;
QT_END_NAMESPACE

namespace nimbel::gui::report {

class ChartPictures {
public:
    virtual ~ChartPictures() = default;
    // The chart `name` ("ACW_TKNCC") filling a place of `placeMm` millimetres; a null image when
    // there is no chart of that name.
    virtual QImage Picture(const QString& name, const QSizeF& placeMm) = 0;
};

class ModelChartPictures : public ChartPictures {
public:
    ModelChartPictures(const results::ResultsModel& model, int langue);
    QImage Picture(const QString& name, const QSizeF& placeMm) override;

private:
    const results::ResultsModel& model_;
    int langue_;
};

// Takes `chart`: laid out at `placeMm` with the chart texts at their screen size, drawn into an
// image of the place's size at the report's resolution.
QImage DrawChartPicture(QChart* chart, const QSizeF& placeMm);

} // namespace nimbel::gui::report
