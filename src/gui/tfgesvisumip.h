#pragma once
// The micropollutant results page: per micropollutant a tab with the box plots of the events'
// inlet and outlet event mean concentrations and of their outlet peaks, then the history grid
// with its order statistics, saturation rate and masses, and under it each micropollutant's mass
// balance. Built once from the results of the calculation; nothing is recomputed afterwards.
// "Export" previews, prints or saves the results as a report.

#include "core/language.h"
#include "gui/report/mip_report.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QTableWidget;
class QTabWidget;

namespace nimbel::gui {

namespace report {
class ReportSystem;
}

class TMetroTile;

class TFGesVisuMIP : public QDialog {
    Q_OBJECT
public:
    // `content`: the entries and one result per micropollutant of the calculation, in order;
    // `langue` of the texts; `exportFolder` where a saved report is proposed.
    TFGesVisuMIP(
        QWidget* owner, report::MipReportContent content, Language langue, QString exportFolder = {});
    ~TFGesVisuMIP() override;

    QLabel* P_Titre;
    QTabWidget* AOP;
    QTableWidget* ASG_MipH;
    QLabel* L_Notes; // mass balances, their warnings and the cells left empty
    TMetroTile* AMT_Fermer;
    TMetroTile* AMT_Prev;
    TMetroTile* AMT_Export;
    report::ReportSystem* ReportSystem;

    // "Export": the set-up window, then the report to the destination chosen there.
    void AMT_ExportClick();

private:
    void BuildTabs();
    void BuildGrid();
    void BuildNotes();

    report::MipReportContent content_;
    Language langue_;
};

} // namespace nimbel::gui
