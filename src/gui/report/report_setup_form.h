#pragma once
// The report set-up window: where the report goes (preview, printer or a PDF file), the copies,
// their collation and the duplex mode, with the printer's own set-up one click away.

#include "core/language.h"
#include "gui/report/report_system.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace nimbel::gui::report {

class TReportSetupForm : public QDialog {
    Q_OBJECT
public:
    TReportSetupForm(const ReportSetup& setup, QPrinter& printer, Language langue, QWidget* owner);

    // The choices as they stand.
    ReportSetup Choices() const;

    QRadioButton* RB_Preview;
    QRadioButton* RB_Printer;
    QRadioButton* RB_File;
    QComboBox* CB_Printer;
    QSpinBox* SE_Copies;
    QCheckBox* CB_Collate;
    QComboBox* CB_Duplex;
    QLineEdit* ES_FileName;

    void accept() override;

private:
    void UpdateEnabled();
    void PrinterSetup();
    void Browse();

    QPrinter& printer_;
    Language langue_;
    QString proposedFile_; // where "Browse" opens while no file is typed
};

} // namespace nimbel::gui::report
