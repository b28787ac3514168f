#pragma once
// The report project of the own-dataset results page: the reports "GesVisuOD1" (English) and
// "GesVisuOD0" (French), 37 landscape pages each with the same picture slots and parameters,
// and the table that says which chart of the page goes to which slot.

#include "gui/report/report_document.h"

#include <array>
#include <memory>

namespace nimbel::gui::report {

struct PictureLink {
    const char* chart; // "ACW_TKNCC"
    const char* page; // "Page3"
    const char* slot; // "GRAPH", "GRAPH1"...
};

// The 45 pictures in the order they are made.
const std::array<PictureLink, 45>& ResultsReportPictures();

// The project with both reports.
std::unique_ptr<ReportProject> MakeResultsReportProject();

} // namespace nimbel::gui::report
