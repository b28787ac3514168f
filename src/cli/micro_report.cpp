/*
 * Builds the micropollutant report in memory, writes it to a PDF with default report parameters,
 * then returns the page count of that same report object.
 */
#include "cli/micro_report.h"

#include "gui/report/report_renderer.h"

namespace nimbel::cli {

int WriteMicroReport(const gui::report::MipReportContent& content, Language langue, const QString& path)
{
    const std::unique_ptr<gui::report::Report> report = gui::report::MakeMipReport(content, langue);
    gui::report::WriteReportPdf(*report, gui::report::ReportParameters(), path, langue);
    return report->PageCount();
}

} // namespace nimbel::cli
