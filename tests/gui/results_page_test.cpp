// The own-dataset results page built from a real study of the sample workbook: what a user sees
// on it, and how it leads back.
#include "core/calc/calculation_driver.h"
#include "core/intake/workbook_import.h"
#include "core/progress.h"
#include "core/prompt.h"
#include "core/results/workbook_reader.h"
#include "gui/charts/result_chart_view.h"
#include "gui/entry_fields.h"
#include "gui/metro_tile.h"
#include "gui/page_work.h"
#include "gui/queued_progress.h"
#include "gui/report/report_system.h"
#include "gui/tfgescalcul.h"
#include "gui/tfgesvisuod.h"
#include "gui_fixture.h"
#include "support/keep_series.h"

#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QDeadlineTimer>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

using namespace nimbel;
using namespace nimbel::gui;

namespace {

// Runs a real own-dataset study on the sample workbook and checks what the results page shows, how
// it exports and how it closes. The fixture imports the workbook, lets the calculation driver fill
// the tables, and hands back a study record; most tests build the page from those tables and that
// record, then read its widgets by object name. All of them share the data module `dm`, whose
// language is set before a page is built because the page takes its texts from it. Tests that meet
// modal boxes queue their answer first, since the click that opens a box does not return until it
// is closed.
class ResultsPage : public test::GuiTest {
protected:
    void Import()
    {
        // A fatal assertion leaves only this method, not the test that called it: with the sample
        // missing, Import returns before touching the data folder, and Study still goes on to its
        // own checks.
        ASSERT_TRUE(QFile::exists(test::kSampleWorkbook));
        dm->OpenDataFolder();
        intake::WorkbookImportSettings settings;
        settings.fileName = test::kSampleWorkbook;
        settings.langue = dm->Langue;
        NoProgress quiet;
        intake::ImportWorkbook(dm->Tbl_Import, settings, quiet);
    }

    // An own-dataset study of the sample over a small grid, on `tables`.
    calc::StudyRecord Study(tables::CalcPageTables& tables)
    {
        // The import comes first, as the study works on the imported series. The tables belong to
        // the caller and are filled here, so one study can serve several pages, as the tests in
        // two languages do.
        Import();
        tables.Create(dm->DB_Dossier.dataPath(), dm->Dev, dm->Langue);
        test::KeepSeries keep(dm->Langue);
        NoProgress quiet;
        calc::CalculationDriver driver(
            dm->Environment(), dm->Dossier, tables, StudyMode::OwnDataset, keep, quiet);
        calc::ProjectParameters p;
        // Three divisions keep the run short and still give at least four areas, which the chart
        // test asserts before it compares point counts.
        p.NbDiv = 3;
        // This figure comes back in the texts checked later: the "90 %" series of the charts per
        // material, the "90%" caption and the 90 % column of the workbook.
        p.CustomPer = 90;
        const calc::StudyRecord study = driver.Next(p);
        // Non-fatal checks, because gtest's fatal ones need a void function and this one returns
        // the record. A study that ends badly is reported here, but the test continues with that
        // record.
        EXPECT_EQ(study.end, calc::CalculationEnd::ResultPage);
        EXPECT_TRUE(study.Prepared);
        return study;
    }

    // Returns the captions in tab order, so comparing the list checks both the wording and the
    // sequence.
    static QStringList Tabs(const TFGesVisuOD& page)
    {
        QStringList tabs;
        for (int i = 0; i < page.AOP->count(); ++i)
            tabs << page.AOP->tabText(i);
        return tabs;
    }

    // The name must be that of a label on the page: findChild gives null for an unknown name, and
    // the result is used at once.
    static QString Text(const TFGesVisuOD& page, const char* label)
    {
        return page.findChild<QLabel*>(label)->text();
    }

    // Keeps the order in which the chart holds its series, so the expected lists also fix which
    // series stands at which index; the pen and point checks on series 0 and 3 rest on that.
    static QStringList SeriesNames(const TFGesVisuOD& page, const char* chart)
    {
        QStringList names;
        for (QAbstractSeries* s : page.Chart(chart)->chart()->series())
            names << s->name();
        return names;
    }

    // Drags a row handle down by `dy` pixels, as a user's mouse would.
    static void Drag(QWidget* handle, int dy)
    {
        const QPoint from = handle->rect().center();
        const QPoint to = from + QPoint(0, dy);
        QTest::mousePress(handle, Qt::LeftButton, {}, from);
        // A move event has no button of its own, hence NoButton, while the button being held goes
        // in the second argument. A handle that looks at the held buttons to tell a drag from a
        // hover needs the left one there.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), handle->mapToGlobal(QPointF(to)), Qt::NoButton,
            Qt::LeftButton, {});
        QApplication::sendEvent(handle, &move);
        QTest::mouseRelease(handle, Qt::LeftButton, {}, to);
        // Lets the layout requests posted by the drag run, so the heights and positions read next
        // are the new ones.
        QApplication::processEvents();
    }
};

TEST_F(ResultsPage, ShowsEveryChartWithItsSeriesAndCaptionsInBothLanguages)
{
    dm->Langue = Language::English;
    tables::CalcPageTables tables;
    const calc::StudyRecord record = Study(tables);
    const int areas = static_cast<int>(record.AreaList.size());
    ASSERT_GE(areas, 4);
    {
        // The block destroys the English page before the language changes, so the two pages never
        // exist side by side.
        TFGesVisuOD page(nullptr, tables, record);
        EXPECT_EQ(page.P_Titre->text(), " Own dataset - results");
        EXPECT_EQ(Tabs(page),
            QStringList({ "NH4-N", "COD", "TSS", "NO3-N", "Flow volumes", "History", "Ranking Table" }));
        EXPECT_EQ(page.AOP->currentIndex(), 0);
        EXPECT_EQ(page.Charts().size(), 45);

        // Four materials, threshold, load, % SC; every run of the grid has its point.
        EXPECT_EQ(SeriesNames(page, "ACW_TKNCC"),
            QStringList({ "Coarse sand", "Sand with 7cm zeolite", "Sand with 12 cm zeolite",
                "Sand with 18 cm zeolite", "Threshold", "Load", "% SC" }));
        const QList<QAbstractSeries*> tkn = page.Chart("ACW_TKNCC")->chart()->series();
        // One point per studied area: a run missing from the tables would make this count smaller
        // than the area list.
        EXPECT_EQ(qobject_cast<QLineSeries*>(tkn[0])->count(), areas);
        // Index 3 is the fourth material, "Sand with 18 cm zeolite", after the three others in the
        // list above.
        EXPECT_EQ(qobject_cast<QLineSeries*>(tkn[3])->pen().color(), QColor(0x00, 0x80, 0x00));
        EXPECT_EQ(SeriesNames(page, "ACW_CODFLUX"), QStringList({ "All materials", "Load", "% SC" }));
        EXPECT_EQ(SeriesNames(page, "ACW_TKN1CC"),
            QStringList({ "100 %", "50 %", "90 %", "Threshold", "Load", "% SC" }));
        EXPECT_EQ(page.Chart("ACW_TKN1CC")->chart()->title(), "Outflow : Coarse sand");
        EXPECT_EQ(page.Chart("ACW_COD1FLUX")->chart()->title(), "Flux : All materials");
        EXPECT_EQ(SeriesNames(page, "ACW_NO34FLUX").size(), 5);
        EXPECT_EQ(page.Chart("ACW_TKNWY")->chart()->series().size(), 1);
        EXPECT_EQ(page.Chart("ACW_INFAE")->chart()->series().size(), 2); // the box and the design volume
        EXPECT_EQ(page.Chart("ACW_TKN5D")->chart()->title(), "Daily loads [g] - five worst days");
        auto* history = qobject_cast<QBarSeries*>(page.Chart("ACW_History")->chart()->series().first());
        // Both ends of the year have a bar, while daysTo counts only the steps between them. From
        // 27 February to 2 March 2020 it gives 4, and the chart has 5 bars.
        EXPECT_EQ(
            history->barSets().first()->count(), record.SelectedYearStart.daysTo(record.SelectedYearEnd) + 1);

        EXPECT_EQ(Text(page, "L_LTKN2"), "Sand with 7cm zeolite");
        EXPECT_EQ(Text(page, "L_LCOD1"), "All materials");
        EXPECT_EQ(Text(page, "L_LNO3C"), "90%");
        EXPECT_EQ(Text(page, "L_LTSSSC"), "% SC: share of outflow steps with shortcutting");
        EXPECT_TRUE(page.L_SmallestArea->text().contains(
            "Smallest net area from which every larger area studied meets every threshold"));
        EXPECT_TRUE(page.L_SmallestArea->text().contains("Coarse sand: "));

        EXPECT_TRUE(page.AMT_Prev->isEnabled());
        EXPECT_TRUE(page.AMT_Export->isEnabled());
        EXPECT_TRUE(page.AMT_Next->isEnabled());
        EXPECT_TRUE(page.AMT_Next->captionText().contains("(Micropollutants)"));
    }
    dm->Langue = Language::French;
    // Built from the same tables and record as the English page, without a new study: the texts
    // checked below follow the language in force when the page is constructed, not the one the
    // study ran in.
    TFGesVisuOD page(nullptr, tables, record);
    EXPECT_EQ(page.P_Titre->text(), QString::fromUtf8(" Dimensionnement sur jeu de données - résultats"));
    EXPECT_EQ(Tabs(page),
        QStringList({ "N-NH4+", "DCO", "TSS", "N-NO3", "Charge hydraulique",
            QString::fromUtf8("Chronique évènementielle"),
            QString::fromUtf8("Tableau de données pour les 5 évènements les plus chargés") }));
    EXPECT_EQ(page.Chart("ACW_NO35D")->chart()->title(), "Charges en N-NO3 (g) les plus contraignantes");
    EXPECT_EQ(page.Chart("ACW_TKNCC")->chart()->title(), "Concentrations de sortie");
    EXPECT_EQ(SeriesNames(page, "ACW_CODCC").last(), "% Court circuit");
    EXPECT_EQ(Text(page, "L_LTKNTH"), QString::fromUtf8("Niveau de rejet visé"));
    EXPECT_EQ(Text(page, "L_LCOD1"), QString::fromUtf8("Tous matériaux"));
    EXPECT_TRUE(page.AMT_Next->captionText().contains("(Micropolluants)"));
}

// A material whose curves meet the thresholds at a small area and fail again above it: the
// headline answers with the area from which every larger one meets them, and says where and for
// what it failed again, set apart from the others.
TEST_F(ResultsPage, TheHeadlineSaysALargerAreaFailingAgain)
{
    dm->Langue = Language::English;
    tables::CalcPageTables tables;
    const calc::StudyRecord record = Study(tables);
    results::ResultsModel model;
    {
        TFGesVisuOD page(nullptr, tables, record);
        // Copied out so that it outlives the page. Starting from a real model leaves the rest of
        // the page with complete data, and only the smallest areas are altered by hand.
        model = page.Model();
    }
    ASSERT_EQ(model.smallestAreas.size(), 4u);
    results::SmallestArea& zeolite = model.smallestAreas[3];
    // The headline is built from these four values: 449 is the answer, 444 to 449 the interval
    // where the limits are crossed, and 217 the first area that met every threshold. Of the two
    // later failures only the first, 293, is written after "fails again from", with NO3 shown as
    // NO3-N.
    zeolite.grid = 217;
    zeolite.safe = 449;
    zeolite.belowSafe = 444;
    zeolite.failsAbove = { { 293, { "NO3" } }, { 444, { "NO3" } } };
    // With neither area set, the material gets the sentence that no studied area meets every
    // threshold, instead of a figure.
    model.smallestAreas[2].grid = std::nullopt;
    model.smallestAreas[2].safe = std::nullopt;
    // This constructor takes the altered model directly. Going through the tables again would give
    // the study's own areas, not the ones set above.
    TFGesVisuOD page(nullptr, model, record);
    const QString headline = page.L_SmallestArea->text();
    EXPECT_TRUE(headline.contains("Sand with 18 cm zeolite: 449 m2 (the limits are crossed between 444 and "
                                  "449 m2); meets every threshold "
                                  "at 217 m2, fails again from 293 m2 (NO3-N)"))
        << headline.toStdString();
    EXPECT_TRUE(headline.contains("<span style=\"color: #b04a00;\">Sand with 18 cm zeolite:"));
    EXPECT_TRUE(headline.contains("Sand with 12 cm zeolite: no area studied meets every threshold"));
    // The first material's entry was left as the study gave it, so this shows that the colour goes
    // to the material that fails again and not to the whole headline.
    EXPECT_FALSE(headline.contains("<span style=\"color: #b04a00;\">Coarse sand"));
}

// The windows are replaced by two made-up ones so that the expected cells are exact. The first
// load is divided by 1000 and rounded, 1234567 becoming 1234,57, while the second is written
// unscaled, 12.5 becoming 12,50. Both are padded on the left to 12 characters, so the spaces in
// the expected strings count.
TEST_F(ResultsPage, RankingTableWritesLoadsWithTheDecimalCommaAndTheWindowsOfTheYear)
{
    dm->Langue = Language::English;
    tables::CalcPageTables tables;
    calc::StudyRecord record = Study(tables);
    const QDate end = record.SelectedYearEnd;
    record.HighestLoadWindows = {};
    record.HighestLoadWindows[0] = { end, end.addDays(4), 1234567, 12.5 }; // starts on the year's last day
    // One day past the year's end. The last column therefore turns from Yes to No between the two
    // windows: it depends on the first day, since the window above also ends after the year and
    // still reads Yes.
    record.HighestLoadWindows[1] = { end.addDays(1), end.addDays(5), 1000, 3 };
    for (const Language langue : { Language::English, Language::French }) {
        dm->Langue = langue;
        TFGesVisuOD page(nullptr, tables, record);
        const QTableWidget* grid = page.ASG_RankingTable;
        // One heading row and five window rows: the grid keeps its size when the record holds
        // fewer windows.
        ASSERT_EQ(grid->rowCount(), 6);
        ASSERT_EQ(grid->columnCount(), 6);
        EXPECT_EQ(grid->item(1, 1)->text(), dm->Format.DateToStr(end));
        EXPECT_EQ(grid->item(1, 3)->text(), "     1234,57");
        EXPECT_EQ(grid->item(1, 4)->text(), "       12,50");
        EXPECT_EQ(grid->item(1, 5)->text(), langue == Language::English ? "Yes" : "Oui");
        EXPECT_EQ(grid->item(2, 5)->text(), langue == Language::English ? "No" : "Non");
        EXPECT_EQ(grid->item(3, 1)->text(), ""); // fewer than five windows: the rest stays empty
        EXPECT_EQ(grid->item(3, 0)->text(), "\n3");
        EXPECT_EQ(grid->item(0, 1)->text(),
            langue == Language::English ? "\nBeginning" : QString::fromUtf8("\nDébut+\nd'évènement"));
        EXPECT_EQ(grid->item(0, 3)->text(),
            langue == Language::English ? "TKN load\n[kg]" : QString::fromUtf8("Masse N-NH4+\nrejetèe"));
    }
}

// A 1280 x 720 screen at 100 % and at 125 % (1024 x 576 device-independent pixels): the page keeps
// to the window and its four tiles stay whole, the charts scrolling instead.
TEST_F(ResultsPage, FitsA1280By720ScreenAt100And125PercentWithItsTilesInReach)
{
    tables::CalcPageTables tables;
    dm->Langue = Language::English;
    const calc::StudyRecord record = Study(tables);
    // Captions differ in length between the languages, and with them the room that tabs and tiles
    // ask for, so both are measured.
    for (const Language langue : { Language::English, Language::French }) {
        dm->Langue = langue;
        TFGesVisuOD page(nullptr, tables, record);
        for (const QSize size : { QSize(1280, 720), QSize(1024, 576) }) {
            page.resize(size);
            page.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
            QApplication::processEvents();
            // A top-level widget does not shrink below the minimum its layout asks for. If the
            // content needed more than the screen offers, the resize would be held at that minimum
            // and the page would come out taller than requested.
            EXPECT_LE(page.height(), size.height());
            for (const TMetroTile* tile : { page.AMT_Fermer, page.AMT_Prev, page.AMT_Export, page.AMT_Next })
                EXPECT_TRUE(test::WhollyShown(tile, &page))
                    << size.width() << "x" << size.height() << " " << tile->objectName().toStdString();
            page.hide();
        }
    }
}

TEST_F(ResultsPage, RowHandlesKeepBothColumnsAlignedRowByRow)
{
    dm->Langue = Language::English;
    tables::CalcPageTables tables;
    const calc::StudyRecord record = Study(tables);
    TFGesVisuOD page(nullptr, tables, record);
    page.resize(1280, 720);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // Maps a chart's top edge into the parent widget of "AP_TKNCC". Charts of the left and right
    // columns sit in different containers, so their own y values could not be compared; mapTo
    // needs that parent to be an ancestor of the chart.
    const auto top = [&](const char* chart) {
        QWidget* view = page.Chart(chart);
        return view->mapTo(page.findChild<QWidget*>("AP_TKNCC")->parentWidget(), QPoint(0, 0)).y();
    };
    EXPECT_EQ(page.Chart("ACW_TKNCC")->height(), 400);

    // A handle resizes the row above it: the one named after TKN1 moves the lower edge of the
    // first row, 400 + 100 = 500, and the flux chart beside it must follow.
    Drag(page.findChild<QWidget*>("S_TKN1CC"), 100);
    EXPECT_EQ(page.Chart("ACW_TKNCC")->height(), 500);
    EXPECT_EQ(page.Chart("ACW_TKNFLUX")->height(), 500);
    EXPECT_EQ(top("ACW_TKN1CC"), top("ACW_TKN1FLUX"));

    Drag(page.findChild<QWidget*>("S_TKN3FLUX"), -200); // the row of material 2, from the flux side
    EXPECT_EQ(page.Chart("ACW_TKN2FLUX")->height(), 200);
    EXPECT_EQ(page.Chart("ACW_TKN2CC")->height(), 200);
    EXPECT_EQ(top("ACW_TKN4CC"), top("ACW_TKN4FLUX"));
    // The tops add up from the rows above: 500 for the first row, 400 for the untouched second,
    // 200 for the third, plus the three handles between them. That leaves no room for spacing in
    // the layout.
    EXPECT_EQ(top("ACW_TKN3CC"), 500 + 400 + 200 + 3 * page.findChild<QWidget*>("S_TKN1CC")->height());
}

TEST_F(ResultsPage, PreviousClosesTheResultsPageAndThenTheCalculationPage)
{
    dm->Langue = Language::English;
    // Only the import is done here; the study itself is run by the calculation page when its Next
    // tile is clicked.
    Import();
    TFGesCalcul calculation(StudyMode::OwnDataset);
    calculation.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&calculation));
    calculation.EI_NbDiv->setValue(3);
    calculation.EI_Precision->setValue(0);
    // Records the pages in the order they were met, and also steers the poll below: its last entry
    // tells whether a page has been dealt with, its length which tile to press.
    QStringList shown;
    int charts = 0;
    // "Data already exists ... new import?": the second button (Esc) keeps the imported series.
    OnNextModal("TFMetroMessage", [](QWidget* question) { QTest::keyClick(question, Qt::Key_Escape); });
    // The results page once the study has run; its "Next" opens the micropollutant page, whose
    // "Previous" comes back to the results, whose "Previous" ends the chain.
    // A click that opens a modal page must not run inside the timer's own slot: the timer does
    // not fire again until its slot returns.
    const auto click = [](QWidget* page, const char* tile) {
        // The tile is the timer's context object, so the queued click is dropped if the page goes
        // away before it is delivered.
        QTimer::singleShot(0, page->findChild<TMetroTile*>(tile),
            [page, tile] { QTest::mouseClick(page->findChild<TMetroTile*>(tile), Qt::LeftButton); });
    };
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* page = QApplication::activeModalWidget();
        // The same page stays the active modal one over many ticks, so a name equal to the last
        // one recorded means its click is already on the way. The results page is accepted a
        // second time because the micropollutant page was recorded in between.
        if (!page || !page->isVisible() || (!shown.isEmpty() && shown.last() == page->objectName()))
            return;
        if (page->objectName() != "TFGesVisuOD" && page->objectName() != "TFGetParMip")
            return; // the calculation page itself while it runs
        shown << page->objectName();
        // First page: count its charts and go on with Next. Second, the micropollutant page:
        // Previous. Third, the results page again: stop polling, then Previous, which closes the
        // chain.
        if (shown.size() == 1 && page->objectName() == "TFGesVisuOD") {
            charts = static_cast<int>(page->findChildren<charts::ResultChartView*>().size());
            click(page, "AMT_Next");
        } else {
            if (shown.size() >= 3)
                poll.stop();
            click(page, "AMT_Prev");
        }
    });
    poll.start();
    // Returns only when the whole chain of modal pages has closed; until then the poll runs inside
    // their event loops. That is why it is started before this click.
    QTest::mouseClick(calculation.AMT_Next, Qt::LeftButton);
    poll.stop();
    EXPECT_EQ(shown, QStringList({ "TFGesVisuOD", "TFGetParMip", "TFGesVisuOD" }));
    EXPECT_EQ(charts, 45);
    EXPECT_EQ(calculation.result(), QDialog::Accepted); // the calculation page closed as well
    EXPECT_FALSE(calculation.isVisible());
}

} // namespace

TEST_F(ResultsPage, ExcelWritesTheResultsWorkbookAndSaysWhyWhenItCannot)
{
    dm->Langue = Language::French;
    tables::CalcPageTables tables;
    const calc::StudyRecord record = Study(tables);
    TFGesVisuOD page(nullptr, tables, record);
    ASSERT_TRUE(page.AMT_Excel->isEnabled());
    EXPECT_EQ(page.AMT_Excel->parentWidget(), page.AMT_Export->parentWidget());
    QString proposed;
    const QString file = root.file("résultats.xlsx");
    // Stands in for the file dialog: it keeps the name the page proposes and answers with a fixed
    // path. The same path is given for the second export, which therefore aims at a workbook that
    // already exists.
    page.ChooseWorkbookFile = [&](QWidget*, const QString& offered) {
        proposed = offered;
        return file;
    };
    page.XlsxWriter = QStringLiteral(NIMBEL_XLSX_WRITER);
    // Once written, the page says where.
    QString said;
    // Queued before the click, because the box opens during the export and the click would wait on
    // it.
    OnNextModal("TFMetroMessage", [&](QWidget* box) {
        said = box->findChild<QLabel*>("L_Titre")->text() + ": "
            + box->findChild<QPlainTextEdit*>("M_Detail")->toPlainText();
        box->close();
    });
    page.AMT_Excel->click();
    EXPECT_EQ(proposed,
        dm->ExportPath + QString::fromUtf8("Jeu de données - ") + QDate::currentDate().toString(Qt::ISODate)
            + ".xlsx");
    EXPECT_EQ(said, QString::fromUtf8("Excel: Le classeur des résultats a été enregistré dans ") + file);
    // The report's PDF is proposed alike: in Export/, named for what it is and when.
    EXPECT_EQ(page.ReportSystem->Setup().ProposedFile("GesVisuOD0"),
        dm->ExportPath + QString::fromUtf8("Jeu de données - ") + QDate::currentDate().toString(Qt::ISODate)
            + ".pdf");
    const QJsonObject book = test::ReadWorkbook(file);
    QStringList names;
    for (const QJsonValue& sheet : book["sheets"].toArray())
        names << sheet.toObject()["name"].toString();
    // The order of the sheets is checked as well as their names. These eight are counted again
    // after the failed export.
    EXPECT_EQ(names,
        QStringList({ "Etude", "Surface minimale", "N-NH4+", "DCO", "TSS", "N-NO3",
            QString::fromUtf8("Série journalière"), "Classement" }));
    const QJsonObject nitrogen = test::Sheet(book, "N-NH4+");
    EXPECT_EQ(test::Cell(nitrogen, "D1")["value"].toString(), "Concentration de sortie (mg/L)");
    EXPECT_EQ(test::Cell(nitrogen, "N1")["value"].toString(),
        QString::fromUtf8("Concentration des évènements 90 % (mg/L)"));

    // Without its writer: the error box names the file, and the earlier workbook stays.
    page.XlsxWriter.clear();
    QString shown;
    OnNextModal("ErrorOrQuitDialog", [&](QWidget* box) {
        shown = box->findChild<QLabel*>("L_Text")->text();
        box->close();
    });
    page.AMT_Excel->click();
    EXPECT_TRUE(shown.contains(file)) << shown.toStdString();
    EXPECT_TRUE(shown.contains("nimbel-xlsx-writer")) << shown.toStdString();
    // Reading the file back shows more than its presence would: the workbook of the first export
    // can still be opened and has all its sheets.
    EXPECT_EQ(test::ReadWorkbook(file)["sheets"].toArray().size(), 8);

    // A page that shows a model alone has no tables to write from.
    TFGesVisuOD alone(nullptr, page.Model());
    EXPECT_FALSE(alone.AMT_Excel->isEnabled());
}

// The workbook is written off the GUI thread, the bar busy and the tiles disabled meanwhile; a stop
// ends the writer and leaves no file, not even its part.
TEST_F(ResultsPage, ExcelCanBeStoppedWhileTheWorkbookIsWritten)
{
    dm->Langue = Language::English;
    tables::CalcPageTables tables;
    const calc::StudyRecord record = Study(tables);
    TFGesVisuOD page(nullptr, tables, record);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // A folder of its own, because the root also holds the script and its marker file. The listing
    // at the end then shows only what the export left behind.
    QDir(root.path()).mkpath("out");
    const QString file = root.file("out/results.xlsx");
    page.ChooseWorkbookFile = [&](QWidget*, const QString&) { return file; };
    // A writer that takes the sheets, says it has started and never ends on its own.
    const QString started = root.file("writer-started");
    page.XlsxWriter = root.file("endless-writer");
    {
        // The inner block closes the file before it is run, so the script is fully written to disk
        // and no longer held open for writing.
        QFile script(page.XlsxWriter);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Reading its input to the end lets the page finish sending the sheets, and only then does
        // the marker appear. With exec, sleep takes the place of the shell, so ending the process
        // leaves no child asleep behind it.
        script.write(("#!/bin/sh\ncat > /dev/null\ntouch '" + started + "'\nexec sleep 600\n").toUtf8());
    }
    QFile::setPermissions(page.XlsxWriter, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    bool busy = false, locked = false, pressed = false;
    QString info, question;
    auto* queued = dynamic_cast<QueuedProgress*>(&page.Work().progress());
    ASSERT_NE(queued, nullptr);
    QObject::connect(queued, &QueuedProgress::infoChanged, &page, [&] {
        // The wait below runs the event loop, so the signal can arrive again while this handler is
        // still busy. Setting the flag before waiting makes the later calls return at once.
        if (pressed)
            return;
        pressed = true;
        // Once the writer runs: then only a stop can end the work.
        const QDeadlineTimer due(30000);
        // Waits in steps of 10 ms for up to 30 seconds. qWait keeps events flowing, so the page
        // can go on updating its bar and tiles before they are read.
        while (!QFile::exists(started) && !due.hasExpired())
            QTest::qWait(10);
        EXPECT_TRUE(QFile::exists(started));
        info = page.L_Info->text();
        // A maximum of 0, equal to the minimum, is how QProgressBar shows a busy bar without a
        // percentage.
        busy = page.ProgressBar->maximum() == 0;
        locked = !page.AMT_Excel->isEnabled() && !page.AMT_Prev->isEnabled() && !page.AMT_Next->isEnabled();
        // The confirmation opens during the click on Cancel, so its answer is queued first. The
        // stop goes through only after its OK button is pressed.
        OnNextModal("TFMetroMessage", [&](QWidget* w) {
            question = w->findChild<QLabel*>("L_Titre")->text();
            QTest::mouseClick(w->findChild<QPushButton*>("AMB_Ok"), Qt::LeftButton);
        });
        QTest::mouseClick(page.AMT_Cancel, Qt::LeftButton);
    });
    page.AMT_Excel->click();
    // Shows that the handler ran at all; otherwise the values compared below would be just their
    // initial ones.
    EXPECT_TRUE(pressed);
    EXPECT_EQ(info, "WRITING THE RESULTS WORKBOOK");
    EXPECT_TRUE(busy);
    EXPECT_TRUE(locked);
    EXPECT_EQ(question, "WORKBOOK BEING WRITTEN");
    EXPECT_EQ(page.L_Info->text(),
        "Workbook " + QDir::toNativeSeparators(file)
            + " not written: stopped. Press \"Excel\" to write it again.");
    EXPECT_EQ(QDir(root.file("out")).entryList(QDir::Files), QStringList()); // neither the file nor a part
    // The range is back from busy to 0 to 100 with the value at 0, so the bar is ready for another
    // export.
    EXPECT_EQ(page.ProgressBar->maximum(), 100);
    EXPECT_EQ(page.ProgressBar->value(), 0);
    EXPECT_TRUE(page.AMT_Excel->isEnabled());
    EXPECT_FALSE(page.AMT_Cancel->isVisible());
}
