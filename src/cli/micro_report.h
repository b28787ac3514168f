#pragma once
// The micropollutant results report as a PDF file, its charts drawn offscreen by the results
// page's chart code.

#include "core/language.h"
#include "gui/report/mip_report.h"

#include <QString>

namespace nimbel::cli {

// Writes the report of the language `langue` to `path`, whole or not at
// all; returns its number of pages. Throws EInOutError naming the file and the cause.
int WriteMicroReport(const gui::report::MipReportContent& content, Language langue, const QString& path);

} // namespace nimbel::cli
