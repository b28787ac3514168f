/*
 * Prints a study's results report to a PDF by running the report project with charts taken from
 * the model and parameters made from the study record. The project drives the run and hands the
 * finished report to a callback, which does the writing.
 */
#include "cli/study_report.h"

#include "core/app/program_format.h"
#include "core/results/report_parameters.h"
#include "gui/report/chart_source.h"
#include "gui/report/report_print_event.h"
#include "gui/report/report_renderer.h"
#include "gui/report/results_report.h"

namespace nimbel::cli {

void WriteStudyReport(
    const results::ResultsModel& model, const calc::StudyRecord& record, Language langue, const QString& path)
{
    const std::unique_ptr<gui::report::ReportProject> project = gui::report::MakeResultsReportProject();
    gui::report::ModelChartSource charts(model, langue);
    const std::vector<results::ReportParameter> parameters
        = results::MakeReportParameters(record, model, langue, app::ProgramFormat::Program());
    // The callback holds `path` and `langue` by reference, so it must not be kept beyond this
    // call.
    gui::report::RunResultsReport(*project, charts, parameters, langue,
        { [&](const gui::report::Report& report, const gui::report::ReportParameters& values) {
            gui::report::WriteReportPdf(report, values, path, langue);
        } });
}

} // namespace nimbel::cli
