// The calculation from the pages: the import page, and an applicability test from the parameter
// page to the verdict page on a shipped reference series.
#include "core/app/run_log.h"
#include "core/app/settings_file.h"
#include "core/exceptions.h"
#include "core/intake/reference_series.h"
#include "core/progress.h"
#include "gui/entry_fields.h"
#include "gui/metro_tile.h"
#include "gui/page_work.h"
#include "gui/tfgescalcul.h"
#include "gui/tfgesimport.h"
#include "gui/tfgesvisuat.h"
#include "gui_fixture.h"
#include "work_gate.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QThread>
#include <QTimer>

using namespace nimbel;
using namespace nimbel::gui;

namespace {

const QString kReference = QStringLiteral(NIMBEL_BINARY_DIR "/src/gui/Source/125.csv");

class CalculationPages : public test::GuiTest { };

// The test's own entries are kept apart: back on "Own dataset", the user finds the own-dataset
// parameters as they were, which had seeded the test's at first.
TEST_F(CalculationPages, ApplicabilityTestFromTheParameterPageToTheVerdict)
{
    ASSERT_TRUE(QFile::exists(kReference));
    QDir(root.path()).mkpath("program/Source");
    ASSERT_TRUE(QFile::link(kReference, root.file("program/Source/125.csv")));
    {
        app::SettingsFile settings(dm->SettingsFileName(), dm->Format);
        settings.WriteString(dm->UserSection(), "V_Design", "900");
        settings.WriteString(dm->UserSection(), "A_land", "650");
        settings.WriteString(dm->UserSection(), "PE", "3000");
    }
    dm->Langue = Language::English;
    dm->OpenDataFolder();
    TFGesCalcul page(StudyMode::ApplicabilityTest);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    EXPECT_EQ(page.EF_V_design->Value(), 900); // seeded by the own-dataset set
    page.RB_Separate->click(); // a storm-water outlet: the shipped series as it is
    page.EF_V_design->setValue(1140);
    page.EF_A_land->setValue(500);
    page.EI_PE->setValue(2000);
    QString first;
    QString area;
    bool secondShown = false;
    OnNextModal("TFGesVisuAT", [&](QWidget* verdict) {
        EXPECT_EQ(verdict->objectName(), "TFGesVisuAT");
        first = verdict->findChild<TMetroTile*>("AMT_1")->captionText();
        secondShown = verdict->findChild<TMetroTile*>("AMT_2")->isVisible();
        area = verdict->findChild<QLabel*>("L_AreaFound")->text();
        QTest::mouseClick(verdict->findChild<TMetroTile*>("AMT_Prev"), Qt::LeftButton);
    });
    QTest::mouseClick(page.AMT_Next, Qt::LeftButton);
    // Source/125.csv with these entries: the first material meets the thresholds at A_min.
    EXPECT_EQ(first, "Stormwater wetland suggested");
    EXPECT_TRUE(secondShown);
    EXPECT_TRUE(area.startsWith("Area found: 123,94 m2 with Coarse sand. The design volume sets it"))
        << area.toStdString();
    EXPECT_EQ(page.result(), QDialog::Accepted); // the verdict closes the parameter page
    EXPECT_TRUE(dm->Tbl_Import.IsEmpty()); // and empties the series
    EXPECT_GT(page.Study().runs, 0);

    TFGesCalcul own(StudyMode::OwnDataset);
    EXPECT_EQ(own.EF_V_design->Value(), 900);
    EXPECT_EQ(own.EF_A_land->Value(), 650);
    EXPECT_EQ(own.EI_PE->Value(), 3000);
    EXPECT_EQ(own.RB_Separate->isChecked(), true);
    TFGesCalcul again(StudyMode::ApplicabilityTest);
    EXPECT_EQ(again.EF_V_design->Value(), 1140);
    EXPECT_EQ(again.EF_A_land->Value(), 500);
}

// A missing file is said once, with its path, and the page keeps what was typed; a file that is
// no workbook gets a plain error in the program's language; the inflow's unit is chosen beside
// its column, named by its label, kept in the settings, and m3/h on 6-minute rows stores a tenth.
TEST_F(CalculationPages, ImportPageNamesTheMissingFileAndTakesTheInflowUnit)
{
    dm->OpenDataFolder();
    dm->Langue = Language::French;
    TFGesImport import;
    import.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&import));
    import.ES_ColCOD->setValue("H");
    struct Case {
        QString file;
        QString detail;
    };
    const Case cases[] = {
        { root.file("nothing.xlsx"), "Ce fichier n'existe pas : " + root.file("nothing.xlsx") },
        { "  ", QString::fromUtf8("Aucun fichier n'est indiqué : saisissez le chemin du classeur") },
    };
    for (const Case& c : cases) {
        import.ES_Fichier->setValue(c.file);
        QStringList messages;
        OnNextModal("TFMetroMessage", [&](QWidget* w) {
            messages << w->findChild<QLabel*>("L_Titre")->text() + " | "
                    + w->findChild<QPlainTextEdit*>("M_Detail")->toPlainText();
            QTest::keyClick(w, Qt::Key_Escape);
        });
        QTest::mouseClick(import.AMT_Next, Qt::LeftButton);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith(QString::fromUtf8("Fichier non trouvé | ") + c.detail))
            << messages[0].toStdString();
        EXPECT_TRUE(import.isVisible()); // still open, as typed
        EXPECT_EQ(import.ES_ColCOD->text(), "H");
    }

    QFile text(root.file("notes.xlsx"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a workbook\n");
    text.close();
    import.ES_Fichier->setValue(text.fileName());
    dm->Langue = Language::English;
    QString dialog, shown;
    OnNextModal("ErrorDialog", [&](QWidget* w) {
        dialog = w->objectName();
        shown = w->findChild<QLabel*>("L_Text")->text();
        QTest::keyClick(w, Qt::Key_Escape);
    });
    QTest::mouseClick(import.AMT_Next, Qt::LeftButton);
    EXPECT_EQ(dialog, "ErrorDialog"); // the user's file, not a fault of the program
    EXPECT_EQ(shown, "The file notes.xlsx is not an Excel workbook (.xlsx).");
    EXPECT_TRUE(import.isVisible());

    // The sample's 6-minute rows, as volumes per step and then as m3/h.
    ASSERT_TRUE(QFile::exists(test::kSampleWorkbook));
    std::vector<double> sums;
    int lastUnit = 0; // per step, as the imports above
    for (const int unit : { 0, 1 }) {
        TFGesImport page;
        page.show();
        EXPECT_EQ(page.CB_InflowUnit->count(), 3);
        EXPECT_EQ(page.CB_InflowUnit->currentIndex(), lastUnit); // the unit of the last import
        page.CB_InflowUnit->setCurrentIndex(unit);
        lastUnit = unit;
        EXPECT_EQ(page.L_Inflow->text(), unit == 0 ? "Inflow (m3 per time step)" : "Inflow (m3/h)");
        page.ES_Fichier->setValue(test::kSampleWorkbook);
        QTest::mouseClick(page.AMT_Next, Qt::LeftButton);
        EXPECT_EQ(page.result(), QDialog::Accepted);
        double sum = 0; // m3
        for (dm->Tbl_Import.First(); !dm->Tbl_Import.Eof(); dm->Tbl_Import.Next())
            sum += dm->Tbl_Import.AsFloat("INFLOW");
        sums.push_back(sum);
    }
    ASSERT_GT(sums[0], 0);
    EXPECT_NEAR(sums[1], sums[0] / 10, sums[0] * 1e-6);
    TFGesImport again;
    EXPECT_EQ(again.CB_InflowUnit->currentIndex(), 1); // kept in the settings
    dm->Langue = Language::French;
    TFGesImport french;
    EXPECT_EQ(french.L_Inflow->text(), QString::fromUtf8("Débit (m3/h)"));
}

// A calculation runs off the GUI thread: the page keeps answering, and "Cancel" stops it after its
// first runs with empty result tables and the page saying so.
TEST_F(CalculationPages, ACancelledCalculationLeavesNoResultsAndSaysItStopped)
{
    dm->OpenDataFolder();
    dm->Langue = Language::English;
    {
        app::RunLog quiet;
        NoProgress none;
        intake::StepContext context { quiet, none, dm->Format, dm->Langue };
        intake::LoadReferenceSeries(dm->Tbl_Import, kReference, { 50, 2000, 0, NetworkKind::SS }, context);
    }
    TFGesCalcul page(StudyMode::OwnDataset);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    page.EI_NbDiv->setValue(200); // about 2,000 runs: far more than the test lets run
    page.EI_Precision->setValue(0);
    // One engine thread: the runs are those of the worker the gate holds, so none goes on meanwhile.
    page.Driver().threads = 1;
    OnNextModal("TFMetroMessage",
        [](QWidget* w) { QTest::mouseClick(w->findChild<QPushButton*>("AMB_Annuler"), Qt::LeftButton); });
    QString info, question;
    int shownPosition = 0;
    QObject::connect(page.ProgressBar, &QProgressBar::valueChanged,
        [&](int value) { shownPosition = std::max(shownPosition, value); });
    // Held once the runs have started: the page's loop turns meanwhile (the action runs in it).
    static const QRegularExpression runs("^CALCULATION IN PROGRESS [1-9]\\d*/\\d+$");
    test::WorkGate gate([&] {
        info = page.L_Info->text();
        EXPECT_TRUE(page.AMT_Cancel->isVisible());
        EXPECT_FALSE(page.AMT_Next->isEnabled()); // the tables are the worker's meanwhile
        EXPECT_FALSE(page.EF_A_land->isEnabled());
        OnNextModal("TFMetroMessage", [&](QWidget* w) {
            question = w->findChild<QLabel*>("L_Titre")->text();
            QTest::mouseClick(w->findChild<QPushButton*>("AMB_Ok"), Qt::LeftButton);
        });
        QTest::mouseClick(page.AMT_Cancel, Qt::LeftButton);
    });
    gate.HoldAtInfo(page.Work(), [](const QString& text) { return runs.match(text).hasMatch(); });
    QTest::mouseClick(page.AMT_Next, Qt::LeftButton);
    ASSERT_TRUE(gate.Held());
    EXPECT_EQ(question, "CALCULATION IN PROGRESS");
    EXPECT_TRUE(runs.match(info).hasMatch()) << info.toStdString(); // shown while the work was held
    EXPECT_GT(shownPosition, 0); // the bar had moved
    EXPECT_EQ(page.Tables().Tbl_Resultat.RecordCount(), 0u);
    EXPECT_EQ(page.Tables().Tbl_Resultatb.RecordCount(), 0u);
    EXPECT_EQ(page.Tables().Tbl_EvInf.RecordCount(), 0u);
    EXPECT_TRUE(page.L_Info->text().startsWith("Calculation stopped")) << page.L_Info->text().toStdString();
    EXPECT_TRUE(page.isVisible());
    EXPECT_TRUE(page.AMT_Next->isEnabled());
    EXPECT_FALSE(page.AMT_Cancel->isVisible());
}

// The import runs off the GUI thread too; stopped, it leaves no half series.
TEST_F(CalculationPages, ACancelledImportLeavesNoHalfSeries)
{
    dm->OpenDataFolder();
    dm->Langue = Language::French;
    TFGesImport import;
    import.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&import));
    import.ES_Fichier->setValue(test::kSampleWorkbook);
    QString question;
    test::WorkGate gate([&] {
        OnNextModal("TFMetroMessage", [&](QWidget* w) {
            question = w->findChild<QLabel*>("L_Titre")->text();
            QTest::mouseClick(w->findChild<QPushButton*>("AMB_Ok"), Qt::LeftButton);
        });
        QTest::mouseClick(import.AMT_Cancel, Qt::LeftButton);
    });
    gate.HoldAtInfo(import.Work(), [](const QString& info) { return info == "IMPORTATION EN COURS"; });
    QTest::mouseClick(import.AMT_Next, Qt::LeftButton);
    ASSERT_TRUE(gate.Held());
    EXPECT_EQ(question, "IMPORTATION EN COURS");
    EXPECT_NE(import.result(), QDialog::Accepted);
    EXPECT_TRUE(import.isVisible());
    EXPECT_TRUE(dm->Tbl_Import.IsEmpty());
    EXPECT_TRUE(import.L_Info->text().startsWith(QString::fromUtf8("Importation arrêtée")))
        << import.L_Info->text().toStdString();
    EXPECT_EQ(import.ProgressBar->value(), import.ProgressBar->minimum()); // no rows count now
}

// The application exiting during a run (every loop of the GUI thread ends) asks the work to stop:
// the GUI thread waits for the work's next safe point, not for the end of the run.
TEST_F(CalculationPages, AnExitDuringWorkStopsTheWork)
{
    QWidget page;
    QProgressBar bar(&page);
    QLabel info(&page);
    PageWork work(&page, &bar, &info, { "WORK", "WORK" }, { "Stop?", "Stop ?" });
    bool askedToStop = false;
    test::WorkGate gate([] { QCoreApplication::exit(0); });
    gate.HoldAtInfo(work, [](const QString& text) { return text == "under way"; });
    const PageWork::End end = work.Run(
        [&] {
            work.progress().SetInfo("under way");
            // Runs until asked to stop, or for a minute at most when nobody asks.
            const QDeadlineTimer bound(60000);
            while (!work.progress().CancelRequested() && !bound.hasExpired())
                QThread::msleep(5);
            askedToStop = work.progress().CancelRequested();
            work.progress().ThrowIfCancelled(Language::English);
        },
        {});
    EXPECT_TRUE(gate.Held());
    EXPECT_TRUE(askedToStop);
    EXPECT_EQ(end, PageWork::End::Stopped);
    // The exit was the test's own: the loops of the tests after this one must run again.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

// Work that fails half-way leaves the bar at its start: the rows it had read count for nothing.
TEST_F(CalculationPages, WorkThatFailsPutsTheBarBack)
{
    QWidget page;
    QProgressBar bar(&page);
    QLabel info(&page);
    PageWork work(&page, &bar, &info, { "WORK", "WORK" }, { "Stop?", "Stop ?" });
    int shown = 0;
    QObject::connect(&bar, &QProgressBar::valueChanged, [&](int value) { shown = std::max(shown, value); });
    EXPECT_THROW(work.Run(
                     [&] {
                         work.progress().SetRange(0, 100);
                         work.progress().SetPosition(60);
                         throw EConvertError("Cell C1207: 'x' is not a number");
                     },
                     {}),
        EConvertError);
    EXPECT_EQ(shown, 60); // the bar had moved
    EXPECT_EQ(bar.value(), bar.minimum());
}

// The file dialog of the import page opens where the last workbook was chosen or imported.
TEST_F(CalculationPages, ImportPageOpensTheFolderOfTheLastWorkbook)
{
    dm->OpenDataFolder();
    QDir(root.path()).mkpath("workbooks");
    QString folder;
    {
        TFGesImport import;
        import.OpenFileDialog = [&](QFileDialog & dialog) { folder = dialog.directory().absolutePath();
        dialog.selectFile(root.file("workbooks/series.xlsx"));
        return true;
    };
    import.ChooseFile();
    EXPECT_EQ(import.ES_Fichier->text(), root.file("workbooks/series.xlsx"));
}
TFGesImport later;
later.OpenFileDialog = [&](QFileDialog& dialog) {
    folder = dialog.directory().absolutePath();
    return false;
};
later.ChooseFile();
EXPECT_EQ(folder, root.file("workbooks"));
EXPECT_EQ(later.ES_Fichier->text(), "");
}

// Closing the window while the import runs asks first: "No" lets it go on (the window stays),
// "Yes" stops it and the window then closes, with no half series.
TEST_F(CalculationPages, ClosingTheWindowDuringAnImportAsksWhetherToStopIt)
{
    dm->OpenDataFolder();
    dm->Langue = Language::English;
    for (const bool stop : { false, true }) {
        dm->Tbl_Import.Zap();
        TFGesImport import;
        import.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&import));
        import.ES_Fichier->setValue(test::kSampleWorkbook);
        QString question;
        bool closedAtOnce = true;
        test::WorkGate gate([&] {
            OnNextModal("TFMetroMessage", [&](QWidget* w) {
                question = w->findChild<QLabel*>("L_Titre")->text();
                QTest::mouseClick(
                    w->findChild<QPushButton*>(stop ? "AMB_Ok" : "AMB_Annuler"), Qt::LeftButton);
            });
            closedAtOnce = import.close();
        });
        gate.HoldAtInfo(import.Work(), [](const QString& info) { return info == "IMPORT IN PROGRESS"; });
        QTest::mouseClick(import.AMT_Next, Qt::LeftButton);
        ASSERT_TRUE(gate.Held()) << stop;
        EXPECT_EQ(question, "IMPORT IN PROGRESS") << stop;
        EXPECT_FALSE(closedAtOnce) << stop; // the window waited for the answer
        EXPECT_FALSE(import.isVisible()) << stop; // accepted at the end, or closed once stopped
        EXPECT_EQ(import.result(), stop ? QDialog::Rejected : QDialog::Accepted) << stop;
        EXPECT_EQ(dm->Tbl_Import.IsEmpty(), stop) << stop;
    }
}

// An applicability test on a combined sewer: 0 m3/h is refused at "Next" on its field; a
// threshold the sewer always exceeds stops the preparation with its message and no verdict; an
// imported series is replaced only when the user says so.
TEST_F(CalculationPages, ApplicabilityTestSaysWhyItCannotRunAndShowsNoVerdict)
{
    QDir(root.path()).mkpath("program/Source");
    ASSERT_TRUE(QFile::link(kReference, root.file("program/Source/125.csv")));
    dm->Langue = Language::English;
    dm->OpenDataFolder();
    TFGesCalcul page(StudyMode::ApplicabilityTest);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    ASSERT_EQ(page.WetlandType(), 1);
    struct Case {
        int Flow_ret;
        QString message;
    };
    const Case cases[] = {
        { 0, "WARNING | Overflow occurs above: enter the flow above which" },
        { 1, "SERIES PREPARATION | The series preparation stopped at the dry period" },
    };
    for (const Case& c : cases) {
        page.EI_Flow_ret->setValue(c.Flow_ret);
        QStringList shown;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || w == &page || !w->isVisible() || w->property("seen").toBool())
                return;
            w->setProperty("seen", true);
            const auto* title = w->findChild<QLabel*>("L_Titre");
            shown << (title ? title->text() + " | " + w->findChild<QPlainTextEdit*>("M_Detail")->toPlainText()
                            : w->objectName());
            QTest::keyClick(w, Qt::Key_Escape);
        });
        answer.start(10);
        QTest::mouseClick(page.AMT_Next, Qt::LeftButton);
        answer.stop();
        ASSERT_EQ(shown.size(), 1) << shown.join("\n").toStdString(); // one message, no verdict page
        EXPECT_TRUE(shown[0].startsWith(c.message)) << shown[0].toStdString();
        EXPECT_TRUE(page.isVisible());
        EXPECT_EQ(page.result(), 0);
        EXPECT_TRUE(dm->Tbl_Import.IsEmpty());
        if (c.Flow_ret == 0) {
            EXPECT_EQ(page.focusWidget(), page.EI_Flow_ret);
        }
    }

    // An imported series: "No" keeps it, and nothing else is said.
    dm->Tbl_Import.Append();
    dm->Tbl_Import.SetDate("DATEMES", QDate(2024, 3, 1));
    dm->Tbl_Import.SetString("TIMEMES", "00:00:00");
    dm->Tbl_Import.Post();
    QStringList shown;
    OnNextModal("TFMetroMessage", [&](QWidget* w) {
        shown << w->findChild<QLabel*>("L_Titre")->text();
        QTest::mouseClick(w->findChild<QPushButton*>("AMB_Annuler"), Qt::LeftButton);
    });
    QTest::mouseClick(page.AMT_Next, Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_EQ(shown, QStringList({ "DATA FOUND" }));
    EXPECT_EQ(dm->Tbl_Import.RecordCount(), 1u);
    EXPECT_TRUE(page.isVisible());
}

} // namespace
