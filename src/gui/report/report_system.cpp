/*
 * Runs a report from the set-up choice to its output. Execute settles the choices in setup_ and
 * hands the caller a runner; running it leads to Output, which picks the preview, the printer or a
 * PDF file from setup_.destination. Printing and PDF saving share a status window whose callback
 * can stop the rendering. The preview loops back into the same Print and SavePdf, and it works on
 * the one printer of ReportPrinter, so settings made there carry over to the next run.
 */
#include "gui/report/report_system.h"

#include "core/exceptions.h"
#include "gui/arrow_cursor.h"
#include "gui/report/report_renderer.h"
#include "gui/report/report_setup_form.h"
#include "gui/report/report_texts.h"

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPaintEngine>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QToolBar>

#include <memory>

namespace nimbel::gui::report {

namespace {

// The arrow while the user reads or chooses, whatever the page had set.

// The preview draws on its own picture engine; the pages it keeps are shown on a screen.
bool DrawsPreview(QPrinter* printer)
{
    // The engine is looked up on each request, as Qt swaps it on the same printer between drawing
    // the preview and printing. A printer without an engine counts as not previewing.
    return printer->paintEngine() && printer->paintEngine()->type() == QPaintEngine::Picture;
}

// The status window while pages are made: "Génération de la page %p" and a button to stop.
class StatusWindow {
public:
    StatusWindow(const Bilingual& line, Language langue, QWidget* owner)
        : line_(line.in(langue))
        , dialog_(QString(), kCancel.in(langue), 0, 1, owner)
    {
        dialog_.setObjectName(QStringLiteral("TReportStatusForm"));
        dialog_.setWindowTitle(kStatusTitle.in(langue));
        dialog_.setWindowModality(Qt::WindowModal);
        dialog_.setMinimumDuration(500); // ms: a short report does not flash a window
        // Closing and resetting at the maximum are off, so the window lasts until this object is
        // destroyed.
        dialog_.setAutoClose(false);
        dialog_.setAutoReset(false);
    }

    RenderOptions Options()
    {
        RenderOptions options;
        // The callback keeps a pointer to this window, which must outlive the rendering. With a
        // count of 37, page 1 sets the bar to 0 and page 37 to 36. The cancel state is read after
        // setValue, because a modal progress dialog handles pending clicks there.
        options.pageStarted = [this](int page, int count) {
            dialog_.setMaximum(count);
            // The replacement works on a copy, so line_ keeps its %p for the next page.
            dialog_.setLabelText(QString(line_).replace(QLatin1String("%p"), QString::number(page)));
            dialog_.setValue(page - 1);
            return !dialog_.wasCanceled();
        };
        return options;
    }

private:
    QString line_;
    QProgressDialog dialog_;
};

// An error of an output chosen in the preview: told there, and the preview stays.
void ShowFailure(QWidget* preview, const Exception& error)
{
    QMessageBox::warning(preview, preview->windowTitle(), error.message());
}

} // namespace

// Folder and name are joined as they are, so a non-empty folder has to end with its separator:
// "out/" and "Study" give "out/Study.pdf".
QString ReportSetup::ProposedFile(const QString& reportName) const
{
    if (!fileName.isEmpty())
        return fileName;
    if (!proposedName.isEmpty())
        return folder + proposedName;
    return reportName.isEmpty() ? folder : folder + reportName + QStringLiteral(".pdf");
}

QPrinter& ReportPrinter()
{
    // Built on the first call, which must come after the application object exists.
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

ReportSystem::ReportSystem(Language langue, QWidget* owner)
    : QObject(owner)
    , langue_(langue)
    , owner_(owner)
{
    setObjectName(QStringLiteral("ReportSystem"));
}

bool ReportSystem::Execute(const std::function<void(const ReportRunner&)>& printEvent)
{
    if (setupShown_) {
        ArrowCursor arrow;
        TReportSetupForm setup(setup_, ReportPrinter(), langue_, owner_);
        if (setup.exec() != QDialog::Accepted)
            return false;
        // Copied back only on acceptance, so a cancelled window leaves setup_ as it was.
        setup_ = setup.Choices();
    }
    // The printer and the preview print the charts' pictures, a PDF file draws them as vectors.
    printEvent(
        { [this](const Report& report, const ReportParameters& parameters) { Output(report, parameters); },
            setup_.destination != ReportDestination::File });
    // True means the set-up was accepted; a failure inside printEvent leaves as an exception.
    return true;
}

void ReportSystem::PreparePrinter(QPrinter& printer) const
{
    printer.setFullPage(true);
    printer.setPageOrientation(orientation_);
    printer.setDocName(kPrintTitle.in(langue_));
}

void ReportSystem::Output(const Report& report, const ReportParameters& parameters)
{
    switch (setup_.destination) {
    case ReportDestination::Preview:
        Preview(report, parameters);
        break;
    case ReportDestination::Printer: {
        QPrinter& printer = ReportPrinter();
        // Set before Print, since a printer's settings have to be in place when painting starts.
        printer.setCopyCount(setup_.copies);
        printer.setCollateCopies(setup_.collate);
        printer.setDuplex(setup_.duplex);
        Print(report, parameters, printer);
        break;
    }
    case ReportDestination::File:
        SavePdf(report, parameters, setup_.fileName);
        break;
    }
}

void ReportSystem::Print(const Report& report, const ReportParameters& parameters, QPrinter& printer)
{
    PreparePrinter(printer);
    StatusWindow status(kPrintingPage, langue_, owner_);
    RenderOptions options = status.Options();
    options.pictureFiles = true;
    // QPrinter gives 0 for both ends when no range was chosen.
    options.fromPage = printer.fromPage();
    options.toPage = printer.toPage();
    // Only a negative result is an error; it becomes an exception naming the printer.
    if (RenderReport(report, parameters, printer, options) < 0)
        throw EInOutError(kPrinterFailed.in(langue_).arg(printer.printerName()));
}

void ReportSystem::SavePdf(const Report& report, const ReportParameters& parameters, const QString& path)
{
    StatusWindow status(kGeneratingPage, langue_, owner_);
    WriteReportPdf(report, parameters, path, langue_, status.Options());
}

void ReportSystem::Preview(const Report& report, const ReportParameters& parameters)
{
    QPrinter& printer = ReportPrinter();
    PreparePrinter(printer);
    QPrintPreviewDialog preview(&printer, owner_);
    preview.setObjectName(QStringLiteral("TReportPreviewForm"));
    preview.setWindowTitle(kPreviewTitle.in(langue_));
    // Qt emits this signal both to draw the preview and to print from it, so the device decides
    // which. Capturing by reference holds because exec() below blocks until the dialog closes.
    connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* device) {
        if (DrawsPreview(device)) {
            RenderOptions options;
            options.pictureFiles = true;
            options.screenPictures = true;
            RenderReport(report, parameters, *device, options);
            return;
        }
        // Qt does not carry exceptions through its signals, so the error is shown here.
        try {
            Print(report, parameters, *device);
        } catch (const Exception& e) {
            ShowFailure(&preview, e);
        }
    });
    auto* save = new QAction(kSaveAsPdf.in(langue_), &preview);
    save->setObjectName(QStringLiteral("Act_SaveAsPdf"));
    connect(save, &QAction::triggered, &preview, [&] {
        QString path = QFileDialog::getSaveFileName(
            &preview, kSaveAsPdf.in(langue_), setup_.ProposedFile(report.Name()), kPdfFilter.in(langue_));
        if (path.isEmpty())
            return;
        // "Study" becomes "Study.pdf"; a name that already has a suffix stays as typed.
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".pdf");
        // Kept before writing, so the next proposal starts from this path even after a failure.
        setup_.fileName = path;
        try {
            SavePdf(report, parameters, path);
        } catch (const Exception& e) {
            ShowFailure(&preview, e);
        }
    });
    if (auto* toolbar = preview.findChild<QToolBar*>()) {
        toolbar->addSeparator();
        toolbar->addAction(save);
    } else {
        preview.addAction(save);
    }
    if (auto* widget = preview.findChild<QPrintPreviewWidget*>())
        widget->setZoomFactor(kPreviewZoom);
    // The screen's size as well as the maximized state: a desktop without a window manager
    // (a bare X server) ignores the state and would show the dialog at its smallest.
    if (const QScreen* screen = owner_ ? owner_->screen() : QGuiApplication::primaryScreen())
        preview.setGeometry(screen->availableGeometry());
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    ArrowCursor arrow;
    // Emitted before exec(), which returns only once the dialog is closed.
    emit PreviewOpened(&preview);
    preview.exec();
}

} // namespace nimbel::gui::report
