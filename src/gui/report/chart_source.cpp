/*
 * Finds a result chart by name in the results model, has the matching builder draw it up and wraps
 * it at the size of its place.
 */
#include "gui/report/chart_source.h"

#include "core/app/program_format.h"
#include "gui/charts/result_chart_builders.h"

namespace nimbel::gui::report {

// The model is held by reference and must outlive this source.
ModelChartSource::ModelChartSource(const results::ResultsModel& model, Language langue)
    : model_(model)
    , langue_(langue)
{
}

std::unique_ptr<ReportChart> ModelChartSource::Chart(const QString& name, const QSizeF& placeMm)
{
    const app::ProgramFormat format = app::ProgramFormat::Program();
    QChart* chart = nullptr;
    // The first match wins: box charts, then curves, then the history.
    if (const results::BoxChart* box = model_.Box(name))
        chart = charts::BuildBoxChart(*box, langue_, format);
    else if (const results::CurveChart* curve = model_.Curve(name))
        chart = charts::BuildCurveChart(*curve, model_.areas, langue_);
    else if (name == model_.history.name)
        chart = charts::BuildHistoryChart(model_.history, langue_, format);
    if (!chart)
        return nullptr;
    return std::make_unique<SceneChart>(chart, placeMm);
}

} // namespace nimbel::gui::report
