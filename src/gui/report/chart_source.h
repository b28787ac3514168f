#pragma once
// The result charts of the report: each built from the results' records by the page's own chart
// code and laid out at the size of its place on the sheet. The results page and the command line
// get the same charts.

#include "core/language.h"
#include "core/results/results_model.h"
#include "gui/report/report_chart.h"

#include <QSizeF>
#include <QString>

#include <memory>

namespace nimbel::gui::report {

class ChartSource {
public:
    virtual ~ChartSource() = default;
    // The chart `name` ("ACW_TKNCC") filling a place of `placeMm` millimetres; null when there is
    // no chart of that name.
    virtual std::unique_ptr<ReportChart> Chart(const QString& name, const QSizeF& placeMm) = 0;
};

class ModelChartSource : public ChartSource {
public:
    ModelChartSource(const results::ResultsModel& model, Language langue);
    std::unique_ptr<ReportChart> Chart(const QString& name, const QSizeF& placeMm) override;

private:
    const results::ResultsModel& model_;
    Language langue_;
};

} // namespace nimbel::gui::report
