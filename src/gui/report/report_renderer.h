#pragma once
// Drawing a report's pages on a paged device: a PDF file, a printer or the preview's printer.
// Charts are drawn as vectors; a destination that prints from picture files reads the pictures
// the slots link to instead, the next page's while this one is drawn.

#include "core/language.h"
#include "gui/report/report_document.h"

#include <functional>

QT_BEGIN_NAMESPACE
class QPagedPaintDevice;
QT_END_NAMESPACE

namespace nimbel::gui::report {

struct RenderOptions {
    // The slots' picture files drawn where they link one, in place of their charts' vectors.
    bool pictureFiles = false;
    // Pictures read at half their size: plenty for a screen, and a quarter of the pixels.
    bool screenPictures = false;
    // Before each page, with its number (from 1) and the number of pages; false stops the report.
    std::function<bool(int page, int count)> pageStarted;
    // The pages to draw, from 1; 0 for both: every page.
    int fromPage = 0;
    int toPage = 0;
};

// Draws the pages on `device`, each on a sheet of its own, the layout scaled down to fit a sheet
// smaller than A4. Returns the number of pages drawn; fewer than asked when `pageStarted` stopped
// the report; -1 when the device could not be painted on.
int RenderReport(const Report& report, const ReportParameters& parameters, QPagedPaintDevice& device,
    const RenderOptions& options = {});

// The resolution of the pictures and of the PDF files, dots per inch.
constexpr int kReportDpi = 300;

// The report as a PDF file, A4 landscape, its charts as vectors whatever `options` says of
// picture files, replacing `path` whole once complete (see app/replacing_file.h). Throws
// EInOutError naming the file and the cause when it cannot be written (in the language `langue`);
// the earlier file of that name then stays, as it does when `pageStarted` stops the report.
// Returns false when stopped.
bool WriteReportPdf(const Report& report, const ReportParameters& parameters, const QString& path,
    Language langue, const RenderOptions& options = {});

} // namespace nimbel::gui::report
