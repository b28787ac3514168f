#pragma once
// The report system of a results page: the set-up window (destination preview, printer or PDF
// file; copies, collation, duplex; printer set-up), the status window while pages are made, and
// the preview, maximized at a zoom of 99 %, from which the report can also be printed or saved as
// PDF. It prints on the application's printer in the orientation it is given.

#include "core/language.h"
#include "gui/report/report_print_event.h"

#include <QObject>
#include <QPageLayout>
#include <QPrinter>

#include <functional>

class QWidget;
class QPrintPreviewDialog;

namespace nimbel::gui::report {

enum class ReportDestination { Preview, Printer, File };

struct ReportSetup {
    ReportDestination destination = ReportDestination::Preview;
    int copies = 1;
    bool collate = true;
    QPrinter::DuplexMode duplex = QPrinter::DuplexNone;
    QString fileName; // the PDF file of the destination File
    QString folder; // where a PDF file is proposed while none was chosen (empty: the current one)
    QString proposedName; // the name proposed there ("Own dataset - 2026-12-16.pdf"); empty: the report's

    // The file a PDF is proposed to: the one chosen last, else `proposedName` (or `reportName`
    // and ".pdf") in `folder`.
    QString ProposedFile(const QString& reportName) const;
};

// The printer the reports go to, made at first use with the system's default printer and kept
// for the session with the user's choices.
QPrinter& ReportPrinter();

class ReportSystem : public QObject {
    Q_OBJECT
public:
    ReportSystem(Language langue, QWidget* owner);

    // Shown before each run when on; off, a run goes to Setup() as it stands.
    void SetSetupShown(bool shown) { setupShown_ = shown; }
    ReportSetup& Setup() { return setup_; }
    // The orientation the report system prints in.
    QPageLayout::Orientation Orientation() const { return orientation_; }
    void SetOrientation(QPageLayout::Orientation orientation) { orientation_ = orientation; }

    // The set-up window, then `printEvent` with the runner that sends the chosen report to the
    // destination and says whether that destination prints from picture files. False when the
    // set-up was cancelled.
    bool Execute(const std::function<void(const ReportRunner&)>& printEvent);

    // The zoom of the preview when it opens, as a factor.
    static constexpr double kPreviewZoom = 0.99;

signals:
    // The preview has been laid out and is about to be shown to the user.
    void PreviewOpened(QPrintPreviewDialog* preview);

private:
    void Output(const Report& report, const ReportParameters& parameters);
    void Preview(const Report& report, const ReportParameters& parameters);
    void Print(const Report& report, const ReportParameters& parameters, QPrinter& printer);
    void SavePdf(const Report& report, const ReportParameters& parameters, const QString& path);
    void PreparePrinter(QPrinter& printer) const;

    Language langue_;
    QWidget* owner_;
    bool setupShown_ = true;
    ReportSetup setup_;
    QPageLayout::Orientation orientation_ = QPageLayout::Portrait;
};

} // namespace nimbel::gui::report
