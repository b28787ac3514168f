// The printed results report of the sample workbook's study: the print event (charts, picture
// files for a printer, links, parameters, files deleted), the 37 pages of the PDF read back with
// the poppler tools, and "Export" on the results page through the set-up window and the preview.
#include "core/app/program_format.h"
#include "core/calc/calculation_driver.h"
#include "core/exceptions.h"
#include "core/intake/workbook_import.h"
#include "core/progress.h"
#include "core/prompt.h"
#include "core/results/report_parameters.h"
#include "core/tables/calc_page_tables.h"
#include "gui/metro_tile.h"
#include "gui/report/chart_source.h"
#include "gui/report/report_print_event.h"
#include "gui/report/report_renderer.h"
#include "gui/report/report_setup_form.h"
#include "gui/report/report_system.h"
#include "gui/report/results_report.h"
#include "gui/tfgesvisuod.h"
#include "gui_fixture.h"
#include "pdf_probe.h"
#include "support/keep_series.h"

#include <QAction>
#include <QFileDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QRadioButton>
#include <QTest>

#include <cmath>
#include <csignal>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace nimbel;
using namespace nimbel::gui;
using namespace nimbel::gui::report;

namespace {

using test::PdfPages;
using test::PdfPictures;
using test::PdfText;

// Every file the code leaves in the temporary folder.
QStringList TemporaryFiles(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files);
}

class Report : public test::GuiTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFile::exists(test::kSampleWorkbook));
        dm->Langue = Language::English;
        dm->OpenDataFolder();
        intake::WorkbookImportSettings settings;
        settings.fileName = test::kSampleWorkbook;
        settings.langue = dm->Langue;
        NoProgress quiet;
        intake::ImportWorkbook(dm->Tbl_Import, settings, quiet);
        tables.Create(dm->DB_Dossier.dataPath(), dm->Dev, dm->Langue);
        test::KeepSeries keep;
        calc::CalculationDriver driver(
            dm->Environment(), dm->Dossier, tables, StudyMode::OwnDataset, keep, quiet);
        calc::ProjectParameters p;
        p.NbDiv = 3;
        p.CustomPer = 90;
        record = driver.Next(p);
        ASSERT_EQ(record.end, calc::CalculationEnd::ResultPage);
        model = results::BuildResultsModel(results::ResultTables::Of(tables), record);
        tableFiles = TemporaryFiles(Temporary());
    }

    QString Temporary() const { return root.file(QStringLiteral("tmp")); }

    // The files of the temporary folder that were not there after the study (its work tables
    // live there too).
    QStringList LeftBehind() const
    {
        QStringList files = TemporaryFiles(Temporary());
        for (const QString& table : tableFiles)
            files.removeAll(table);
        return files;
    }

    std::vector<results::ReportParameter> Parameters(Language langue) const
    {
        return results::MakeReportParameters(record, model, langue, app::ProgramFormat::Program());
    }

    tables::CalcPageTables tables;
    calc::StudyRecord record;
    results::ResultsModel model;
    QStringList tableFiles;
};

// The slot a picture of the table goes to in the report `reportName`.
const ChartSlot* SlotOf(ReportProject& project, const QString& reportName, const PictureLink& link)
{
    ReportPage* page = project.FindPage(reportName + "." + link.page);
    return page ? page->FindSlot(link.slot) : nullptr;
}

TEST_F(Report, PrintEventLinksEveryChartAndSavesPicturesOnlyForADestinationThatPrintsThem)
{
    const std::unique_ptr<ReportProject> project = MakeResultsReportProject();
    ModelChartSource charts(model, Language::English);

    // A printer or the preview: each chart with its JPEG file at 300 dpi.
    QStringList linked;
    QString ran;
    const auto printer = [&](const report::Report& r, const ReportParameters& v) {
        ran = r.Name();
        EXPECT_EQ(
            v.Value("Begin0"), app::ProgramFormat::Program().DateToStr(record.HighestLoadWindows[0].Begin));
        EXPECT_EQ(v.Value("Customper"), "90%");
        for (const PictureLink& link : ResultsReportPictures()) {
            const ChartSlot* slot = SlotOf(*project, r.Name(), link);
            ASSERT_NE(slot, nullptr) << link.page << "." << link.slot;
            EXPECT_TRUE(slot->visible) << link.chart;
            EXPECT_NE(slot->chart, nullptr) << link.chart;
            QImageReader jpeg(slot->fileLink);
            EXPECT_EQ(jpeg.format(), "jpeg") << link.chart;
            // The place's millimetres at 300 dots per inch.
            EXPECT_EQ(jpeg.size(),
                QSize(std::lround(slot->rect.width() / 25.4 * 300),
                    std::lround(slot->rect.height() / 25.4 * 300)))
                << link.chart;
            linked << slot->fileLink;
        }
    };
    RunResultsReport(*project, charts, Parameters(Language::English), Language::English, { printer, true });
    EXPECT_EQ(ran, "GesVisuOD1");
    EXPECT_EQ(linked.size(), 45);
    EXPECT_EQ(QSet<QString>(linked.begin(), linked.end()).size(), 45);
    for (const QString& file : linked)
        EXPECT_FALSE(QFile::exists(file)) << file.toStdString();
    EXPECT_TRUE(LeftBehind().isEmpty()) << LeftBehind().join(" ").toStdString();
    // Closed, the project lets go of the charts and their files.
    EXPECT_FALSE(project->IsOpen());
    for (const PictureLink& link : ResultsReportPictures()) {
        const ChartSlot* slot = SlotOf(*project, "GesVisuOD1", link);
        EXPECT_TRUE(slot->chart == nullptr && slot->fileLink.isEmpty()) << link.chart;
    }

    // A PDF file: the same charts, drawn as vectors, and not a file in the temporary folder.
    int charted = 0;
    RunResultsReport(*project, charts, Parameters(Language::English), Language::English,
        { [&](const report::Report& r, const ReportParameters&) {
            for (const PictureLink& link : ResultsReportPictures()) {
                const ChartSlot* slot = SlotOf(*project, r.Name(), link);
                charted += slot->visible && slot->chart && slot->fileLink.isEmpty();
            }
            EXPECT_TRUE(LeftBehind().isEmpty()) << LeftBehind().join(" ").toStdString();
        } });
    EXPECT_EQ(charted, 45);
}

TEST_F(Report, PdfHasThirtySevenPagesWithTheirTitlesParametersAndRankingInBothLanguages)
{
    struct Expected {
        Language langue;
        QStringList firstPages; // pages 1 and 2
        QString nh4Title;
        QString no3Title;
        QString rankingTitle;
        QString historyTitle;
        QString yes;
        QString loadAxis; // chart texts, on page 3
        QString historyAxis; // on page 37
    };
    const Expected cases[] = {
        { Language::English,
            { "Nimbel Talmère", "Own Dataset - calculation export", "User input parameters", "NH4-N Results",
                "Flow volumes", "Ranking table", "Smallest net area from which every larger area studied",
                "Coarse sand: ", "Available land", "500,00 m2", "Volume to be treated", "1 140,00 m3",
                "Separate sewer outlet", "Montagnard (Embrun)", "NH4-N threshold", "10,00 mg/L", "2 / 37" },
            "Charts - Results - NH4-N", "Charts - Results - NO3-N", "Ranking table", "Charts - History",
            "Yes", "Load (m)", "Days from" },
        { Language::French,
            { "Nimbel Talmère", "Dimensionnement sur jeu de données - export des calculs",
                "Paramètres saisis", "Résultats N-NH4+", "Charge hydraulique",
                "Coarse sand : ", // the study's materials were named in English
                "Surface disponible", "500,00 m2", "Un rejet de réseau",
                "pluvial strict", // its value takes two lines
                "2 / 37" },
            "Graphiques - Résultats - N-NH4+", "Graphiques - Résultats - N-NO3",
            "Tableau de données pour les 5 évènements les plus chargés",
            "Graphiques - Chronique évènementielle", "Oui", "Charge (m)", "Jours du" },
    };
    const app::ProgramFormat format = app::ProgramFormat::Program();
    for (const Expected& c : cases) {
        SCOPED_TRACE(LanguageCode(c.langue).toStdString());
        const QString pdf = root.file(QStringLiteral("report%1.pdf").arg(StoredLanguage(c.langue)));
        const std::unique_ptr<ReportProject> project = MakeResultsReportProject();
        ModelChartSource charts(model, c.langue);
        RunResultsReport(*project, charts, Parameters(c.langue), c.langue,
            { [&](const report::Report& r, const ReportParameters& v) {
                EXPECT_EQ(r.Name(), c.langue == Language::English ? "GesVisuOD1" : "GesVisuOD0");
                ASSERT_TRUE(WriteReportPdf(r, v, pdf, c.langue));
            } });
        ASSERT_EQ(PdfPages(pdf), 37);
        const QString first = PdfText(pdf, 1, 2);
        for (const QString& text : c.firstPages)
            EXPECT_TRUE(first.contains(text)) << text.toStdString() << "\n" << first.toStdString();
        // An own-dataset study reads no catchment, land use, population or overflow threshold.
        for (const char* unread : { "Population equivalent", "Catchment area", "Land use", "Overflow occurs",
                 "Surface totale", "Ocupation des sols", "Seuil de surverse" })
            EXPECT_FALSE(first.contains(QString::fromUtf8(unread))) << unread;
        EXPECT_TRUE(PdfText(pdf, 3, 3).contains(c.nh4Title));
        EXPECT_TRUE(PdfText(pdf, 3, 3).contains("Coarse sand"));
        // The charts are drawn as vectors: their texts read back, and the file holds no picture.
        EXPECT_TRUE(PdfText(pdf, 3, 3).contains(c.loadAxis));
        EXPECT_TRUE(PdfText(pdf, 37, 37).contains(c.historyAxis));
        EXPECT_EQ(PdfPictures(pdf), QStringList());
        EXPECT_TRUE(PdfText(pdf, 4, 4).contains("90%")); // a material's page: the custom percentile
        EXPECT_TRUE(PdfText(pdf, 24, 24).contains(c.no3Title));
        EXPECT_TRUE(PdfText(pdf, 35, 35).contains("35 / 37"));

        // The ranking page: window 1 with its load in g and the report's rule for the year.
        const QString ranking = PdfText(pdf, 36, 36);
        const intake::HighestLoadWindow& w = record.HighestLoadWindows[0];
        EXPECT_TRUE(ranking.contains(c.rankingTitle));
        EXPECT_TRUE(ranking.contains(format.DateToStr(w.Begin))) << ranking.toStdString();
        EXPECT_TRUE(ranking.contains(format.FormatThousands(w.Load, 3))) << ranking.toStdString();
        EXPECT_TRUE(ranking.contains(format.FormatThousands(w.MeanFlow, 3))) << ranking.toStdString();
        const bool within = results::WindowWithinYear(w, record.SelectedYearStart, record.SelectedYearEnd);
        EXPECT_TRUE(ranking.contains(within ? c.yes : results::ReportNoWord(c.langue)));
        const QString last = PdfText(pdf, 37, 37);
        EXPECT_TRUE(last.contains(c.historyTitle));
        EXPECT_TRUE(last.contains("37 / 37"));
    }
    // Vectors: the 37 pages take well under 1.5 MB (10 MB with the charts as 300-dpi pictures).
    EXPECT_LT(QFileInfo(root.file("report1.pdf")).size(), 1'500'000);
}

// A chart that draws a frame, its picture a small white one or one too wide for a JPEG file.
class FrameChart : public ReportChart {
public:
    explicit FrameChart(bool unsaveable)
        : unsaveable_(unsaveable)
    {
    }
    void Draw(QPainter& painter, const QRectF& target) const override { painter.drawRect(target); }
    QImage Picture(const QSizeF&) const override
    {
        QImage image(unsaveable_ ? 70000 : 40, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    }

private:
    bool unsaveable_;
};

// Frames for every chart but one, and one whose picture cannot be saved.
class ScriptedCharts : public ChartSource {
public:
    QString missing; // no chart of this name
    QString unsaveable;
    int made = 0;

    std::unique_ptr<ReportChart> Chart(const QString& name, const QSizeF&) override
    {
        ++made;
        if (name == missing)
            return nullptr;
        return std::make_unique<FrameChart>(name == unsaveable);
    }
};

TEST_F(Report, AMissingChartHidesItsSlotAndAPictureThatCannotBeSavedStopsTheReport)
{
    const std::unique_ptr<ReportProject> project = MakeResultsReportProject();
    ScriptedCharts charts;
    charts.missing = "ACW_TKN3CC"; // Page6.GRAPH
    std::vector<std::pair<QString, bool>> shown;
    const auto listSlots = [&](const report::Report& r, const ReportParameters&) {
        for (int i = 0; i < r.PageCount(); ++i) {
            for (const ChartSlot& slot : r.Page(i).ChartSlots())
                shown.emplace_back(r.Page(i).Name() + "." + slot.name, slot.visible);
        }
    };
    RunResultsReport(*project, charts, Parameters(Language::English), Language::English, { listSlots, true });
    ASSERT_EQ(shown.size(), 45u);
    for (const auto& [slot, visible] : shown)
        EXPECT_EQ(visible, slot != "Page6.GRAPH") << slot.toStdString();
    EXPECT_TRUE(LeftBehind().isEmpty()) << LeftBehind().join(" ").toStdString();

    // The last picture fails: the report does not run, and the 44 before it go with it.
    ScriptedCharts failing;
    failing.unsaveable = "ACW_History";
    bool ran = false;
    try {
        RunResultsReport(*project, failing, Parameters(Language::French), Language::French,
            { [&](const report::Report&, const ReportParameters&) { ran = true; }, true });
        ADD_FAILURE() << "the report ran without its last picture";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.message().contains("n'a pas pu être enregistrée")) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(Temporary()))) << e.message().toStdString();
    }
    EXPECT_FALSE(ran);
    EXPECT_TRUE(LeftBehind().isEmpty()) << LeftBehind().join(" ").toStdString();
}

// The report written by a child process, which the parent waits for through a pipe (with a
// deadline, should the child never get there); the child's message comes back through it.
struct ChildReport {
    bool reached = false; // the child wrote to the pipe
    QByteArray said;
};
ChildReport RunInChild(const std::function<QByteArray(int fd)>& work, bool killOnSignal)
{
    int channel[2];
    EXPECT_EQ(pipe(channel), 0);
    const pid_t child = fork();
    EXPECT_GE(child, 0);
    if (child == 0) {
        close(channel[0]);
        const QByteArray said = work(channel[1]);
        const bool sent
            = write(channel[1], said.constData(), static_cast<std::size_t>(said.size())) == said.size();
        _exit(sent ? 0 : 2);
    }
    close(channel[1]);
    ChildReport report;
    pollfd wait { channel[0], POLLIN, 0 };
    if (poll(&wait, 1, 120000) == 1) {
        char buffer[1024];
        const ssize_t n = read(channel[0], buffer, sizeof buffer);
        report.reached = n > 0;
        if (report.reached)
            report.said = QByteArray(buffer, static_cast<qsizetype>(n));
    }
    if (killOnSignal || !report.reached)
        kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(channel[0]);
    return report;
}

// A report killed while its pages are written, or on a full disk: the earlier report stays whole
// under its name, and the full disk is said with the file and the cause.
TEST_F(Report, AKilledReportOrAFullDiskLeavesTheEarlierReport)
{
    const QString pdf = root.file("report.pdf");
    {
        QFile earlier(pdf);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("the earlier report");
    }
    const auto write = [&](RenderOptions options) {
        const std::unique_ptr<ReportProject> project = MakeResultsReportProject();
        ScriptedCharts charts;
        RunResultsReport(*project, charts, Parameters(Language::English), Language::English,
            { [&](const report::Report& r, const ReportParameters& v) {
                WriteReportPdf(r, v, pdf, Language::English, options);
            } });
    };
    const ChildReport killed = RunInChild(
        [&](int fd) {
            RenderOptions options;
            options.pageStarted = [fd](int page, int) {
                if (page == 10) {
                    const char byte = 1;
                    if (::write(fd, &byte, 1) != 1)
                        _exit(2);
                    pause();
                }
                return true;
            };
            write(options);
            return QByteArray("not stopped");
        },
        true);
    ASSERT_TRUE(killed.reached);
    EXPECT_EQ(killed.said, QByteArray(1, '\1'));
    QFile after(pdf);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), "the earlier report");
    after.close();

    const ChildReport full = RunInChild(
        [&](int) {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit { 8 * 1024, 8 * 1024 }; // bytes: the 37 pages need more
            setrlimit(RLIMIT_FSIZE, &limit);
            try {
                write({});
            } catch (const EInOutError& e) {
                return e.message().toUtf8();
            }
            return QByteArray("written");
        },
        false);
    ASSERT_TRUE(full.reached);
    EXPECT_EQ(QString::fromUtf8(full.said),
        "The file " + pdf
            + " could not be written (File too large): an earlier file of that name is left as it was");
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), "the earlier report");
}

TEST_F(Report, NoTemporaryNameStopsAPrintedReportBeforeAnyChartButNotAPdfFile)
{
    const QString gone = root.file("no-such-folder");
    test::TempFolderOverride missing(gone);
    const std::unique_ptr<ReportProject> project = MakeResultsReportProject();
    ScriptedCharts charts;
    try {
        RunResultsReport(*project, charts, Parameters(Language::English), Language::English,
            { [](const report::Report&, const ReportParameters&) {}, true });
        ADD_FAILURE() << "a printed report without temporary names";
    } catch (const EInOutError& e) {
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(gone))) << e.message().toStdString();
    }
    EXPECT_EQ(charts.made, 0);

    // A PDF file draws its charts as vectors and needs no picture file.
    const QString pdf = root.file("without-temporary-folder.pdf");
    RunResultsReport(*project, charts, Parameters(Language::English), Language::English,
        { [&](const report::Report& r, const ReportParameters& v) {
            EXPECT_TRUE(WriteReportPdf(r, v, pdf, Language::English));
        } });
    EXPECT_EQ(PdfPages(pdf), 37);
}

TEST_F(Report, ExportPreviewsThirtySevenLandscapePagesAtZoomNinetyNineAndPutsThePrinterBack)
{
    QPrinter& printer = ReportPrinter();
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setDuplex(QPrinter::DuplexLongSide);
    const QPrinter::DuplexMode duplexBefore = printer.duplex();
    TFGesVisuOD page(nullptr, tables, record);
    ASSERT_TRUE(page.AMT_Export->isEnabled());

    bool setUp = false;
    OnNextModal("TReportSetupForm", [&](QWidget* modal) {
        auto* setup = qobject_cast<TReportSetupForm*>(modal);
        ASSERT_NE(setup, nullptr);
        setUp = true;
        EXPECT_EQ(setup->windowTitle(), "Report set-up");
        EXPECT_TRUE(setup->RB_Preview->isChecked()); // the preview by default
        setup->accept();
    });
    int pages = -1;
    double zoom = 0;
    QPageLayout::Orientation during = QPageLayout::Portrait;
    bool maximized = false;
    qsizetype pictures = 0;
    QString proposed;
    const QString saved = root.file("from-preview.pdf");
    QObject::connect(
        page.ReportSystem, &ReportSystem::PreviewOpened, &page, [&](QPrintPreviewDialog* preview) {
            EXPECT_EQ(preview->windowTitle(), "Report preview");
            QTimer::singleShot(0, preview, [&, preview] {
                auto* widget = preview->findChild<QPrintPreviewWidget*>();
                pages = widget->pageCount();
                zoom = widget->zoomFactor();
                during = printer.pageLayout().orientation();
                maximized = preview->windowState().testFlag(Qt::WindowMaximized);
                pictures = LeftBehind().size(); // the preview prints the charts' picture files
                // "Save as PDF..." in the preview: the file dialog gets the name.
                OnNextModal("QFileDialog", [&](QWidget* modal) {
                    auto* files = qobject_cast<QFileDialog*>(modal);
                    ASSERT_NE(files, nullptr);
                    proposed = files->selectedFiles().value(0);
                    files->findChild<QLineEdit*>("fileNameEdit")->setText(saved);
                    static_cast<QDialog*>(files)->accept();
                });
                preview->findChild<QAction*>("Act_SaveAsPdf")->trigger();
                preview->reject();
            });
        });
    QTest::mouseClick(page.AMT_Export, Qt::LeftButton);

    EXPECT_TRUE(setUp);
    EXPECT_EQ(pages, 37);
    EXPECT_DOUBLE_EQ(zoom, 0.99);
    EXPECT_EQ(during, QPageLayout::Landscape);
    EXPECT_TRUE(maximized);
    EXPECT_EQ(QFileInfo(proposed), QFileInfo(dm->ExportPath + "GesVisuOD1.pdf"));
    EXPECT_EQ(pictures, 45);
    EXPECT_EQ(PdfPages(saved), 37);
    EXPECT_EQ(PdfPictures(saved), QStringList()); // saved as PDF from there, the charts are vectors
    // Afterwards: the printer as it was, the arrow, and no picture left.
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_EQ(printer.duplex(), duplexBefore);
    EXPECT_EQ(page.ReportSystem->Orientation(), QPageLayout::Portrait);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(LeftBehind().isEmpty()) << LeftBehind().join(" ").toStdString();
}

TEST_F(Report, ExportToAFileChosenInTheFrenchSetUpWritesTheFrenchReport)
{
    dm->Langue = Language::French;
    TFGesVisuOD page(nullptr, tables, record);
    const QString pdf = root.file("rapport");
    OnNextModal("TReportSetupForm", [&](QWidget* modal) {
        auto* setup = qobject_cast<TReportSetupForm*>(modal);
        ASSERT_NE(setup, nullptr);
        EXPECT_EQ(setup->windowTitle(), QString::fromUtf8("Configuration de l'état"));
        setup->RB_File->setChecked(true);
        setup->ES_FileName->setText(pdf); // ".pdf" is added
        setup->accept();
    });
    page.AMT_ExportClick();
    ASSERT_EQ(PdfPages(pdf + ".pdf"), 37);
    EXPECT_TRUE(PdfText(pdf + ".pdf", 36, 36).contains(QString::fromUtf8("Début d'évènement")));
    EXPECT_EQ(page.ReportSystem->Setup().destination, ReportDestination::File);
}

} // namespace
