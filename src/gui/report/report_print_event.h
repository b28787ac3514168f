#pragma once
// The print event of the results report: each chart built and linked to its slot (a slot without
// a chart is hidden), the parameters set, the report of the user's language run. A destination
// that prints from picture files (a printer, the preview) also gets each chart saved as a JPEG
// file under a temporary name and linked to its slot; the files are deleted afterwards.

#include "core/language.h"
#include "core/results/report_parameters.h"
#include "gui/report/report_document.h"

#include <functional>
#include <vector>

namespace nimbel::gui::report {

class ChartSource;

// The quality of the pictures' JPEG files: lines and texts stay sharp.
constexpr int kPictureQuality = 90;

// What is done with the chosen report once its charts and parameters are set: preview, print or
// write it.
struct ReportRunner {
    std::function<void(const Report& report, const ReportParameters& parameters)> run;
    // The destination draws the charts from picture files: the print event saves them.
    bool pictureFiles = false;
};

// Runs the event on `project` (opened here, and closed however it ends). Throws EInOutError when
// no temporary name can be made or a picture cannot be saved, EInvalidOperation when the
// project lacks the report, and whatever the runner throws; the pictures are removed from the
// temporary folder however it ends.
void RunResultsReport(ReportProject& project, ChartSource& charts,
    const std::vector<results::ReportParameter>& parameters, Language langue, const ReportRunner& runner);

} // namespace nimbel::gui::report
