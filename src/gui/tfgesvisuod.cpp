/*
 * Shows the results of a calculation on the user's own data as tabs of charts and a ranking table,
 * and passes them on as a report, an Excel workbook or the micropollutant study. The page is built
 * from a results model alone; the workbook and the next step also need the calculation's tables,
 * which one of the two constructors supplies. Both exports share one progress bar and text line,
 * but the workbook is written on a worker thread while the report's charts are drawn on the GUI
 * thread. Each export puts the bar back to idle however it ends.
 */
#include "gui/tfgesvisuod.h"

#include "core/app/program_format.h"
#include "core/app/tdm.h"
#include "core/app/text_forms.h"
#include "core/calc/study_record.h"
#include "core/exceptions.h"
#include "core/progress.h"
#include "core/results/report_parameters.h"
#include "core/results/results_workbook.h"
#include "core/results/workbook_writer.h"
#include "core/tables/calc_page_tables.h"
#include "gui/charts/chart_texts.h"
#include "gui/charts/result_chart_builders.h"
#include "gui/charts/result_chart_view.h"
#include "gui/dm.h"
#include "gui/exit_tile.h"
#include "gui/metro_message.h"
#include "gui/metro_tile.h"
#include "gui/page_texts.h"
#include "gui/page_work.h"
#include "gui/report/chart_source.h"
#include "gui/report/landscape_export.h"
#include "gui/report/report_system.h"
#include "gui/report/results_report.h"
#include "gui/report_exception.h"
#include "gui/tfgetparmip.h"
#include "gui/tile_caption.h"
#include "gui/visu_od_pollutant.h"
#include "gui/work_band.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace nimbel::gui {

namespace {

const Bilingual kTitle { " Own dataset - results", " Dimensionnement sur jeu de données - résultats" };
// The order is that of the tabs in Build: one caption for each entry of results::kPollutantCodes,
// then flow volumes, history and ranking. Build steps through it with a counter and BuildHistory
// takes index 5 directly, so captions and tabs must be moved together.
const Bilingual kTabs[] = { { "NH4-N", "N-NH4+" }, { "COD", "DCO" }, { "TSS", "TSS" }, { "NO3-N", "N-NO3" },
    { "Flow volumes", "Charge hydraulique" }, { "History", "Chronique évènementielle" },
    { "Ranking Table", "Tableau de données pour les 5 évènements les plus chargés" } };
const Bilingual kRankingHeads[] = { { "\n#", "\n#" }, { "\nBeginning", "\nDébut+\nd'évènement" },
    { "\nEnd", "\nFin+\nd'évènement" }, { "TKN load\n[kg]", "Masse N-NH4+\nrejetèe" },
    { "Av. flow\n[m3 / day]", "Volume moyen\njournalier rejeté" },
    { "\nFalling in the selected year", "\nDans l'année\nsélectionnée" } };
const Bilingual kYes { "Yes", "Oui" };
const Bilingual kNo { "No", "Non" };
const Bilingual kPrevious { "Previous", "Précédent" };
const Bilingual kExport { "Export", "Exporter" };
const Bilingual kNext { "Next", "Suivant" };
const Bilingual kExcelHint { "The results as an Excel workbook: study, pollutants, daily series, ranking",
    "Les résultats dans un classeur Excel : étude, polluants, série journalière, classement" };
const Bilingual kExcelTitle { "Save the results workbook", "Enregistrer le classeur de résultats" };
const Bilingual kExcelFilter { "Excel workbook (*.xlsx)", "Classeur Excel (*.xlsx)" };
const Bilingual kWorkbookWritten { "The results workbook was written to %1",
    "Le classeur des résultats a été enregistré dans %1" };
const Bilingual kWritingWorkbook { "WRITING THE RESULTS WORKBOOK", "ÉCRITURE DU CLASSEUR DES RÉSULTATS" };
const Bilingual kStopTitle { "WORKBOOK BEING WRITTEN", "CLASSEUR EN COURS D'ÉCRITURE" };
const Bilingual kStopQuestion { "Do you want to stop writing the workbook? No file is written then, and a "
                                "file of that name stays as it was.",
    "Voulez-vous arrêter l'écriture du classeur ? Aucun fichier n'est alors écrit, et un fichier de ce nom "
    "reste tel qu'il était." };
const Bilingual kWorkbookStopped { "Workbook %1 not written: stopped. Press \"Excel\" to write it again.",
    "Classeur %1 non écrit : arrêté. Appuyez sur \"Excel\" pour l'écrire de nouveau." };
const Bilingual kMicropollutants { "(Micropollutants)", "(Micropolluants)" };
const Bilingual kExportTip { "Preview, print or save the results report (37 pages)",
    "Aperçu, impression ou enregistrement du rapport des résultats (37 pages)" };
const Bilingual kNextUnavailable {
    "The micropollutant study needs the calculation that made these results: run it from the parameter page.",
    "L'étude des micropolluants a besoin du calcul qui a produit ces résultats : lancez-le depuis la page "
    "des "
    "paramètres."
};

const Bilingual kDrawingCharts { "DRAWING THE REPORT'S CHARTS", "DESSIN DES GRAPHIQUES DU RAPPORT" };

// The report's charts, drawn one by one on the GUI thread, the only one where charts can be laid
// out and painted. Between two, the windows take their paint events, and no input (no click can
// start anything meanwhile), and the bar counts the charts.
class PaintingCharts : public report::ChartSource {
public:
    // Neither the source nor the bar is owned, so both must outlive this object. The caller sets
    // the bar's range and start value.
    PaintingCharts(report::ChartSource& charts, QProgressBar* bar)
        : charts_(charts)
        , bar_(bar)
    {
    }
    // Passes the request on, then advances the bar by one and lets the windows repaint. A close
    // event can still arrive while events are processed here; closeEvent refuses it as long as
    // drawingReport_ is set.
    std::unique_ptr<report::ReportChart> Chart(const QString& name, const QSizeF& placeMm) override
    {
        std::unique_ptr<report::ReportChart> chart = charts_.Chart(name, placeMm);
        bar_->setValue(bar_->value() + 1);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return chart;
    }

private:
    report::ChartSource& charts_;
    QProgressBar* bar_;
};

// Column widths of the ranking table as laid out for a page 1 198 px wide; stretched alike.
constexpr int kRankingWidths[] = { 150, 208, 208, 208, 207, 207 };
constexpr int kRankingRowHeight = 50; // px
constexpr int kRankingCellWidth = 12; // characters of a number cell

// The ranking table's cells: centred, read-only, the fixed row and column on grey.
QTableWidgetItem* Cell(const QString& text, bool fixed)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    item->setFlags(Qt::ItemIsEnabled);
    if (fixed) {
        item->setBackground(QColor(0xe8, 0xe8, 0xe8));
        QFont font = item->font();
        font.setBold(true);
        item->setFont(font);
    }
    return item;
}

} // namespace

// Builds the whole page through the other constructor, which leaves Excel and Next disabled, and
// then enables both. The tables are kept by address and not copied, so they must outlive the page.
// The tooltip is emptied because it explains why Next was unavailable.
TFGesVisuOD::TFGesVisuOD(QWidget* owner, tables::CalcPageTables& tables, const calc::StudyRecord& record)
    : TFGesVisuOD(owner, results::BuildResultsModel(results::ResultTables::Of(tables), record), record)
{
    tables_ = &tables;
    AMT_Excel->setEnabled(true);
    AMT_Next->setEnabled(true);
    AMT_Next->setToolTip(QString());
}

TFGesVisuOD::TFGesVisuOD(QWidget* owner, results::ResultsModel model, calc::StudyRecord record)
    : WorkPage(owner)
    , model_(std::move(model))
    , record_(std::move(record))
    , langue_(DM().Langue)
{
    // Gives the chosen path, or an empty string when the dialog is cancelled, which ExportWorkbook
    // takes as nothing to write. A name typed without an extension gets xlsx.
    ChooseWorkbookFile = [this](QWidget* parent, const QString& proposed) {
        QFileDialog dialog(parent, kExcelTitle.in(langue_), proposed, kExcelFilter.in(langue_));
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("xlsx"));
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
            ? dialog.selectedFiles().front()
            : QString();
    };
    XlsxWriter = results::FindXlsxWriter(QCoreApplication::applicationDirPath());
    setObjectName(QStringLiteral("TFGesVisuOD"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    QFont font(QStringLiteral("Segoe UI"));
    font.setPixelSize(16);
    setFont(font);
    if (owner)
        setGeometry(owner->geometry());
    // Build reads model_ and langue_, so it has to come after both are set.
    Build();
    RvProject = report::MakeResultsReportProject();
    ReportSystem = new report::ReportSystem(langue_, this);
    // The base folder's Export/, as the workbook, under a name that says what the report is.
    ReportSystem->Setup().folder = DM().ExportPath;
    ReportSystem->Setup().proposedName
        = results::ResultsFileName(langue_, QDate::currentDate()) + QStringLiteral(".pdf");
}

TFGesVisuOD::~TFGesVisuOD() = default;

void TFGesVisuOD::Build()
{
    const Language l = langue_;
    P_Titre = new QLabel(kTitle.in(l), this);
    P_Titre->setObjectName(QStringLiteral("P_Titre"));
    P_Titre->setStyleSheet(QStringLiteral(
        "background: #2d89ef; color: white; font-family: 'Segoe UI Light'; font-size: 32px; padding: 14px;"));

    // A material whose larger areas fail again stands out: its first passing area is no answer.
    QStringList answers;
    for (const results::SmallestArea& a : model_.smallestAreas) {
        const QString line = results::SmallestAreaLine(a, l).toHtmlEscaped();
        answers << (a.failsAbove.empty()
                ? line
                : QStringLiteral("<span style=\"color: #b04a00;\">") + line + QStringLiteral("</span>"));
    }
    L_SmallestArea = new QLabel(QStringLiteral("<b>") + results::SmallestAreaHeading(l).toHtmlEscaped()
            + QStringLiteral(":</b> ") + answers.join(QStringLiteral(" \u2022 ")),
        this);
    L_SmallestArea->setObjectName(QStringLiteral("L_SmallestArea"));
    L_SmallestArea->setWordWrap(true);
    L_SmallestArea->setStyleSheet(QStringLiteral("padding: 6px 14px; font-size: 14px;"));

    AOP = new QTabWidget(this);
    AOP->setObjectName(QStringLiteral("AOP"));
    // Runs through kTabs across all seven tabs: 0 to 3 for the pollutants, 4 for flow volumes, 5
    // for history and 6 for ranking.
    int tab = 0;
    for (const char* code : results::kPollutantCodes)
        AOP->addTab(BuildPollutantPage(model_, QLatin1String(code), l), kTabs[tab++].in(l));
    AOP->addTab(BuildFlowVolumes(), kTabs[tab++].in(l));
    AOP->addTab(BuildHistory(), kTabs[tab++].in(l));
    AOP->addTab(BuildRankingTable(), kTabs[tab++].in(l));
    AOP->setCurrentIndex(0);
    // A chart saved goes where the report and the workbook go.
    for (charts::ResultChartView* view : Charts())
        view->SetPictureFolder(DM().ExportPath);
    // The tiles must exist before LayWorkBand is called, since it receives their pointers as they
    // are at that moment.
    BuildTiles();
    MakeWorkBand(kStopTitle, kStopQuestion);
    auto* bottom = LayWorkBand({ AMT_Fermer, AMT_Prev }, L_Info, ProgressBar, AMT_Cancel,
        { AMT_Export, AMT_Excel, AMT_Next }, QMargins(24, 8, 24, 16));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(P_Titre);
    page->addWidget(L_SmallestArea);
    page->addWidget(AOP, 1);
    page->addLayout(bottom);
}

QWidget* TFGesVisuOD::BuildFlowVolumes()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("AOP_FlowVolumes"));
    auto* layout = new QHBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    for (const char* name : { "ACW_INFWY", "ACW_INFFD", "ACW_INFWL", "ACW_INFAE" })
        layout->addWidget(BoxChartView(model_, QLatin1String(name), langue_), 1);
    return page;
}

QWidget* TFGesVisuOD::BuildHistory()
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("AOP_History"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    auto* view = new charts::ResultChartView(
        charts::BuildHistoryChart(model_.history, langue_, DM().Format), langue_);
    view->SetPictureTitle(kTabs[5].in(langue_) + QStringLiteral(" - ")
        + charts::HistoryAxisTitle(model_.history, langue_, DM().Format));
    layout->addWidget(view);
    return page;
}

// Fills a fixed grid of one header row and five ranks. A rank without an event keeps its number
// and gets empty cells, so the table has the same shape with two events as with five.
QWidget* TFGesVisuOD::BuildRankingTable()
{
    const Language l = langue_;
    const app::ProgramFormat& format = DM().Format;
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("AOP_RankingTable"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    ASG_RankingTable = new QTableWidget(6, 6, page);
    ASG_RankingTable->setObjectName(QStringLiteral("ASG_RankingTable"));
    ASG_RankingTable->horizontalHeader()->hide();
    ASG_RankingTable->verticalHeader()->hide();
    ASG_RankingTable->setSelectionMode(QAbstractItemView::NoSelection);
    ASG_RankingTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ASG_RankingTable->setWordWrap(true);
    for (int column = 0; column < 6; ++column)
        ASG_RankingTable->setItem(0, column, Cell(kRankingHeads[column].in(l), true));
    for (int row = 1; row <= 5; ++row) {
        ASG_RankingTable->setItem(row, 0, Cell(QStringLiteral("\n") + QString::number(row), true));
        const std::optional<results::RankingRow>& r = model_.ranking[static_cast<std::size_t>(row - 1)];
        const QString texts[]
            = { r ? format.DateToStr(r->Begin) : QString(), r ? format.DateToStr(r->End) : QString(),
                  r ? app::PadLeft(format.FormatFixed(r->LoadKg, 2), kRankingCellWidth) : QString(),
                  r ? app::PadLeft(format.FormatFixed(r->MeanFlow, 2), kRankingCellWidth) : QString(),
                  r ? (r->InSelectedYear ? kYes : kNo).in(l) : QString() };
        for (int column = 1; column < 6; ++column)
            ASG_RankingTable->setItem(row, column, Cell(texts[column - 1], false));
        ASG_RankingTable->setRowHeight(row, kRankingRowHeight);
    }
    ASG_RankingTable->resizeRowToContents(0);
    // The header may grow with its wrapped captions but is not made lower than the data rows.
    ASG_RankingTable->setRowHeight(0, std::max(kRankingRowHeight, ASG_RankingTable->rowHeight(0)));
    // The viewport is resized after the table itself: its width is the one to share out.
    ASG_RankingTable->viewport()->installEventFilter(this);
    layout->addWidget(ASG_RankingTable);
    return page;
}

// Shares the viewport width in proportion to kRankingWidths, whose sum is 1188. At 1000 px the
// first five columns get 126, 175, 175, 175 and 174 px, each rounded down, 825 in all. The last
// takes the remaining 175, so the rounding leaves no gap at the right edge.
void TFGesVisuOD::StretchRankingColumns()
{
    int total = 0;
    for (const int w : kRankingWidths)
        total += w;
    const int available = ASG_RankingTable->viewport()->width();
    int used = 0;
    for (int column = 0; column < 5; ++column) {
        const int width = available * kRankingWidths[column] / total;
        ASG_RankingTable->setColumnWidth(column, width);
        used += width;
    }
    ASG_RankingTable->setColumnWidth(5, available - used);
}

// BuildRankingTable installs this filter on the table's viewport, whose parent is the table; hence
// the test on the parent. The event is passed on and not consumed, so the table still handles its
// own resize.
bool TFGesVisuOD::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Resize && watched->parent() == ASG_RankingTable)
        StretchRankingColumns();
    return QDialog::eventFilter(watched, event);
}

void TFGesVisuOD::BuildTiles()
{
    const Language l = langue_;
    AMT_Fermer = NewExitTile(this, l);
    AMT_Prev = new TMetroTile(this);
    AMT_Prev->setObjectName(QStringLiteral("AMT_Prev"));
    AMT_Prev->setCaption(TileCaption(kPrevious.in(l)));
    AMT_Export = new TMetroTile(this);
    AMT_Export->setObjectName(QStringLiteral("AMT_Export"));
    AMT_Export->setColors(QStringLiteral("#603cba"), QStringLiteral("white"));
    AMT_Export->setCaption(TileCaption(kExport.in(l)));
    AMT_Export->setToolTip(kExportTip.in(l));
    AMT_Excel = new TMetroTile(this);
    AMT_Excel->setObjectName(QStringLiteral("AMT_Excel"));
    AMT_Excel->setColors(QStringLiteral("#1e7145"), QStringLiteral("white"));
    AMT_Excel->setCaption(TileCaption(QStringLiteral("Excel")));
    AMT_Excel->setToolTip(kExcelHint.in(l));
    AMT_Excel->setEnabled(false); // until the page has the run's tables
    AMT_Next = new TMetroTile(this);
    AMT_Next->setObjectName(QStringLiteral("AMT_Next"));
    AMT_Next->setCaption(TileCaption(kNext.in(l), kMicropollutants.in(l)));
    AMT_Next->setToolTip(kNextUnavailable.in(l));
    AMT_Next->setEnabled(false);

    // Previous ends the dialog with accept(), while a close asked for during the writing of a
    // workbook ends it with reject(), so the two give different dialog results.
    connect(AMT_Prev, &QPushButton::clicked, this, &QDialog::accept);
    connect(AMT_Export, &QPushButton::clicked, this, &TFGesVisuOD::AMT_ExportClick);
    connect(AMT_Excel, &QPushButton::clicked, this, &TFGesVisuOD::ExportWorkbook);
    connect(AMT_Next, &QPushButton::clicked, this, &TFGesVisuOD::NextClick);
}

// The signal goes out first and in either case; the micropollutant page opens only if the page was
// given the calculation's tables.
void TFGesVisuOD::NextClick()
{
    emit NextRequested();
    if (tables_)
        OpenMipPage(DM(), record_, this);
}

// Asks for a file, writes the workbook on the worker thread and reports how it ended. Nothing
// happens without tables, during a running job or when no file is chosen. The proposed path joins
// ExportPath and the file name directly, so that folder has to end with its separator.
void TFGesVisuOD::ExportWorkbook()
{
    if (!tables_ || work_->Running())
        return;
    const QString file = ChooseWorkbookFile(this,
        DM().ExportPath + results::ResultsFileName(langue_, QDate::currentDate()) + QStringLiteral(".xlsx"));
    if (file.isEmpty())
        return;
    const QString shown = QDir::toNativeSeparators(QFileInfo(file).absoluteFilePath());
    // The sheets are read from the run's tables on the worker thread: the page's tiles, the only
    // way to reach those tables, stay disabled until it ends.
    PageWork::End end = PageWork::End::Done;
    try {
        // The callback holds the local file name by reference. That works because Run comes back
        // with the outcome of the work, so the name is still there while the sheets are written.
        end = work_->Run(
            [this, &file] {
                Progress& progress = work_->progress();
                progress.SetRange(0, 0); // busy: the writer does not say how far it is
                progress.SetInfo(kWritingWorkbook.in(langue_));
                results::WriteWorkbook(results::ResultsWorkbookSheets(
                                           results::ResultTables::Of(*tables_), record_, model_, langue_),
                    file, XlsxWriter, langue_, progress);
            },
            Controls());
    } catch (const Exception& e) {
        // The bar is reset before the message opens, so that it does not go on showing a busy
        // state behind it.
        ShowBarIdle();
        ReportException(e, QString(), this);
        return;
    }
    ShowBarIdle();
    // Tested before the outcome: a user who asked to close the page gets neither the stopped text
    // nor the success message.
    if (work_->CloseWanted()) {
        reject();
        return;
    }
    if (end == PageWork::End::Stopped) {
        L_Info->setText(kWorkbookStopped.in(langue_).arg(shown));
        return;
    }
    ShowInformation(QStringLiteral("Excel"), kWorkbookWritten.in(langue_).arg(shown), this);
}

// Brings back a normal range after the busy one of 0 to 0 or the chart count. It also clears the
// text line, so a message that should stay, such as the one for a stopped workbook, has to be set
// after this call.
void TFGesVisuOD::ShowBarIdle()
{
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    L_Info->clear();
}

// The tiles handed to Run for the time of the work. AMT_Cancel is not among them, so that the work
// can still be stopped.
QList<QWidget*> TFGesVisuOD::Controls() const
{
    return { AMT_Fermer, AMT_Prev, AMT_Export, AMT_Excel, AMT_Next };
}

// While a report is being exported, closing is refused, because the callback in AMT_ExportClick
// still uses this page's model, bar and text line. While a workbook is being written, the event
// goes to WorkPage instead.
void TFGesVisuOD::closeEvent(QCloseEvent* event)
{
    if (drawingReport_ && !work_->Running()) {
        event->ignore(); // the report's charts are being drawn from this page
        return;
    }
    WorkPage::closeEvent(event);
}

// Runs the report in two stages inside one Execute call: the charts are drawn with the bar
// counting them, then the finished pages go to the runner that Execute supplied. The
// drawingReport_ flag covers the whole call, so the page cannot be closed under the callback.
void TFGesVisuOD::AMT_ExportClick()
{
    const report::LandscapeExport landscape(*ReportSystem);
    drawingReport_ = true;
    try {
        ReportSystem->Execute([this](const report::ReportRunner& runner) {
            report::ModelChartSource model(model_, langue_);
            PaintingCharts charts(model, ProgressBar);
            L_Info->setText(kDrawingCharts.in(langue_));
            // One step per picture of the report, matching the step that PaintingCharts adds for
            // each chart it delivers.
            ProgressBar->setRange(0, static_cast<int>(report::ResultsReportPictures().size()));
            ProgressBar->setValue(0);
            // The charts drawn, the pages go with the report system's own windows.
            report::ReportRunner output = runner;
            // The output is a copy of the runner whose run function is replaced: it first puts the
            // bar back to idle, then calls the original. It must call runner and not output, which
            // would call itself without end. Holding runner by reference is enough, since output
            // does not outlive this callback.
            output.run
                = [this, &runner](const report::Report& report, const report::ReportParameters& parameters) {
                      ShowBarIdle();
                      runner.run(report, parameters);
                  };
            report::RunResultsReport(*RvProject, charts,
                results::MakeReportParameters(record_, model_, langue_, DM().Format), langue_, output);
        });
    } catch (const Exception& e) {
        ShowBarIdle();
        // Cleared on this path too, before the message: if it stayed set, closeEvent would go on
        // refusing to close the page.
        drawingReport_ = false;
        ReportException(e, QString(), this);
        return;
    }
    ShowBarIdle();
    drawingReport_ = false;
}

// Finds a chart by its object name anywhere below the page; the result is null when no chart has
// that name.
charts::ResultChartView* TFGesVisuOD::Chart(const QString& name) const
{
    return findChild<charts::ResultChartView*>(name);
}

// Collects the charts from the widget tree, so it finds those whose tab has already been added to
// AOP. Build therefore calls it after the last tab to set the picture folder.
QList<charts::ResultChartView*> TFGesVisuOD::Charts() const
{
    return findChildren<charts::ResultChartView*>();
}

} // namespace nimbel::gui
