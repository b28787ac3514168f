/*
 * Builds the dialog where the user sends a report to the preview, a printer or a PDF file, with
 * copies, collation and duplex for printing. The constructor fills the controls from a
 * ReportSetup, and Choices() reads them back into a new one, so the setup passed in is not
 * altered. The QPrinter is the caller's own object, shared by reference: the system print dialog
 * works on it directly, and accept() gives it the printer picked in the list. It must therefore
 * outlive the form.
 */
#include "gui/report/report_setup_form.h"

#include "gui/arrow_cursor.h"
#include "gui/report/report_texts.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace nimbel::gui::report {

namespace {

constexpr int kMostCopies = 999;

// The arrow while the user chooses, whatever the page had set.

} // namespace

TReportSetupForm::TReportSetupForm(const ReportSetup& setup, QPrinter& printer, Language l, QWidget* owner)
    : QDialog(owner)
    , printer_(printer)
    , langue_(l)
    , proposedFile_(setup.ProposedFile(QString()))
{
    setObjectName(QStringLiteral("TReportSetupForm"));
    setWindowTitle(kSetupTitle.in(l));

    auto* destination = new QGroupBox(kDestination.in(l));
    RB_Preview = new QRadioButton(kToPreview.in(l));
    RB_Printer = new QRadioButton(kToPrinter.in(l));
    RB_File = new QRadioButton(kToFile.in(l));
    CB_Printer = new QComboBox;
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    if (printers.isEmpty()) {
        CB_Printer->addItem(kNoPrinter.in(l));
    } else {
        CB_Printer->addItems(printers);
        // indexOf gives -1 when the printer's name is not in the list; the first entry is then
        // selected.
        const int current = printers.indexOf(printer.printerName());
        CB_Printer->setCurrentIndex(current >= 0 ? current : 0);
    }
    auto* printerSetup = new QPushButton(kPrinterSetup.in(l));
    ES_FileName = new QLineEdit(setup.fileName);
    auto* browse = new QPushButton(kBrowse.in(l));
    auto* printerRow = new QHBoxLayout;
    printerRow->addWidget(RB_Printer);
    printerRow->addWidget(CB_Printer, 1);
    printerRow->addWidget(printerSetup);
    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(RB_File);
    fileRow->addWidget(ES_FileName, 1);
    fileRow->addWidget(browse);
    // Adding the rows to this layout makes the group box the parent of all three radio buttons,
    // which is what makes them exclude each other although they sit in different rows.
    auto* destinations = new QVBoxLayout(destination);
    destinations->addWidget(RB_Preview);
    destinations->addLayout(printerRow);
    destinations->addLayout(fileRow);

    SE_Copies = new QSpinBox;
    // The range comes before the value: a spin box starts at 0 to 99, so 150 copies set first
    // would be cut to 99. A value outside 1 to 999 is clamped.
    SE_Copies->setRange(1, kMostCopies);
    SE_Copies->setValue(setup.copies);
    CB_Collate = new QCheckBox(kCollate.in(l));
    CB_Collate->setChecked(setup.collate);
    CB_Duplex = new QComboBox;
    CB_Duplex->addItem(kDuplexNone.in(l), QPrinter::DuplexNone);
    CB_Duplex->addItem(kDuplexLong.in(l), QPrinter::DuplexLongSide);
    CB_Duplex->addItem(kDuplexShort.in(l), QPrinter::DuplexShortSide);
    // findData gives -1 for a mode not listed here, such as DuplexAuto; max turns that into entry
    // 0, no duplex.
    CB_Duplex->setCurrentIndex(std::max(0, CB_Duplex->findData(setup.duplex)));
    auto* options = new QFormLayout;
    options->addRow(kCopies.in(l), SE_Copies);
    options->addRow(QString(), CB_Collate);
    options->addRow(kDuplex.in(l), CB_Duplex);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    buttons->button(QDialogButtonBox::Ok)->setText(kOk.in(l));
    buttons->button(QDialogButtonBox::Cancel)->setText(kCancel.in(l));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(destination);
    layout->addLayout(options);
    layout->addWidget(buttons);

    // Without printers the list holds only a message. Keeping this button disabled, and falling
    // back to the preview below, stops that text from reaching setPrinterName in accept().
    RB_Printer->setEnabled(!printers.isEmpty());
    switch (setup.destination) {
    case ReportDestination::Printer:
        (printers.isEmpty() ? RB_Preview : RB_Printer)->setChecked(true);
        break;
    case ReportDestination::File:
        RB_File->setChecked(true);
        break;
    case ReportDestination::Preview:
        RB_Preview->setChecked(true);
        break;
    }
    for (QRadioButton* choice : { RB_Preview, RB_Printer, RB_File })
        connect(choice, &QRadioButton::toggled, this, &TReportSetupForm::UpdateEnabled);
    connect(printerSetup, &QPushButton::clicked, this, &TReportSetupForm::PrinterSetup);
    connect(browse, &QPushButton::clicked, this, &TReportSetupForm::Browse);
    connect(buttons, &QDialogButtonBox::accepted, this, &TReportSetupForm::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TReportSetupForm::reject);
    // The first choice was checked before the signals were connected, so the enabled states have
    // to be set once by hand.
    UpdateEnabled();
}

void TReportSetupForm::UpdateEnabled()
{
    // Disabled controls keep their values, and Choices() still returns them whatever the
    // destination.
    const bool printer = RB_Printer->isChecked();
    CB_Printer->setEnabled(printer);
    SE_Copies->setEnabled(printer);
    CB_Collate->setEnabled(printer);
    CB_Duplex->setEnabled(printer);
    ES_FileName->setEnabled(RB_File->isChecked());
}

void TReportSetupForm::PrinterSetup()
{
    ArrowCursor arrow;
    QPrintDialog dialog(&printer_, this);
    dialog.setWindowTitle(kSetupTitle.in(langue_));
    if (dialog.exec() == QDialog::Accepted) {
        SE_Copies->setValue(printer_.copyCount());
        CB_Collate->setChecked(printer_.collateCopies());
        CB_Duplex->setCurrentIndex(std::max(0, CB_Duplex->findData(printer_.duplex())));
    }
}

void TReportSetupForm::Browse()
{
    ArrowCursor arrow;
    const QString typed = ES_FileName->text().trimmed();
    const QString path = QFileDialog::getSaveFileName(
        this, kToFile.in(langue_), typed.isEmpty() ? proposedFile_ : typed, kPdfFilter.in(langue_));
    // An empty path means the file dialog was cancelled: the name already typed stays.
    if (!path.isEmpty())
        ES_FileName->setText(path);
}

ReportSetup TReportSetupForm::Choices() const
{
    ReportSetup s;
    s.destination = RB_Printer->isChecked() ? ReportDestination::Printer
        : RB_File->isChecked()              ? ReportDestination::File
                                            : ReportDestination::Preview;
    s.copies = SE_Copies->value();
    s.collate = CB_Collate->isChecked();
    s.duplex = static_cast<QPrinter::DuplexMode>(CB_Duplex->currentData().toInt());
    s.fileName = ES_FileName->text().trimmed();
    // A name without a suffix gets one: "report" becomes "report.pdf", while "report.txt" is kept.
    // An empty name stays empty rather than becoming ".pdf".
    if (!s.fileName.isEmpty() && QFileInfo(s.fileName).suffix().isEmpty())
        s.fileName += QStringLiteral(".pdf");
    return s;
}

void TReportSetupForm::accept()
{
    // Returning before QDialog::accept() keeps the form open; a name of spaces alone counts as
    // empty.
    if (RB_File->isChecked() && ES_FileName->text().trimmed().isEmpty()) {
        ArrowCursor arrow;
        QMessageBox::warning(this, kSetupTitle.in(langue_), kNoFileName.in(langue_));
        ES_FileName->setFocus();
        return;
    }
    if (RB_Printer->isChecked())
        printer_.setPrinterName(CB_Printer->currentText());
    QDialog::accept();
}

} // namespace nimbel::gui::report
