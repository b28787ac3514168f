/*
 * Assembles the results tab of one pollutant: a legend on top, then a splitter with two scrolling
 * columns of curve charts over a row of three box charts. Each chart is found in the results model
 * under a name put together from the pollutant code, so these names must agree with the model's.
 * PerMaterial decides both how many material entries the legend has and how many rows the columns
 * have. The widgets are filled once from the model and keep no link to it here.
 */
#include "gui/visu_od_pollutant.h"

#include "core/app/program_format.h"
#include "gui/charts/chart_style.h"
#include "gui/charts/chart_texts.h"
#include "gui/charts/result_chart_builders.h"
#include "gui/charts/result_chart_view.h"
#include "gui/page_texts.h"
#include "gui/row_splitter.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

namespace nimbel::gui {

namespace {

const Bilingual kLegend { "Legend", "Légende" };
const Bilingual kAllMaterials { "All materials", "Tous matériaux" };
const Bilingual kThreshold { "Threshold", "Niveau de rejet visé" };
const Bilingual kLoad { "Load", "Charge hydraulique annuelle" };

constexpr int kChartHeight = 400; // px, each chart of the columns
constexpr int kLegendHeight = 115; // px
// Entries per row; each takes two grid columns, the swatch and its text, so the grid has ten.
constexpr int kLegendColumns = 5;
// Small enough that the page keeps its tiles on a 1280 x 720 screen at 125 % (576 px of height);
// the curves scroll and the splitter gives the boxes more room on a larger window.
constexpr int kBoxMinimumHeight = 110; // px
constexpr int kColumnsMinimumHeight = 110; // px

using results::SeriesKey;

// A short line in the series' colour, with the diamond of the series that carry one.
QPixmap Swatch(const QColor& colour, bool diamond)
{
    // The line runs at mid-height, y = 7 of 14. The 10 px diamond drawn at (13, 2) has its centre
    // at (18, 7), the middle of the 36 px pixmap.
    QPixmap pixmap(36, 14);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colour, 2));
    painter.drawLine(2, 7, 34, 7);
    if (diamond)
        painter.drawImage(13, 2, charts::DiamondMarker(colour, 10));
    return pixmap;
}

void AddLegendEntry(
    QGridLayout* grid, const QString& name, const QString& text, const QColor& colour, bool diamond)
{
    // Every entry adds two widgets, so half the count is the index of the new one, and it must be
    // read before they are added. With 14 widgets present, at is 7: row 7 / 5 = 1, grid columns 4
    // and 5.
    const int at = grid->count() / 2;
    auto* swatch = new QLabel;
    swatch->setPixmap(Swatch(colour, diamond));
    auto* label = new QLabel(text);
    label->setObjectName(name);
    // A long entry (what % SC is) takes two lines rather than widening the page.
    label->setWordWrap(true);
    label->setProperty("seriesColour", colour);
    grid->addWidget(swatch, at / kLegendColumns, 2 * (at % kLegendColumns));
    grid->addWidget(label, at / kLegendColumns, 2 * (at % kLegendColumns) + 1);
}

// A pollutant split by material gets ten entries, four materials and six more, which fill two rows
// of five exactly; the others get seven. Without a custom percentile there is one less.
QGroupBox* Legend(const results::ResultsModel& model, const QString& p, Language l)
{
    auto* box = new QGroupBox(kLegend.in(l));
    box->setObjectName(QStringLiteral("AGB_Legend") + p);
    box->setMaximumHeight(kLegendHeight);
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    const QString prefix = QStringLiteral("L_L") + p;
    if (results::PerMaterial(p)) {
        for (int code = 1; code <= 4; ++code) {
            AddLegendEntry(grid, prefix + QString::number(code), model.MaterialLabel(code),
                charts::MaterialColour(code), true);
        }
    } else {
        AddLegendEntry(
            grid, prefix + QStringLiteral("1"), kAllMaterials.in(l), charts::MaterialColour(1), true);
    }
    // Only the key is filled in, as these series are coloured by their kind and not by a material.
    const auto colour = [](SeriesKey key) { return charts::SeriesColour({ key, 0, {}, {} }); };
    AddLegendEntry(
        grid, prefix + QStringLiteral("100"), QStringLiteral("100%"), colour(SeriesKey::Max), true);
    AddLegendEntry(
        grid, prefix + QStringLiteral("50"), QStringLiteral("50%"), colour(SeriesKey::Median), true);
    // No custom percentile, no series of it: its line would explain nothing.
    if (model.customPercent != 0) {
        AddLegendEntry(grid, prefix + QStringLiteral("C"),
            QString::number(model.customPercent) + QLatin1Char('%'), colour(SeriesKey::Custom), true);
    }
    AddLegendEntry(
        grid, prefix + QStringLiteral("TH"), kThreshold.in(l), colour(SeriesKey::Threshold), false);
    AddLegendEntry(grid, prefix + QStringLiteral("L"), kLoad.in(l), colour(SeriesKey::Load), false);
    AddLegendEntry(grid, prefix + QStringLiteral("SC"), charts::ShortCircuitLegend(l),
        colour(SeriesKey::ShortCircuit), false);
    // Only the text columns (1, 3, 5, 7, 9) stretch; the swatches keep their width.
    for (int column = 0; column < 2 * kLegendColumns; column += 2)
        grid->setColumnStretch(column + 1, 1);
    return box;
}

// A picture of a chart leaves the page and its tab behind: its title names the pollutant.
QString PollutantTitle(const QString& pollutant, const QString& title, Language l)
{
    return results::PollutantNames({ pollutant }, l) + QStringLiteral(" - ") + title;
}

// The name must be one the model has, since the chart found is used without a test.
charts::ResultChartView* CurveView(const results::ResultsModel& model, const QString& name, Language l)
{
    const results::CurveChart* chart = model.Curve(name);
    auto* view = new charts::ResultChartView(charts::BuildCurveChart(*chart, model.areas, l), l);
    view->SetPictureTitle(PollutantTitle(chart->pollutant, charts::CurveChartTitle(*chart, l), l));
    // Every chart starts with the same height, so the rows of the two columns begin level.
    view->setFixedHeight(kChartHeight);
    return view;
}

// The two columns: row 1 the all-materials charts, then one row per material chart.
QWidget* Columns(const results::ResultsModel& model, const QString& p, Language l)
{
    auto* pair = new QWidget;
    auto* pairLayout = new QHBoxLayout(pair);
    pairLayout->setContentsMargins(0, 0, 0, 0);
    pairLayout->setSpacing(6);
    auto* concentrations = new QWidget;
    concentrations->setObjectName(QStringLiteral("AP_") + p + QStringLiteral("CC"));
    auto* fluxes = new QWidget;
    fluxes->setObjectName(QStringLiteral("AP_") + p + QStringLiteral("FLUX"));
    auto* left = new QVBoxLayout(concentrations);
    auto* right = new QVBoxLayout(fluxes);
    for (QVBoxLayout* column : { left, right }) {
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
    }
    // Five rows are the all-materials chart and materials 1 to 4; two rows are the all-materials
    // chart and material 1.
    const int rows = results::PerMaterial(p) ? 5 : 2;
    for (int row = 1; row <= rows; ++row) {
        // Row 1 has no number in its chart name, and row 3 shows material 2: for TKN that is
        // "ACW_TKN2CC". The handles are named by row instead, so the one below this chart is
        // "S_TKN3CC".
        const QString material = row == 1 ? QString() : QString::number(row - 1);
        charts::ResultChartView* cc
            = CurveView(model, QStringLiteral("ACW_") + p + material + QStringLiteral("CC"), l);
        charts::ResultChartView* flux
            = CurveView(model, QStringLiteral("ACW_") + p + material + QStringLiteral("FLUX"), l);
        // Each handle is given both charts of its row, the one above it in its own column first.
        auto* ccHandle = new TRowSplitter(cc, flux);
        ccHandle->setObjectName(QStringLiteral("S_%1%2CC").arg(p).arg(row));
        auto* fluxHandle = new TRowSplitter(flux, cc);
        fluxHandle->setObjectName(QStringLiteral("S_%1%2FLUX").arg(p).arg(row));
        left->addWidget(cc);
        left->addWidget(ccHandle);
        right->addWidget(flux);
        right->addWidget(fluxHandle);
    }
    // The spare height goes below the last row in both columns, not between the charts.
    left->addStretch();
    right->addStretch();
    pairLayout->addWidget(concentrations, 1);
    pairLayout->addWidget(fluxes, 1);
    return pair;
}

} // namespace

// As with the curves, the name must exist in the model, because the result is dereferenced at
// once.
charts::ResultChartView* BoxChartView(const results::ResultsModel& model, const QString& name, Language l)
{
    const results::BoxChart& box = *model.Box(name);
    auto* view = new charts::ResultChartView(charts::BuildBoxChart(box, l, app::ProgramFormat::Program()), l);
    // The inflow is not a pollutant and has no name to put in front, so its chart gets no picture
    // title here.
    if (box.quantity != QLatin1String("INFLOW"))
        view->SetPictureTitle(PollutantTitle(box.quantity, charts::BoxChartTitle(box, l), l));
    return view;
}

// The page is returned without a parent; the caller takes it over by adding it to a tab control or
// another widget.
QWidget* BuildPollutantPage(const results::ResultsModel& model, const QString& p, Language l)
{
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("AOP_") + p);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(Legend(model, p, l));

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("SB_") + p);
    scroll->setWidgetResizable(true);
    // The columns are resized to the width of the view and share it equally, so scrolling is
    // vertical only.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setMinimumHeight(kColumnsMinimumHeight);
    scroll->setWidget(Columns(model, p, l));

    auto* boxes = new QWidget;
    boxes->setMinimumHeight(kBoxMinimumHeight);
    auto* boxLayout = new QHBoxLayout(boxes);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    // The box charts stand in this order from left to right, with equal widths.
    for (const char* suffix : { "5D", "WY", "FD" })
        boxLayout->addWidget(BoxChartView(model, QStringLiteral("ACW_") + p + QLatin1String(suffix), l), 1);

    // The columns over the boxes; the user may give either more room.
    auto* split = new QSplitter(Qt::Vertical);
    split->setObjectName(QStringLiteral("SP_") + p);
    // Dragging the handle stops at the minimum heights, so neither part can be made to vanish.
    split->setChildrenCollapsible(false);
    split->addWidget(scroll);
    split->addWidget(boxes);
    // Two thirds to the curves: on a small screen they are what needs the room.
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 1);
    // Starts at 800 and 400, the same two to one as the stretch factors.
    split->setSizes({ 2 * kChartHeight, kChartHeight }); // scaled to the page when it shows
    layout->addWidget(split, 1);
    return page;
}

} // namespace nimbel::gui
