/*
 * Switches the report system to landscape for the object's lifetime and restores the settings it
 * found.
 */
#include "gui/report/landscape_export.h"

#include "gui/report/report_system.h"

#include <QApplication>

namespace nimbel::gui::report {

// printer_ must stay declared before orientation_ and duplex_, which are read from it.
LandscapeExport::LandscapeExport(ReportSystem& system)
    : system_(system)
    , printer_(ReportPrinter())
    , orientation_(printer_.pageLayout().orientation())
    , duplex_(printer_.duplex())
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    system_.SetOrientation(QPageLayout::Landscape);
}

LandscapeExport::~LandscapeExport()
{
    system_.SetOrientation(orientation_);
    printer_.setPageOrientation(orientation_);
    printer_.setDuplex(duplex_);
    // Override cursors stack, so this undoes just the constructor's.
    QApplication::restoreOverrideCursor();
}

} // namespace nimbel::gui::report
