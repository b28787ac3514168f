/*
 * Shows the finished micropollutant results in one modal page and hands the same results to the
 * report system. The constructor takes over the content, then builds the chart tabs, the history
 * grid, the notes, the tiles and the scrolling layout. The three build steps walk the same list of
 * results in the same order, so tab, grid row and notes of a micropollutant agree by its number.
 * Each step fills a widget the constructor has just created, so none can run earlier. Exporting
 * reads the stored content again.
 */
#include "gui/tfgesvisumip.h"

#include "core/exceptions.h"
#include "gui/charts/mip_box_chart.h"
#include "gui/charts/result_chart_view.h"
#include "gui/exit_tile.h"
#include "gui/metro_tile.h"
#include "gui/page_texts.h"
#include "gui/report/landscape_export.h"
#include "gui/report/report_system.h"
#include "gui/report_exception.h"
#include "gui/tile_caption.h"

#include <QChart>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace nimbel::gui {

namespace {

using micro::MipBoxColumn;

const Bilingual kTitle { " Micropollutants - results", " Micropolluants - résultats" };
const Bilingual kHistory { "History", "Historique" };
const Bilingual kPrevious { "Previous", "Précédent" };
const Bilingual kExport { "Export", "Exporter" };
const Bilingual kExportTip { "Preview, print or save these results as a report (parameters, box charts, "
                             "history and mass balance)",
    "Aperçu, impression ou enregistrement de ces résultats en rapport (paramètres, boîtes à moustaches, "
    "historique et bilan de masse)" };
const Bilingual kPreviousTip { "Back to the micropollutant parameters",
    "Retour aux paramètres des micropolluants" };
constexpr int kChartsMinimumHeight = 260; // px, the tabs with their three box charts

// The charts of a tab, by the names the page gives them: inlet, outlet, outlet peak.
const std::pair<MipBoxColumn, const char*> kCharts[] = { { MipBoxColumn::Inlet, "ACW_MIP%1E" },
    { MipBoxColumn::Outlet, "ACW_MIP%1S" }, { MipBoxColumn::OutletPeak, "ACW_MIP%1SMAX" } };

// Makes a centred cell, which the table owns once it is passed to setItem. Header cells are grey
// and cannot be selected: the grid hides Qt's own headers and uses ordinary cells in their place.
QTableWidgetItem* Cell(const QString& text, bool header)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    item->setFlags(Qt::ItemIsEnabled | (header ? Qt::NoItemFlags : Qt::ItemIsSelectable));
    if (header)
        item->setBackground(QColor(0xe8, 0xe8, 0xe8));
    return item;
}

} // namespace

// The content is moved into content_, so everything below must read that member and not the
// emptied parameter.
TFGesVisuMIP::TFGesVisuMIP(
    QWidget* owner, report::MipReportContent content, Language langue, QString exportFolder)
    : QDialog(owner)
    , content_(std::move(content))
    , langue_(langue)
{
    setObjectName(QStringLiteral("TFGesVisuMIP"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    if (owner)
        setGeometry(owner->geometry());
    const Language l = langue;

    P_Titre = new QLabel(kTitle.in(l), this);
    P_Titre->setObjectName(QStringLiteral("P_Titre"));
    P_Titre->setStyleSheet(QStringLiteral(
        "background: #9f00a7; color: white; font-family: 'Segoe UI Light'; font-size: 28px; padding: 10px;"));

    AOP = new QTabWidget(this);
    AOP->setObjectName(QStringLiteral("AOP"));
    BuildTabs();

    auto* history = new QGroupBox(kHistory.in(l), this);
    history->setObjectName(QStringLiteral("GB_History"));
    ASG_MipH = new QTableWidget(history);
    ASG_MipH->setObjectName(QStringLiteral("ASG_MipH"));
    BuildGrid();
    L_Notes = new QLabel(history);
    L_Notes->setObjectName(QStringLiteral("L_Notes"));
    L_Notes->setWordWrap(true);
    L_Notes->setStyleSheet(QStringLiteral("font-size: 12px;"));
    // Fixed to rich text because BuildNotes writes tags and escaped characters. Left to detect the
    // format, the label could show a note without tags as plain text, with its escapes spelled
    // out.
    L_Notes->setTextFormat(Qt::RichText);
    BuildNotes();
    auto* historyLayout = new QVBoxLayout(history);
    historyLayout->addWidget(ASG_MipH);
    historyLayout->addWidget(L_Notes);

    AMT_Fermer = NewExitTile(this, l);
    AMT_Prev = new TMetroTile(this);
    AMT_Prev->setObjectName(QStringLiteral("AMT_Prev"));
    AMT_Prev->setCaption(TileCaption(kPrevious.in(l)));
    AMT_Prev->setToolTip(kPreviousTip.in(l));
    AMT_Export = new TMetroTile(this);
    AMT_Export->setObjectName(QStringLiteral("AMT_Export"));
    AMT_Export->setColors(QStringLiteral("#603cba"), QStringLiteral("white"));
    AMT_Export->setCaption(TileCaption(kExport.in(l)));
    AMT_Export->setToolTip(kExportTip.in(l));
    // Lower tiles than on the parameter pages leave the charts their height.
    for (TMetroTile* tile : { AMT_Fermer, AMT_Prev, AMT_Export })
        tile->setFixedHeight(70);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(16, 0, 16, 12);
    bottom->addWidget(AMT_Fermer);
    bottom->addWidget(AMT_Prev);
    bottom->addStretch();
    bottom->addWidget(AMT_Export);

    // On a short window the charts keep a readable height and the page scrolls under its tiles.
    auto* scrolled = new QWidget(this);
    auto* body = new QVBoxLayout(scrolled);
    body->setContentsMargins(16, 8, 16, 8);
    body->addWidget(AOP, 1);
    body->addWidget(history, 0);
    AOP->setMinimumHeight(kChartsMinimumHeight);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("SB_Results"));
    scroll->setWidget(scrolled);
    // Lets the inner widget follow the size of the scroll area. Otherwise it would keep its own
    // size, and the stretch given to the tabs would have no spare height to share out.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(P_Titre);
    page->addWidget(scroll, 1);
    page->addLayout(bottom);

    ReportSystem = new report::ReportSystem(langue_, this);
    // Proposed where the results workbook goes, under a name that says what it holds.
    ReportSystem->Setup().folder = exportFolder;
    // Folder and file name are joined as they are, so a non-empty exportFolder has to end with its
    // separator. With an empty one the set-up keeps the file name it starts with.
    if (!exportFolder.isEmpty())
        ReportSystem->Setup().fileName
            = exportFolder + report::MipReportFileName(langue_, QDate::currentDate());

    // Back to the micropollutant parameters, which stay open beneath.
    connect(AMT_Prev, &QPushButton::clicked, this, &QDialog::reject);
    connect(AMT_Export, &QPushButton::clicked, this, &TFGesVisuMIP::AMT_ExportClick);
}

TFGesVisuMIP::~TFGesVisuMIP() = default;

// Adds one tab per result, with its three charts side by side at equal width. For a result
// numbered 2, the patterns in kCharts give the names ACW_MIP2E, ACW_MIP2S and ACW_MIP2SMAX.
void TFGesVisuMIP::BuildTabs()
{
    for (const micro::MipResult& r : content_.results) {
        auto* tab = new QWidget(AOP);
        tab->setObjectName(QStringLiteral("AOP_MIP%1").arg(r.n));
        auto* charts = new QHBoxLayout(tab);
        // One upper limit, taken from the whole result, goes to all three charts, so that their
        // boxes can be compared by height.
        const double top = charts::MipBoxesTop(r);
        for (const auto& [column, name] : kCharts) {
            QChart* chart = charts::BuildMipBoxChart(charts::MipBox(r, column), column, langue_, top);
            chart->setObjectName(QString::fromLatin1(name).arg(r.n));
            charts->addWidget(new charts::ResultChartView(chart, langue_, tab), 1);
        }
        // The name is filled in last, so a percent sequence inside it is not taken for a
        // placeholder.
        AOP->addTab(tab, QStringLiteral("%1 : %2").arg(r.n).arg(r.name));
    }
    AOP->setCurrentIndex(0);
}

// Two header rows come first, then one row per result: three results make five rows, with data in
// rows 2 to 4. Column 0 holds the number, so history[c] stands in grid column c + 1. Every cell
// gets an item, which the width measurement below relies on when it reads item(r, c) without a
// null check.
void TFGesVisuMIP::BuildGrid()
{
    QTableWidget* grid = ASG_MipH;
    grid->setColumnCount(micro::MipHistoryColumns + 1);
    grid->setRowCount(2 + static_cast<int>(content_.results.size()));
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid->setWordWrap(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont small = grid->font();
    small.setPixelSize(11);
    grid->setFont(small);
    for (int row = 0; row < 2; ++row) {
        const QStringList header = micro::MipHistoryHeader(row, langue_);
        grid->setItem(row, 0, Cell(row == 0 ? QStringLiteral("\n") : QStringLiteral("\n#"), true));
        for (int c = 0; c < micro::MipHistoryColumns; ++c)
            grid->setItem(row, c + 1, Cell(header[c], true));
    }
    // The inlet and outlet captions head seven columns each.
    grid->setSpan(0, 1, 1, 7);
    // The two spans cover grid columns 1 to 14, that is history[0] to history[13]; history[14]
    // stands in column 15, outside them. A change in the order or number of columns must be
    // carried into these figures and into the index tested in BuildNotes.
    grid->setSpan(0, 8, 1, 7);
    int row = 2;
    for (const micro::MipResult& r : content_.results) {
        grid->setItem(row, 0, Cell(QStringLiteral("\n%1").arg(r.n), true));
        for (int c = 0; c < micro::MipHistoryColumns; ++c)
            grid->setItem(
                row, c + 1, Cell(micro::MipHistoryCellText(r.history[static_cast<std::size_t>(c)]), false));
        ++row;
    }
    // A value never wraps: on a narrow page the columns keep the width of the widest value and
    // the grid scrolls sideways instead.
    int widest = 0;
    // The header rows and the number column are not measured: header texts may wrap, so their
    // length must not widen the columns.
    for (int r = 2; r < grid->rowCount(); ++r)
        for (int c = 1; c < grid->columnCount(); ++c)
            widest = std::max(widest, grid->fontMetrics().horizontalAdvance(grid->item(r, c)->text()));
    grid->horizontalHeader()->setMinimumSectionSize(widest + 6);
    grid->resizeRowsToContents();
    // As high as its rows (and a sideways scroll bar): the charts above take the rest of the page.
    int height = 2 * grid->frameWidth() + grid->horizontalScrollBar()->sizeHint().height();
    for (int r = 0; r < grid->rowCount(); ++r)
        height += grid->rowHeight(r);
    // Room for the sideways scroll bar is counted whether it shows or not, so its appearance does
    // not cover the last row.
    grid->setFixedHeight(height);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

// Writes one to three lines per result: the mass balance, a warning if there is one, and a message
// where the saturation rate is missing. Texts are escaped first, since an angle bracket or
// ampersand in a name would otherwise be read as markup.
void TFGesVisuMIP::BuildNotes()
{
    QStringList notes;
    for (const micro::MipResult& r : content_.results) {
        notes << micro::MipMassBalanceText(r.n, r.name, r.balance, langue_).toHtmlEscaped();
        const QString warning = micro::MipMassBalanceWarning(r.n, r.balance, langue_);
        if (!warning.isEmpty())
            notes << QStringLiteral("<b style=\"color:#b91d47\">%1</b>").arg(warning.toHtmlEscaped());
        if (!r.history[14]) // no material in contact: the saturation rate is left empty
            notes << QStringLiteral("<b style=\"color:#b91d47\">%1</b>")
                         .arg(micro::MipNoMaterialMessage(r.n, langue_).toHtmlEscaped());
    }
    L_Notes->setText(notes.join(QStringLiteral("<br>")));
}

void TFGesVisuMIP::AMT_ExportClick()
{
    // Declared before the try block, so it lives until the function returns, the error message
    // included.
    const report::LandscapeExport landscape(*ReportSystem);
    try {
        ReportSystem->Execute([this](const report::ReportRunner& runner) {
            // The callback owns the report and destroys it on return, so the runner must be done
            // with it when run comes back.
            const std::unique_ptr<report::Report> report = report::MakeMipReport(content_, langue_);
            runner.run(*report, report::ReportParameters());
        });
    } catch (const Exception& e) {
        ReportException(e, QString(), this);
    }
}

} // namespace nimbel::gui
