#pragma once
// The results page of an own-dataset study: per pollutant a legend, the concentration and flux
// curves against the filter area in two aligned columns and three box charts of daily loads;
// the flow volumes, the daily inflow history and the ranking of the most loaded windows; above
// the tabs, the smallest area that meets every threshold. Everything is built once, when the
// page is made, and never refreshed.

#include "core/calc/study_record.h"
#include "core/language.h"
#include "core/results/results_model.h"

#include "gui/work_page.h"

#include <functional>
#include <memory>

class QLabel;
class QTabWidget;
class QTableWidget;

namespace nimbel::tables {
class CalcPageTables;
}

namespace nimbel::gui {

class TMetroTile;
namespace charts {
class ResultChartView;
}
namespace report {
class ReportProject;
class ReportSystem;
} // namespace report

class TFGesVisuOD : public WorkPage {
    Q_OBJECT
public:
    // The page over the tables of the calculation page and what its run kept; it takes the
    // position and size of `owner`.
    TFGesVisuOD(QWidget* owner, tables::CalcPageTables& tables, const calc::StudyRecord& record);
    TFGesVisuOD(QWidget* owner, results::ResultsModel model, calc::StudyRecord record = {});
    ~TFGesVisuOD() override;

    const results::ResultsModel& Model() const { return model_; }
    // The chart of that name ("ACW_TKN5D"...), nullptr when there is none.
    charts::ResultChartView* Chart(const QString& name) const;
    QList<charts::ResultChartView*> Charts() const;

    QLabel* P_Titre;
    QLabel* L_SmallestArea;
    QTabWidget* AOP;
    QTableWidget* ASG_RankingTable;
    TMetroTile* AMT_Fermer;
    TMetroTile* AMT_Prev;
    TMetroTile* AMT_Export;
    TMetroTile* AMT_Excel;
    TMetroTile* AMT_Next;
    // The report project of the page (its reports "GesVisuOD1" and "GesVisuOD0") and the report
    // system that sets up, previews and prints them.
    std::unique_ptr<report::ReportProject> RvProject;
    report::ReportSystem* ReportSystem;

    // "Excel": the file the results workbook goes to, asked with a save dialog (empty: none). The
    // workbook is then written off the GUI thread, the bar busy meanwhile.
    std::function<QString(QWidget* owner, const QString& proposed)> ChooseWorkbookFile;
    // The program that writes it; found beside the program or in its installation.
    QString XlsxWriter;

    // "Export": the printed report of the page in landscape, through the report system; the
    // printer's orientation and duplex mode are put back afterwards. An error is reported and
    // the page stays.
    void AMT_ExportClick();

signals:
    // "Next (Micropollutants)" clicked, before the micropollutant page opens.
    void NextRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Closing the window while the workbook is written asks whether to stop it, and while the
    // report's charts are being drawn from this page it stays.
    void closeEvent(QCloseEvent* event) override;

private:
    void Build();
    QWidget* BuildFlowVolumes();
    QWidget* BuildHistory();
    QWidget* BuildRankingTable();
    void BuildTiles();
    void ExportWorkbook();
    void ShowBarIdle();
    QList<QWidget*> Controls() const;
    void StretchRankingColumns();
    void NextClick();

    results::ResultsModel model_;
    calc::StudyRecord record_;
    Language langue_;
    // The run's tables, for the workbook and the micropollutant study that goes on from the
    // record; none when the page shows a model alone, which leaves "Excel" and "Next" disabled.
    tables::CalcPageTables* tables_ = nullptr;
    bool drawingReport_ = false;
};

} // namespace nimbel::gui
