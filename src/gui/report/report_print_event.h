#pragma once
// The print event of the results report: the chart pictures saved as JPEG files under temporary
// names and linked to their slots (a slot whose file is missing is hidden), the parameters set,
// the report of the user's language run, and the files deleted afterwards.

#include "core/results/report_parameters.h"
#include "gui/report/report_document.h"

#include <functional>
#include <vector>

namespace nimbel::gui::report {

class ChartPictures;

// The quality of the pictures' JPEG files: lines and texts stay sharp. Qt's PDF writer codes every
// picture again as JPEG at its own quality (94), so this quality hardly moves the size of a PDF
// (10,3 to 10,8 MB for the sample's 37 pages from 75 to 100 before the pictures' grid lines were
// thinned); it is the pictures' content that does.
constexpr int kPictureQuality = 90;

// What is done with the chosen report once its pictures and parameters are set: preview, print or
// write it.
using ReportRunner = std::function<void(const Report& report, const ReportParameters& parameters)>;

// Runs the event on `project` (opened here and closed after the report ran). Throws EInOutError
// when no temporary name can be made or a picture cannot be saved, and whatever `run` throws; the
// pictures are removed from the temporary folder however it ends.
void RunResultsReport(ReportProject& project, ChartPictures& pictures,
    const std::vector<results::ReportParameter>& parameters, int langue, const ReportRunner& run);

} // namespace nimbel::gui::report
