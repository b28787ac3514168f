#pragma once
// The micropollutant results as a report of the report engine, like the own-dataset report:
// contents, the parameters of the calculation, each micropollutant's box charts, the history grid
// and the mass balance, on landscape A4 sheets that the preview, the printer and a PDF file share.
// The charts are drawn by the results page's chart code, as vectors.

#include "core/language.h"
#include "core/micro/mip_parameters.h"
#include "core/micro/mip_results.h"
#include "core/network_kind.h"
#include "gui/report/report_document.h"

#include <QDate>
#include <QString>

#include <memory>
#include <vector>

namespace nimbel::gui::report {

// What the report shows: the entries of the calculation and its results.
struct MipReportContent {
    micro::MipParameters parameters;
    std::vector<micro::MipResult> results; // one per micropollutant, in order
    NetworkKind NetworkType = NetworkKind::SS; // of the sizing study
};

// The report in the language `langue`; it holds its charts.
std::unique_ptr<Report> MakeMipReport(const MipReportContent& content, Language langue);

// Its pages: contents, parameters, one per micropollutant, the history and the mass balance.
int MipReportPages(int micropollutants);

// The name a saved report is proposed under: "Micropollutants - 2026-12-16.pdf" (French
// "Micropolluants - ...").
QString MipReportFileName(Language langue, const QDate& date);

} // namespace nimbel::gui::report
