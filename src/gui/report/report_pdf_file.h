#pragma once
// A report written to a PDF file whole or not at all: beside the target under a temporary name,
// checked when closed, and only then renamed over the target, so that a full disk, a failed write
// or a killed program leave an earlier file as it was.

#include "gui/report/report_document.h"

#include <QString>

namespace nimbel::gui::report {

// Writes every page of `report` to `path` (A4 landscape). Throws EInOutError naming the file and
// the cause, in the language `langue` (1 English, 0 French): a target that exists and is not a
// regular file (a folder, a device) is refused before anything is written.
void WriteReportPdfFile(
    const Report& report, const ReportParameters& parameters, const QString& path, int langue);

} // namespace nimbel::gui::report
