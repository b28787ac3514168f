#include "gui/tfgesvisumip.h"

#include "gui/metro_tile.h"
#include "gui/page_texts.h"
#include "gui/tfprincipal.h"
#include "gui/tile_caption.h"

#include <QBoxPlotSeries>
#include <QBoxSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace nimbel::gui {

namespace {

const Bilingual kTitle { " Micropollutants - results", " Micropolluants - résultats" };
const Bilingual kInlet { "Inlet concentrations", "Concentrations en entrée" };
const Bilingual kOutlet { "Outlet concentrations", "Concentrations en sortie" };
const Bilingual kHistory { "History", "Historique" };
const Bilingual kNoEvent { "No rain event", "Aucun événement pluvieux" };
const Bilingual kExit { "Exit", "Quitter" };
const Bilingual kPrevious { "Previous", "Précédent" };
const Bilingual kExport { "Export", "Exporter" };

// One box of the events' concentrations; no box when there is no event.
QChartView* BoxChart(
    const QString& name, const QString& title, const micro::MipBoxStatistics& s, int langue, QWidget* parent)
{
    auto* series = new QBoxPlotSeries;
    double low = 0, high = 1; // ug/L
    if (s.Count > 0) {
        auto* box = new QBoxSet(QStringLiteral("0"));
        box->setValue(QBoxSet::LowerExtreme, *s.Minimum);
        box->setValue(QBoxSet::LowerQuartile, *s.LowerQuartile);
        box->setValue(QBoxSet::Median, *s.Median);
        box->setValue(QBoxSet::UpperQuartile, *s.UpperQuartile);
        box->setValue(QBoxSet::UpperExtreme, *s.Maximum);
        box->setBrush(QColor(0x2d, 0x89, 0xef));
        series->append(box);
        // Some room around the whiskers, also when every event gives the same value.
        const double span = std::max({ *s.Maximum - *s.Minimum, std::fabs(*s.Maximum) * 0.1, 1e-6 });
        low = *s.Minimum - span * 0.08;
        high = *s.Maximum + span * 0.08;
    }
    auto* chart = new QChart;
    chart->setMargins(QMargins(4, 2, 4, 2));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setBackgroundRoundness(0);
    // Axis numbers with the program's decimal comma.
    chart->setLocale(QLocale(QLocale::French, QLocale::France));
    chart->setLocalizeNumbers(true);
    chart->addSeries(series);
    chart->setTitle(s.Count > 0 ? title : title + QStringLiteral(" - ") + kNoEvent.in(langue));
    chart->legend()->hide();
    chart->createDefaultAxes();
    if (auto* axis = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical).value(0))) {
        axis->setRange(low, high);
        axis->setTitleText(QStringLiteral("ug/L"));
        axis->setLabelFormat(QStringLiteral("%.3g"));
    }
    auto* view = new QChartView(chart, parent);
    view->setObjectName(name);
    view->setRenderHint(QPainter::Antialiasing);
    return view;
}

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

TFGesVisuMIP::TFGesVisuMIP(QWidget* owner, const std::vector<micro::MipResult>& results, int langue)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("TFGesVisuMIP"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setModal(true);
    if (owner)
        setGeometry(owner->geometry());
    const int l = langue;

    P_Titre = new QLabel(kTitle.in(l), this);
    P_Titre->setObjectName(QStringLiteral("P_Titre"));
    P_Titre->setStyleSheet(QStringLiteral(
        "background: #9f00a7; color: white; font-family: 'Segoe UI Light'; font-size: 28px; padding: 10px;"));

    AOP = new QTabWidget(this);
    AOP->setObjectName(QStringLiteral("AOP"));
    for (const micro::MipResult& r : results) {
        auto* tab = new QWidget(AOP);
        tab->setObjectName(QStringLiteral("AOP_MIP%1").arg(r.n));
        auto* charts = new QHBoxLayout(tab);
        charts->addWidget(BoxChart(QStringLiteral("ACW_MIP%1E").arg(r.n), kInlet.in(l), r.inlet, l, tab), 1);
        charts->addWidget(
            BoxChart(QStringLiteral("ACW_MIP%1S").arg(r.n), kOutlet.in(l), r.outlet, l, tab), 1);
        AOP->addTab(tab, QStringLiteral("%1 : %2").arg(r.n).arg(r.name));
    }
    AOP->setCurrentIndex(0);

    auto* history = new QGroupBox(kHistory.in(l), this);
    history->setObjectName(QStringLiteral("GB_History"));
    ASG_MipH = new QTableWidget(history);
    ASG_MipH->setObjectName(QStringLiteral("ASG_MipH"));
    BuildGrid(results, l);
    L_Notes = new QLabel(history);
    L_Notes->setObjectName(QStringLiteral("L_Notes"));
    L_Notes->setWordWrap(true);
    L_Notes->setStyleSheet(QStringLiteral("font-size: 12px;"));
    L_Notes->setTextFormat(Qt::RichText);
    QStringList notes;
    for (const micro::MipResult& r : results) {
        notes << micro::MipMassBalanceText(r.n, r.name, r.balance, l).toHtmlEscaped();
        const QString warning = micro::MipMassBalanceWarning(r.n, r.balance, l);
        if (!warning.isEmpty())
            notes << QStringLiteral("<b style=\"color:#b91d47\">%1</b>").arg(warning.toHtmlEscaped());
        if (!r.history[14]) // no material in contact: the saturation rate is left empty
            notes << QStringLiteral("<b style=\"color:#b91d47\">%1</b>")
                         .arg(micro::MipNoMaterialMessage(r.n, l).toHtmlEscaped());
    }
    L_Notes->setText(notes.join(QStringLiteral("<br>")));
    auto* historyLayout = new QVBoxLayout(history);
    historyLayout->addWidget(ASG_MipH);
    historyLayout->addWidget(L_Notes);

    AMT_Fermer = new TMetroTile(this);
    AMT_Fermer->setObjectName(QStringLiteral("AMT_Fermer"));
    AMT_Fermer->setColors(QStringLiteral("#b91d47"), QStringLiteral("white"));
    AMT_Fermer->setCaption(TileCaption(kExit.in(l)));
    AMT_Prev = new TMetroTile(this);
    AMT_Prev->setObjectName(QStringLiteral("AMT_Prev"));
    AMT_Prev->setCaption(TileCaption(kPrevious.in(l)));
    AMT_Export = new TMetroTile(this);
    AMT_Export->setObjectName(QStringLiteral("AMT_Export"));
    AMT_Export->setCaption(TileCaption(kExport.in(l)));
    AMT_Export->hide(); // no export of these results
    // Lower tiles than on the parameter pages leave the charts their height.
    for (TMetroTile* tile : { AMT_Fermer, AMT_Prev, AMT_Export })
        tile->setFixedHeight(70);
    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(16, 0, 16, 12);
    bottom->addWidget(AMT_Fermer);
    bottom->addWidget(AMT_Prev);
    bottom->addStretch();
    bottom->addWidget(AMT_Export);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 8, 16, 8);
    body->addWidget(AOP, 1);
    body->addWidget(history, 0);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(P_Titre);
    page->addLayout(body, 1);
    page->addLayout(bottom);

    connect(AMT_Prev, &QPushButton::clicked, this, &QDialog::accept);
    connect(AMT_Fermer, &QPushButton::clicked, this, [] {
        if (TFPrincipal* home = TFPrincipal::Instance())
            home->Act_AppFermer();
    });
}

void TFGesVisuMIP::BuildGrid(const std::vector<micro::MipResult>& results, int langue)
{
    QTableWidget* grid = ASG_MipH;
    grid->setColumnCount(micro::MipHistoryColumns + 1);
    grid->setRowCount(2 + static_cast<int>(results.size()));
    grid->horizontalHeader()->hide();
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid->setWordWrap(true);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont small = grid->font();
    small.setPixelSize(11);
    grid->setFont(small);
    for (int row = 0; row < 2; ++row) {
        const QStringList header = micro::MipHistoryHeader(row, langue);
        grid->setItem(row, 0, Cell(row == 0 ? QStringLiteral("\n") : QStringLiteral("\n#"), true));
        for (int c = 0; c < micro::MipHistoryColumns; ++c)
            grid->setItem(row, c + 1, Cell(header[c], true));
    }
    // The inlet and outlet captions head seven columns each.
    grid->setSpan(0, 1, 1, 7);
    grid->setSpan(0, 8, 1, 7);
    int row = 2;
    for (const micro::MipResult& r : results) {
        grid->setItem(row, 0, Cell(QStringLiteral("\n%1").arg(r.n), true));
        for (int c = 0; c < micro::MipHistoryColumns; ++c)
            grid->setItem(
                row, c + 1, Cell(micro::MipHistoryCellText(r.history[static_cast<std::size_t>(c)]), false));
        ++row;
    }
    // A value never wraps: on a narrow page the columns keep the width of the widest value and
    // the grid scrolls sideways instead.
    int widest = 0;
    for (int r = 2; r < grid->rowCount(); ++r)
        for (int c = 1; c < grid->columnCount(); ++c)
            widest = std::max(widest, grid->fontMetrics().horizontalAdvance(grid->item(r, c)->text()));
    grid->horizontalHeader()->setMinimumSectionSize(widest + 6);
    grid->resizeRowsToContents();
    // As high as its rows (and a sideways scroll bar): the charts above take the rest of the page.
    int height = 2 * grid->frameWidth() + grid->horizontalScrollBar()->sizeHint().height();
    for (int r = 0; r < grid->rowCount(); ++r)
        height += grid->rowHeight(r);
    grid->setFixedHeight(height);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

} // namespace nimbel::gui
