#pragma once
// Around an "Export" of a results page: the hourglass, the report system printing in landscape,
// and the printer's orientation and duplex mode read first and put back afterwards, whatever way
// the export ends.

#include <QPageLayout>
#include <QPrinter>

namespace nimbel::gui::report {

class ReportSystem;

class LandscapeExport {
public:
    explicit LandscapeExport(ReportSystem& system);
    ~LandscapeExport();
    LandscapeExport(const LandscapeExport&) = delete;
    LandscapeExport& operator=(const LandscapeExport&) = delete;

private:
    ReportSystem& system_;
    QPrinter& printer_;
    const QPageLayout::Orientation orientation_; // the printer's, as found
    const QPrinter::DuplexMode duplex_;
};

} // namespace nimbel::gui::report
