// The result charts built from hand-made records: where the points stand, the colours by
// material, boxes that lack values, the design-volume line, the cross-hair and the pictures.
#include "core/app/program_format.h"
#include "gui/charts/result_chart_builders.h"
#include "gui/charts/result_chart_view.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QBoxPlotSeries>
#include <QBoxSet>
#include <QCategoryAxis>
#include <QChart>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QRegularExpression>
#include <QTest>
#include <QValueAxis>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace nimbel;
using namespace nimbel::gui::charts;
using results::SeriesKey;

namespace {

const std::vector<int> kAreas { 100, 140, 180 };
const app::ProgramFormat kFormat = app::ProgramFormat::Program();

QLineSeries* LineNamed(QChart* chart, const QString& name)
{
    for (QAbstractSeries* s : chart->series()) {
        if (s->name() == name)
            return qobject_cast<QLineSeries*>(s);
    }
    return nullptr;
}

QStringList Notes(QChart* chart)
{
    QStringList notes;
    for (QGraphicsItem* item : chart->childItems()) {
        if (auto* text = dynamic_cast<QGraphicsSimpleTextItem*>(item))
            notes << text->text();
    }
    return notes;
}

results::CurveChart AllMaterials()
{
    results::CurveChart c;
    c.name = "ACW_TKNCC";
    c.pollutant = "TKN";
    c.series = { { SeriesKey::Material, 1, "Coarse sand", { { 100, 12 }, { 140, 9 }, { 180, 5 } } },
        { SeriesKey::Material, 4, "Fourth", { { 100, 11 }, { 180, 4 } } }, // no row at 140
        { SeriesKey::Threshold, 0, {}, { { 100, 10 }, { 140, 10 }, { 180, 10 } } },
        { SeriesKey::Load, 0, {}, { { 100, 30 }, { 140, 21 }, { 180, 17 } } },
        { SeriesKey::ShortCircuit, 0, {}, { { 100, 5 }, { 140, 2 }, { 180, 0 } } } };
    return c;
}

TEST(ResultCharts, CurvesKeepEachPointOnItsOwnAreaWithTheColourOfItsMaterial)
{
    std::unique_ptr<QChart> chart(BuildCurveChart(AllMaterials(), kAreas, Language::English));
    EXPECT_EQ(chart->title(), "Outflow");
    ASSERT_EQ(chart->series().size(), 5);
    QLineSeries* fourth = LineNamed(chart.get(), "Fourth");
    ASSERT_NE(fourth, nullptr);
    // The missing middle row leaves a gap: 180 m2 stays on the third place, not the second.
    EXPECT_EQ(fourth->points(), (QList<QPointF> { { 0, 11 }, { 2, 4 } }));
    EXPECT_EQ(fourth->pen().color(), QColor(0x00, 0x80, 0x00)); // code 4: green
    EXPECT_EQ(LineNamed(chart.get(), "Coarse sand")->pen().color(), QColor(0x80, 0x00, 0x00)); // maroon
    EXPECT_FALSE(fourth->lightMarker().isNull()); // diamonds on the values
    QLineSeries* threshold = LineNamed(chart.get(), "Threshold");
    EXPECT_TRUE(threshold->lightMarker().isNull());
    EXPECT_EQ(threshold->pen().color(), QColor(Qt::black));
    // Load and % SC on their own axes on the right, % SC from 0 to 100.
    QLineSeries* shortCircuit = LineNamed(chart.get(), "% SC");
    const auto* scale = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical, shortCircuit).first());
    EXPECT_EQ(scale->alignment(), Qt::AlignRight);
    EXPECT_EQ(scale->max(), 100);
    const auto* values = qobject_cast<QValueAxis*>(chart->axes(Qt::Vertical, fourth).first());
    EXPECT_EQ(values->alignment(), Qt::AlignLeft);
    EXPECT_EQ(values->min(), 0);
    EXPECT_GE(values->max(), 12);

    results::CurveChart french = AllMaterials();
    french.material = 1;
    french.materialLabel = "Sable grossier";
    french.series[0] = { SeriesKey::Custom, 1, {}, {} };
    french.customPercent = 90;
    std::unique_ptr<QChart> perMaterial(BuildCurveChart(french, kAreas, Language::French));
    EXPECT_EQ(perMaterial->title(), "Concentrations de sortie : Sable grossier");
    EXPECT_NE(LineNamed(perMaterial.get(), "90 %"), nullptr);
    EXPECT_EQ(LineNamed(perMaterial.get(), "% Court circuit")->pen().style(), Qt::DashDotLine);
}

TEST(ResultCharts, BoxesDrawTheValuesTheyHaveAndSayWhenThereIsNone)
{
    results::BoxChart whole { "ACW_TKNWY", results::BoxKind::SelectedYear, "TKN",
        results::BoxSummary { 1.0, 2.0, 5.0, 7.0, 10.0, 55, 10 }, std::nullopt };
    std::unique_ptr<QChart> chart(BuildBoxChart(whole, Language::English, kFormat));
    EXPECT_EQ(chart->title(), "Daily loads [g] - worst year");
    ASSERT_EQ(chart->series().size(), 1);
    auto* box = qobject_cast<QBoxPlotSeries*>(chart->series().first());
    ASSERT_NE(box, nullptr);
    const QBoxSet* set = box->boxSets().first();
    EXPECT_EQ(
        (std::vector<double> { set->at(QBoxSet::LowerExtreme), set->at(QBoxSet::LowerQuartile),
            set->at(QBoxSet::Median), set->at(QBoxSet::UpperQuartile), set->at(QBoxSet::UpperExtreme) }),
        (std::vector<double> { 1, 2, 5, 7, 10 }));
    EXPECT_EQ(box->pen().color(), QColor(255, 85, 0));

    // Two values: no lower quartile, so no box, but a stroke for each value there is.
    results::BoxChart two = whole;
    two.box = results::BoxSummary { 3.0, std::nullopt, 3.0, 3.0, 8.0, 11, 2 };
    std::unique_ptr<QChart> partial(BuildBoxChart(two, Language::English, kFormat));
    for (QAbstractSeries* s : partial->series())
        EXPECT_EQ(s->type(), QAbstractSeries::SeriesTypeLine);
    EXPECT_EQ(partial->series().size(), 5); // min to max, then min, median, upper quartile, max
    EXPECT_TRUE(Notes(partial.get()).isEmpty());

    results::BoxChart window { "ACW_COD5D", results::BoxKind::FiveWorstDays, "COD", std::nullopt,
        std::nullopt };
    std::unique_ptr<QChart> empty(BuildBoxChart(window, Language::French, kFormat));
    EXPECT_EQ(empty->title(), "Charges en DCO (g) les plus contraignantes");
    EXPECT_TRUE(empty->series().isEmpty());
    EXPECT_EQ(Notes(empty.get()), QStringList { QString::fromUtf8("aucune période chargée") });
    window.box = results::RankSummary({});
    std::unique_ptr<QChart> noDay(BuildBoxChart(window, Language::English, kFormat));
    EXPECT_EQ(Notes(noDay.get()), QStringList { "no value selected" });

    // The design volume: a red line of three points on the box's own scale.
    results::BoxChart events { "ACW_INFWL", results::BoxKind::EventsWithinDesign, "INFLOW",
        results::BoxSummary { 0.0, 0.0, 0.0, 0.0, 0.0, 0, 0 }, 1140.0 };
    std::unique_ptr<QChart> design(BuildBoxChart(events, Language::English, kFormat));
    ASSERT_EQ(design->series().size(), 2);
    auto* line = qobject_cast<QLineSeries*>(design->series().last());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->count(), 3);
    EXPECT_EQ(line->at(1).y(), 1140);
    EXPECT_EQ(line->pen().color(), QColor(Qt::red));
    const auto* y = qobject_cast<QValueAxis*>(design->axes(Qt::Vertical, line).first());
    EXPECT_EQ(y, qobject_cast<QValueAxis*>(design->axes(Qt::Vertical, design->series().first()).first()));
    EXPECT_GT(y->max(), 1140);
}

TEST(ResultCharts, HistoryHasABarForEveryDayOfTheYear)
{
    results::HistoryChart history;
    history.start = QDate(2020, 2, 27);
    history.end = QDate(2020, 3, 2); // a leap year: 5 days
    history.bars = { { QDate(2020, 2, 27), 4 }, { QDate(2020, 2, 29), 7.5 }, { QDate(2020, 3, 2), 1 } };
    std::unique_ptr<QChart> chart(BuildHistoryChart(history, Language::English, kFormat));
    auto* bars = qobject_cast<QBarSeries*>(chart->series().first());
    ASSERT_NE(bars, nullptr);
    const QBarSet* set = bars->barSets().first();
    ASSERT_EQ(set->count(), 5);
    EXPECT_EQ(set->at(2), 7.5); // 29 February on its own day, the missing 28th left at 0
    EXPECT_EQ(set->at(1), 0);
    bool titled = false;
    for (QAbstractAxis* axis : chart->axes(Qt::Horizontal))
        titled = titled || axis->titleText() == "Days from 27/02/2020 to 02/03/2020";
    EXPECT_TRUE(titled);
    EXPECT_EQ(chart->axes(Qt::Vertical).first()->titleText(), "m3");
}

// The point of the view over `value` (chart coordinates of `series`).
QPointF Over(const ResultChartView& view, const QPointF& value, QAbstractSeries* series)
{
    QChart* chart = view.chart();
    return view.mapFromScene(chart->mapToScene(chart->mapToPosition(value, series)));
}

// The cross-hair reads the data point nearest the cursor, whatever the cursor's height: its
// series, the chart's pollutant, its value and unit, and its area or day.
TEST(ResultCharts, CrossHairReadsTheNearestPointWithItsSeriesAndAreaOrDay)
{
    ResultChartView view(BuildCurveChart(AllMaterials(), kAreas, Language::English), Language::English);
    view.resize(600, 400);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.objectName(), "ACW_TKNCC");
    QLineSeries* sand = LineNamed(view.chart(), "Coarse sand");
    // A little above the second point of "Coarse sand" (140 m2, 9 mg/l).
    EXPECT_EQ(view.CrossHairText(Over(view, { 1, 9 }, sand) + QPointF(1, -1)),
        "Coarse sand (NH4-N): 9,00 mg/l at 140 m2");
    EXPECT_EQ(view.CrossHairText(Over(view, { 2, 10 }, sand)), "Threshold (NH4-N): 10,00 mg/l at 180 m2");
    EXPECT_EQ(view.CrossHairText(QPointF(1, 1)), "");

    // A day without inflow reads 0, wherever the cursor stands over it.
    results::HistoryChart history;
    history.start = QDate(2023, 6, 10);
    history.end = QDate(2023, 6, 12);
    history.bars = { { QDate(2023, 6, 10), 811 }, { QDate(2023, 6, 12), 40 } };
    ResultChartView days(BuildHistoryChart(history, Language::English, kFormat), Language::French);
    days.resize(600, 400);
    days.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&days));
    QAbstractSeries* bars = days.chart()->series().first();
    EXPECT_EQ(days.CrossHairText(Over(days, { 1, 700 }, bars)), "11/06/2023 : 0,00 m3");
    EXPECT_EQ(days.CrossHairText(Over(days, { 0, 100 }, bars)), "10/06/2023 : 811,00 m3");

    // A box: the value whose height is nearest.
    results::BoxChart box { "ACW_INFWL", results::BoxKind::EventsWithinDesign, "INFLOW",
        results::BoxSummary { 1.0, 2.0, 5.0, 7.0, 10.0, 55, 10 }, 1140.0 };
    ResultChartView boxes(BuildBoxChart(box, Language::English, kFormat), Language::English);
    boxes.resize(300, 400);
    boxes.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&boxes));
    QAbstractSeries* boxSeries = boxes.chart()->series().first();
    EXPECT_EQ(boxes.CrossHairText(Over(boxes, { 0, 1100 }, boxSeries)), "Volume to be treated: 1 140,00 m3");
}

// A fine grid (500 divisions) labels at most 12 of its areas, the first and the last among them;
// scales of loads and volumes start at 0 and write plain numbers.
TEST(ResultCharts, AFineGridLabelsAFewAreasAndScalesStartAtZeroWithPlainNumbers)
{
    std::vector<int> areas;
    for (int a = 0; a <= 500; ++a)
        areas.push_back(123 + a);
    results::CurveChart chart = AllMaterials();
    chart.series = { { SeriesKey::Material, 1, "Coarse sand", { { 123, 12 }, { 623, 4 } } } };
    for (const std::size_t count :
        { std::size_t { 3 }, std::size_t { 12 }, std::size_t { 13 }, areas.size() }) {
        const std::vector<int> grid(areas.begin(), areas.begin() + static_cast<long>(count));
        std::unique_ptr<QChart> curves(BuildCurveChart(chart, grid, Language::English));
        auto* x = qobject_cast<QCategoryAxis*>(curves->axes(Qt::Horizontal).first());
        ASSERT_NE(x, nullptr);
        const QStringList labels = x->categoriesLabels();
        EXPECT_LE(labels.size(), 12) << count;
        EXPECT_GE(labels.size(), static_cast<qsizetype>(std::min<std::size_t>(count, 6))) << count;
        EXPECT_EQ(labels.front(), QString::number(grid.front())) << count;
        EXPECT_EQ(labels.back(), QString::number(grid.back())) << count;
    }

    // Volumes in the thousands: from 0, no scientific notation.
    results::BoxChart box { "ACW_INFAE", results::BoxKind::AllEvents, "INFLOW",
        results::BoxSummary { 310.0, 520.0, 980.0, 1210.0, 1450.0, 55, 10 }, 1140.0 };
    std::unique_ptr<QChart> volumes(BuildBoxChart(box, Language::English, kFormat));
    const auto* y = qobject_cast<QValueAxis*>(volumes->axes(Qt::Vertical).first());
    EXPECT_EQ(y->min(), 0);
    EXPECT_GE(y->max(), 1450);
    EXPECT_EQ(y->labelFormat(), "%.0f");
}

// A short box chart (the page's row of boxes on a small screen) keeps as many ticks as leave each
// label its room, at a round step, rather than labels cut to "...".
TEST(ResultCharts, AShortAxisKeepsFewerTicksAtARoundStep)
{
    results::BoxChart volumes { "ACW_INFAE", results::BoxKind::AllEvents, "INFLOW",
        results::BoxSummary { 310.0, 520.0, 980.0, 1210.0, 1450.0, 55, 10 }, std::nullopt };
    for (const int height : { 120, 400 }) {
        ResultChartView view(BuildBoxChart(volumes, Language::English, kFormat), Language::English);
        view.resize(300, height);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QApplication::processEvents();
        const auto* y = qobject_cast<QValueAxis*>(view.chart()->axes(Qt::Vertical).first());
        ASSERT_EQ(y->tickType(), QValueAxis::TicksDynamic) << height;
        const double ticks = std::floor((y->max() - y->min()) / y->tickInterval()) + 1;
        const double line = QFontMetricsF(y->labelsFont()).height();
        EXPECT_GE(ticks, 2) << height;
        EXPECT_LE((ticks - 1) * 1.5 * line, view.chart()->plotArea().height()) << height;
        const double power = std::pow(10.0, std::floor(std::log10(y->tickInterval())));
        EXPECT_TRUE(QList<double>({ 1, 2, 2.5, 5 }).contains(y->tickInterval() / power)) << y->tickInterval();
        EXPECT_EQ(y->labelFormat(), "%.0f");
    }
}

// A chart saved or copied carries a title that says what it shows and the legend of its series;
// saving proposes that title as the file's name.
TEST(ResultCharts, PicturesCarryTheirTitleAndLegendAndAreSavedUnderTheirTitle)
{
    test::TempDir dir;
    ResultChartView view(BuildCurveChart(AllMaterials(), kAreas, Language::English), Language::English);
    view.SetPictureTitle("NH4-N - Outflow");
    view.SetPictureFolder(dir.path());
    view.resize(600, 400);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    EXPECT_EQ(view.ProposedPictureFile(), dir.file("NH4-N - Outflow.png"));
    QString shown;
    bool legend = false;
    // What the chart shows while the picture is taken, seen as its plot area makes room.
    QObject::connect(view.chart(), &QChart::plotAreaChanged, [&] {
        if (shown.isEmpty())
            shown = view.chart()->title();
        legend = legend || view.chart()->legend()->isVisible();
    });
    const QImage picture = view.Picture();
    EXPECT_EQ(picture.size(), QSize(600, 400));
    EXPECT_EQ(shown, "NH4-N - Outflow");
    EXPECT_TRUE(legend);
    EXPECT_EQ(view.chart()->title(), "Outflow"); // back as the page shows it
    EXPECT_FALSE(view.chart()->legend()->isVisible());

    QString offered;
    view.ChoosePictureFile = [&](QWidget*, const QString& proposed) {
        offered = proposed;
        return dir.file("chart.svg");
    };
    view.SaveAs();
    EXPECT_EQ(offered, dir.file("NH4-N - Outflow.png"));
    QFile svg(dir.file("chart.svg"));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    const QByteArray drawing = svg.readAll();
    EXPECT_TRUE(drawing.contains("<svg"));
    EXPECT_TRUE(drawing.contains("NH4-N - Outflow"));
    EXPECT_TRUE(drawing.contains("Coarse sand")); // the legend
    ASSERT_TRUE(view.SavePicture(dir.file("chart.png")));
    EXPECT_EQ(QImage(dir.file("chart.png")).size(), QSize(600, 400));
    EXPECT_FALSE(view.SavePicture(dir.file("missing/folder/chart.png")));

    // A title with a slash, as the French daily volumes have, makes no folder of the name.
    ResultChartView daily(
        BuildBoxChart({ "ACW_INFWY", results::BoxKind::SelectedYear, "INFLOW",
                          results::BoxSummary { 1.0, 2.0, 5.0, 7.0, 10.0, 55, 10 }, std::nullopt },
            Language::French, kFormat),
        Language::French);
    EXPECT_EQ(QFileInfo(daily.ProposedPictureFile()).fileName(),
        QString::fromUtf8("Volume traité-jour (m3) - année retenue pour le dimensionnement.png"));
}

// On a narrow chart (a third of a 1024 pixels wide page) the title goes on more lines instead of
// ending in an ellipsis.
TEST(ResultCharts, ANarrowChartBreaksItsTitleRatherThanCuttingIt)
{
    results::BoxChart year { "ACW_TKNWY", results::BoxKind::SelectedYear, "TKN",
        results::BoxSummary { 1.0, 2.0, 5.0, 7.0, 10.0, 55, 10 }, std::nullopt };
    ResultChartView view(BuildBoxChart(year, Language::French, kFormat), Language::French);
    view.resize(330, 250);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QString title = view.chart()->title();
    EXPECT_TRUE(title.contains("<br>")) << title.toStdString();
    const QFontMetricsF metrics(view.chart()->titleFont());
    for (const QString& line : title.split("<br>"))
        EXPECT_LE(metrics.horizontalAdvance(line), 330) << line.toStdString();
    EXPECT_EQ(title.split("<br>").join(' ').replace(" - ", " "),
        QString::fromUtf8("Charge/jour (g) sur l'année retenue pour le dimensionnement").toHtmlEscaped());
}

} // namespace
