// "Next" as a core routine: admission, checks, the applicability search and the own-dataset grid
// on a shipped reference series, and the grid's sameness whatever the number of threads.
#include "core/app/settings_file.h"
#include "core/app/tdm.h"
#include "core/calc/calculation_driver.h"
#include "core/calc/study_file.h"
#include "core/exceptions.h"
#include "core/intake/reference_series.h"
#include "core/progress.h"
#include "core/prompt.h"
#include "core/store/store_errors.h"
#include "core/tables/calc_page_tables.h"
#include "core/tables/series_origin.h"
#include "support/killed_midway.h"
#include "support/program_folders.h"
#include "support/temp_dir.h"
#include "support/temp_folder_override.h"

#include <QDir>
#include <QFile>
#include <QTime>
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <functional>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

using namespace nimbel;
using namespace nimbel::calc;

namespace {

const QString kReference = QStringLiteral(NIMBEL_BINARY_DIR "/src/cli/Source/125.csv");

class FakePrompt : public Prompt {
public:
    ButtonPressed answer = ButtonPressed::First;
    bool importAnswer = true;
    QStringList errors;
    int questions = 0;
    int imports = 0;
    QString question; // the last one asked
    ButtonPressed AskConfirmation(
        const QString&, const QString& detail, const QString&, const QString&) override
    {
        ++questions;
        question = detail;
        return answer;
    }
    void ShowError(const QString& title, const QString& detail) override { errors << title + ": " + detail; }
    bool RunImport() override
    {
        ++imports;
        return importAnswer;
    }
};

// Asks for a cancel once `when` says so, as a page's cancel tile would, from what the work
// reports: its information line and how many bars it has started.
class CancellingProgress : public Progress {
public:
    std::function<bool(const QString& info, int ranges)> when;
    int ranges = 0;
    QString info;
    int position = -1;
    void SetRange(int, int) override
    {
        ++ranges;
        Check();
    }
    void SetPosition(int p) override { position = p; }
    void SetInfo(const QString& text) override
    {
        info = text;
        Check();
    }
    void Check()
    {
        if (when && when(info, ranges))
            RequestCancel();
    }
};

class Driver : public ::testing::Test {
protected:
    test::TempDir root;
    app::TDM dm;
    tables::CalcPageTables tables;
    FakePrompt prompt;
    NoProgress progress;
    std::optional<test::TempFolderOverride> tmp;

    void SetUp() override
    {
        ASSERT_TRUE(QFile::exists(kReference)) << "build the reference series first";
        QDir(root.path()).mkpath("program/Source");
        QDir(root.path()).mkpath("tmp");
        tmp.emplace(root.file("tmp"));
        dm.StartUp(test::ProgramFolders(root, "host"));
        ASSERT_TRUE(QFile::link(kReference, root.file("program/Source/125.csv")));
        dm.OpenDataFolder();
        tables.Create(dm.DB_Dossier.dataPath(), dm.Dev, dm.Langue);
    }
    void TearDown() override
    {
        tables.Remove();
        dm.CloseDataFolder();
    }
    // A reference series standing in for an imported one, recorded as such.
    void LoadReferenceIntoImport()
    {
        app::RunLog quiet;
        intake::StepContext context { quiet, progress, dm.Format };
        intake::LoadReferenceSeries(dm.Tbl_Import, kReference, { 50, 2000, 0, NetworkKind::SS }, context);
        tables::RecordSeriesOrigin(
            dm.Tbl_Import, { tables::SeriesOrigin::Kind::Workbook, "series.xlsx" }, true, Language::English);
    }
    QByteArray Bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(Driver, AdmissionOfAnOwnDatasetStudy)
{
    ProjectParameters p;
    p.NbDiv = 0;
    p.Precision = 0;
    CalculationDriver driver(dm.Environment(), dm.Dossier, tables, StudyMode::OwnDataset, prompt, progress);
    EXPECT_EQ(driver.Next(p).end, CalculationEnd::Refused);
    EXPECT_EQ(prompt.errors,
        (QStringList { "ATTENTION: Vous devez saisir soit un nombre de divisions soit la précision",
            "ATTENTION: Operation annulée!" }));

    // Empty IMPORT.DBF: the import opens; cancelled, the request is refused.
    p.NbDiv = 10;
    prompt.errors.clear();
    prompt.importAnswer = false;
    EXPECT_EQ(driver.Next(p).end, CalculationEnd::Refused);
    EXPECT_EQ(prompt.imports, 1);
    EXPECT_EQ(prompt.questions, 0);

    // With data: the question; its buttons are reversed between the languages.
    LoadReferenceIntoImport();
    struct Case {
        Language langue;
        ButtonPressed answer;
        int imports;
    };
    for (const Case c : { Case { Language::English, ButtonPressed::First, 1 },
             Case { Language::English, ButtonPressed::Second, 0 },
             Case { Language::French, ButtonPressed::Second, 1 },
             Case { Language::French, ButtonPressed::First, 0 } }) {
        dm.Langue = c.langue;
        driver.environment = dm.Environment(); // as the page does before each request
        prompt.imports = 0;
        prompt.answer = c.answer;
        prompt.importAnswer = false; // a cancelled import refuses; kept data goes on
        p.A_land = 100; // stop at the land check, right after admission
        const CalculationEnd end = driver.Next(p).end;
        const std::string what = LanguageCode(c.langue).toStdString()
            + (c.answer == ButtonPressed::First ? " first button" : " second button");
        EXPECT_EQ(prompt.imports, c.imports) << what;
        EXPECT_EQ(end, c.imports ? CalculationEnd::Refused : CalculationEnd::Stopped) << what;
    }
}

TEST_F(Driver, RegionAndLandChecksStopWithTheirMessage)
{
    dm.Langue = Language::English;
    ProjectParameters p;
    // A region that does not exist is refused with the entries, before anything runs.
    p.Coderegion = "9";
    CalculationDriver driver(
        dm.Environment(), dm.Dossier, tables, StudyMode::ApplicabilityTest, prompt, progress);
    EXPECT_EQ(driver.Next(p).end, CalculationEnd::Refused);
    EXPECT_EQ(prompt.errors.last(),
        "WARNING: Climate region (Coderegion): '9' is not a region; choose one of the codes 1, 2, 3, 4, 5.");
    p.Coderegion = "1";
    p.A_land = 100;
    const StudyRecord small = driver.Next(p);
    EXPECT_EQ(small.end, CalculationEnd::Stopped);
    EXPECT_EQ(
        prompt.errors.last(), "WARNING: The available land area is insufficient to detain the design load");
    EXPECT_NEAR(small.A_min, 123.94, 0.005);

    // A grid step of 0: refused with a message instead of an endless grid.
    LoadReferenceIntoImport();
    CalculationDriver od(dm.Environment(), dm.Dossier, tables, StudyMode::OwnDataset, prompt, progress);
    p.A_land = 500;
    p.NbDiv = 1000;
    p.Precision = 0;
    prompt.answer = ButtonPressed::Second; // keep the data
    EXPECT_EQ(od.Next(p).end, CalculationEnd::Stopped);
    EXPECT_TRUE(prompt.errors.last().startsWith("WARNING: The step between filter areas"))
        << prompt.errors.last().toStdString();

    // The parameters were stored once the region check passed.
    QFile ini(dm.SettingsFileName());
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ini.readAll().contains("A_land=500"));
}

TEST_F(Driver, ApplicabilityTestOnTheReferenceSeries)
{
    dm.Langue = Language::English;
    ProjectParameters p; // region "1", imperviousness "25": Source/125.csv
    p.Wetland_type = 0;
    CalculationDriver driver(
        dm.Environment(), dm.Dossier, tables, StudyMode::ApplicabilityTest, prompt, progress);
    const StudyRecord r = driver.Next(p);
    ASSERT_EQ(r.end, CalculationEnd::ResultPage) << prompt.errors.join("; ").toStdString();
    EXPECT_TRUE(r.Prepared);
    EXPECT_TRUE(prompt.errors.isEmpty());
    EXPECT_NEAR(r.constants.tstep, 0.1, 1e-12);
    EXPECT_TRUE(r.SelectedYearStart.isValid());
    // The first material meets NH4-N 10 mg/L at A_max and already at A_min, COD 90 mg/L there:
    // A_max, A_min and the COD run, then the TSS and NO3 runs at the area found.
    EXPECT_TRUE(r.SolutionFound);
    EXPECT_EQ(r.AreaFound, r.A_min);
    EXPECT_EQ(r.runs, 5);
    EXPECT_GE(r.constants.hD, 0.3);
    EXPECT_LE(r.constants.hD, 0.4);
    EXPECT_EQ(r.NetworkType, NetworkKind::SS);
    EXPECT_EQ(tables.Tbl_Resultat.RecordCount(), 0u); // a search writes no result rows

    // A missing reference file stops the test with the file named; there is no verdict.
    p.Imp_coef = "30";
    const StudyRecord missing = driver.Next(p);
    EXPECT_EQ(missing.end, CalculationEnd::Stopped);
    EXPECT_EQ(missing.preparationStop, PreparationStop::NoDataFile);
    EXPECT_TRUE(
        prompt.errors.last().startsWith("DATA FILE: Data file not found: " + dm.BasePath + "Source/130.csv"))
        << prompt.errors.last().toStdString();
    EXPECT_FALSE(missing.SolutionFound);
}

// The search's outcome on two more reference series with the NH4-N threshold at 1 mg/L, as the
// search found it when it was one loop with shared flags.
TEST_F(Driver, ApplicabilityTestOutcomesOfTwoReferenceSeriesArePinned)
{
    const struct {
        const char* region;
        const char* imperviousness;
        bool SolutionFound;
        double AreaFound; // m2
        int runs;
    } cases[] = {
        // Two materials at A_max, A_min too dirty, three interpolations, COD met: 9 runs.
        { "3", "75", true, 301.20906888725494, 9 },
        // Every material too dirty at A_max: one run each, no solution.
        { "1", "50", false, 0.0, 4 },
    };
    for (const auto& c : cases) {
        const QString file = QString::fromLatin1(c.region) + QLatin1String(c.imperviousness) + ".csv";
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(QFile::link(QStringLiteral(NIMBEL_BINARY_DIR "/src/cli/Source/") + file,
            root.file("program/Source/" + file)));
        ProjectParameters p;
        p.Coderegion = QString::fromLatin1(c.region);
        p.Imp_coef = QString::fromLatin1(c.imperviousness);
        p.NH4_N_threshold = 1.0;
        CalculationDriver driver(
            dm.Environment(), dm.Dossier, tables, StudyMode::ApplicabilityTest, prompt, progress);
        const StudyRecord r = driver.Next(p);
        ASSERT_EQ(r.end, CalculationEnd::ResultPage) << prompt.errors.join("; ").toStdString();
        EXPECT_EQ(r.SolutionFound, c.SolutionFound);
        EXPECT_EQ(r.AreaFound, c.AreaFound);
        EXPECT_EQ(r.runs, c.runs);
    }
}

// Each step of the series preparation that finds nothing stops the calculation with its own
// message, which names the step and what to change; there is no verdict or results page then, and
// an applicability test does not leave its reference series behind.
TEST_F(Driver, AStoppedSeriesPreparationSaysWhereAndWhatToChange)
{
    const QDate march(2021, 3, 1);
    // Hourly rows over `days` calendar days, every step wet, NH4-N `tkn` mg/L.
    const auto hourly = [this, march](int days, double tkn) {
        return [this, march, days, tkn](ProjectParameters&) {
            dm.Tbl_Import.Zap();
            for (int d = 0; d < days; ++d) {
                for (int h = 0; h < 24; ++h) {
                    dm.Tbl_Import.Append();
                    dm.Tbl_Import.SetDate("DATEMES", march.addDays(d));
                    dm.Tbl_Import.SetString("TIMEMES", QTime(h, 0).toString("hh:mm:ss"));
                    dm.Tbl_Import.SetFloat("INFLOW", 1);
                    dm.Tbl_Import.SetFloat("COD", 50);
                    dm.Tbl_Import.SetFloat("TKN", tkn);
                    dm.Tbl_Import.Post();
                }
            }
        };
    };
    const auto reference = [this](const char* imperviousness, const QByteArray& lines) {
        return [this, imperviousness, lines](ProjectParameters& p) {
            dm.Tbl_Import.Zap();
            p.Imp_coef = imperviousness;
            QFile file(root.file(QStringLiteral("program/Source/1%1.csv").arg(imperviousness)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("N;DATE;TIME;RAIN_MM;Q_STORM_M3;TSS_STORM;COD_STORM;NH4N_STORM;NO3_STORM;AREA_HA;"
                       "IMPERVIOUSNESS;PE;Q_DRY_M3;TSS_DRY;COD_DRY;NH4N_DRY;NO3_DRY\n"
                + lines);
        };
    };
    struct Case {
        const char* name;
        StudyMode mode;
        Language langue;
        std::function<void(ProjectParameters&)> setUp;
        PreparationStop stop;
        QStringList said; // the title first
    };
    const Case cases[] = {
        { "no row", StudyMode::OwnDataset, Language::English,
            [this](ProjectParameters&) { dm.Tbl_Import.Zap(); }, PreparationStop::EmptySeries,
            { "SERIES PREPARATION", "The imported series is empty", "\"First row containing data\"" } },
        { "no NH4-N", StudyMode::OwnDataset, Language::English, hourly(10, 0),
            PreparationStop::NoLoadedWindow,
            { "SERIES PREPARATION", "stopped at the most loaded 5 days",
                "inflow and NH4-N column letters" } },
        // Four dates, the first and the last partial: two whole days hold the most loaded window.
        { "two whole days", StudyMode::OwnDataset, Language::English, hourly(4, 2),
            PreparationStop::NoYearWindow,
            { "SERIES PREPARATION", "stopped at the year window", "from 02/03/2021", "end before 06/03/2021",
                "at least 5 whole days", "The series holds 2 whole days, from 02/03/2021 to 03/03/2021." } },
        // Two dates, both partial: no whole day at all.
        { "no whole day", StudyMode::OwnDataset, Language::French, hourly(2, 2),
            PreparationStop::NoLoadedWindow,
            { "PRÉPARATION DE LA SÉRIE", "la série ne compte aucun jour entier",
                "au moins 5 jours entiers" } },
        { "never dry", StudyMode::OwnDataset, Language::French, hourly(20, 2), PreparationStop::NoDryPeriod,
            { "PRÉPARATION DE LA SÉRIE", "arrêtée à la période sèche", "du 02/03/2021",
                "un pas de temps sans débit doit valoir 0" } },
        { "no reference file", StudyMode::ApplicabilityTest, Language::English,
            [](ProjectParameters& p) { p.Imp_coef = "30"; }, PreparationStop::NoDataFile,
            { "DATA FILE", "Data file not found: ", "Source/130.csv" } },
        { "a line that does not read", StudyMode::ApplicabilityTest, Language::English,
            reference("40",
                "1;01/01/2024;00:00:00;0;0;0;0;0;0;50;25;2000;0.9;500;700;60;0.6\n"
                "2;01/01/2024;00:06:00;0;1,5;0;0;0;0;50;25;2000;0.9;500;700;60;0.6\n"),
            PreparationStop::BadReferenceFile,
            { "SERIES PREPARATION", "Source/140.csv is damaged at line 3", "Replace the file" } },
        { "a header alone", StudyMode::ApplicabilityTest, Language::English, reference("50", ""),
            PreparationStop::BadReferenceFile,
            { "SERIES PREPARATION", "Source/150.csv holds no data line", "Replace the file" } },
        // 2000 population equivalents send about 1 m3 every 6 minutes; 1 m3/h withholds 0.1 m3.
        { "a sewer that always overflows", StudyMode::ApplicabilityTest, Language::French,
            [](ProjectParameters& p) {
                p.Wetland_type = 1;
                p.Flow_ret = 1;
            },
            PreparationStop::NoDryPeriod,
            { "PRÉPARATION DE LA SÉRIE", "aucun jour sec", "« Seuil de surverse »", "relevez ce seuil" } },
    };
    prompt.importAnswer = true; // the import page "imports" what the case has put in IMPORT.DBF
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dm.Langue = c.langue;
        prompt.answer = c.langue == Language::English
            ? ButtonPressed::Second
            : ButtonPressed::First; // own dataset: go on with the rows
        prompt.errors.clear();
        ProjectParameters p;
        p.NbDiv = 3;
        if (c.mode == StudyMode::ApplicabilityTest)
            dm.Tbl_Import.Zap(); // no question about an imported series
        c.setUp(p);
        CalculationDriver driver(dm.Environment(), dm.Dossier, tables, c.mode, prompt, progress);
        const StudyRecord r = driver.Next(p);
        EXPECT_EQ(r.end, CalculationEnd::Stopped);
        EXPECT_EQ(r.preparationStop, c.stop);
        EXPECT_FALSE(r.Prepared);
        ASSERT_EQ(prompt.errors.size(), 1) << prompt.errors.join("; ").toStdString();
        EXPECT_EQ(r.notice.title + ": " + r.notice.text, prompt.errors[0]);
        EXPECT_EQ(r.notice.title, c.said[0]);
        for (const QString& part : c.said.mid(1))
            EXPECT_TRUE(r.notice.text.contains(part))
                << r.notice.text.toStdString() << "\n  lacks " << part.toStdString();
        if (c.mode == StudyMode::ApplicabilityTest) {
            EXPECT_TRUE(dm.Tbl_Import.IsEmpty()); // the reference series does not stay behind
        }
        EXPECT_FALSE(QFile::exists(StudyFileName(dm.DataFolderPath())));
    }
}

// An applicability test on a combined sewer overflow needs an overflow threshold, and asks before
// its reference series replaces an imported one.
TEST_F(Driver, ApplicabilityTestRefusesAnOverflowAtZeroAndAsksBeforeReplacingTheImport)
{
    dm.Langue = Language::English;
    ProjectParameters p;
    p.Wetland_type = 1;
    p.Flow_ret = 0;
    CalculationDriver at(
        dm.Environment(), dm.Dossier, tables, StudyMode::ApplicabilityTest, prompt, progress);
    EXPECT_FALSE(at.Admit(p));
    ASSERT_EQ(prompt.errors.size(), 1); // the one message says it all: no "Operation canceled!"
    EXPECT_TRUE(prompt.errors[0].startsWith("WARNING: Overflow occurs above: enter the flow above which"))
        << prompt.errors[0].toStdString();
    CalculationDriver od(dm.Environment(), dm.Dossier, tables, StudyMode::OwnDataset, prompt,
        progress); // an own dataset reads no threshold
    prompt.importAnswer = false;
    prompt.errors.clear();
    EXPECT_FALSE(od.Admit(p));
    EXPECT_EQ(prompt.imports, 1);

    // An imported series: "No" keeps it and stops quietly, "Yes" goes on.
    LoadReferenceIntoImport();
    const std::uint32_t rows = dm.Tbl_Import.RecordCount();
    p.Wetland_type = 0;
    prompt.errors.clear();
    for (const Language langue : { Language::English, Language::French }) {
        dm.Langue = langue;
        at.environment = dm.Environment();
        prompt.questions = 0;
        prompt.answer = ButtonPressed::Second;
        EXPECT_FALSE(at.Admit(p));
        EXPECT_EQ(prompt.questions, 1);
        EXPECT_TRUE(prompt.question.contains(QString::number(rows))) << prompt.question.toStdString();
        EXPECT_TRUE(
            prompt.question.contains(langue == Language::English ? "replaces it with the reference series"
                                                                 : "la remplace par la série de référence"));
        EXPECT_TRUE(prompt.errors.isEmpty());
        EXPECT_EQ(dm.Tbl_Import.RecordCount(), rows);
    }
    prompt.answer = ButtonPressed::First;
    dm.Langue = Language::English;
    at.environment = dm.Environment();
    EXPECT_EQ(at.Next(p).end, CalculationEnd::ResultPage);
    EXPECT_EQ(prompt.questions, 2);
}

// An applicability test killed once its reference series is in IMPORT.DBF (here at the start of
// the daily series, the child stopped there and killed): the next own-dataset study refuses that
// series, naming it, instead of taking it for the user's.
TEST_F(Driver, AnOwnDatasetStudyRefusesTheReferenceSeriesOfAKilledApplicabilityTest)
{
    dm.Langue = Language::English;
    tables.Remove();
    dm.CloseDataFolder();

    // Stops the child at the second bar it starts (the load being the first), tells the parent.
    class HaltAtSecondBar final : public Progress {
    public:
        explicit HaltAtSecondBar(int fd)
            : fd_(fd)
        {
        }
        void SetRange(int, int) override
        {
            if (++bars_ < 2)
                return;
            test::HaltHere(fd_);
        }
        void SetPosition(int) override { }
        void SetInfo(const QString&) override { }

    private:
        int fd_;
        int bars_ = 0;
    };
    ASSERT_NO_FATAL_FAILURE(test::KillMidway([&](int halfway) {
        try {
            dm.DossierName = "DBNIMBEL";
            dm.OpenDataFolder();
            tables.Create(dm.DB_Dossier.dataPath(), dm.Dev, dm.Langue);
            HaltAtSecondBar halt(halfway);
            CalculationDriver at(
                dm.Environment(), dm.Dossier, tables, StudyMode::ApplicabilityTest, prompt, halt);
            at.Next(ProjectParameters {});
        } catch (...) {
        }
    }));

    dm.DossierName = "DBNIMBEL";
    dm.OpenDataFolder();
    tables.Create(dm.DB_Dossier.dataPath(), dm.Dev, dm.Langue);
    ASSERT_GT(dm.Tbl_Import.RecordCount(), 80000u); // the reference series stayed
    prompt.answer = ButtonPressed::Second; // keep the series found
    CalculationDriver od(dm.Environment(), dm.Dossier, tables, StudyMode::OwnDataset, prompt, progress);
    const StudyRecord r = od.Next(ProjectParameters {});
    EXPECT_EQ(r.end, CalculationEnd::Stopped);
    EXPECT_EQ(r.preparationStop, PreparationStop::ReferenceSeries);
    EXPECT_TRUE(prompt.errors.last().startsWith(
        "SERIES PREPARATION: IMPORT.DBF holds the reference series " + root.file("program/Source/125.csv")))
        << prompt.errors.last().toStdString();
    EXPECT_EQ(tables.Tbl_Resultat.RecordCount(), 0u);
}

TEST_F(Driver, GridGivesTheSameTablesAndLogOnOneThreadAndOnTwo)
{
    LoadReferenceIntoImport();
    {
        app::SettingsFile settings(dm.SettingsFileName(), dm.Format);
        settings.WriteBool("Application", "Debug", true);
    }
    dm.Debug = true;
    ProjectParameters p;
    p.NbDiv = 3; // 4 or 5 areas: enough cells to share between threads
    prompt.answer = ButtonPressed::First; // French: keep the data
    std::map<QString, QByteArray> first;
    for (const int threads : { 1, 2 }) {
        tables.Create(dm.DB_Dossier.dataPath(), dm.Dev, dm.Langue);
        CalculationDriver driver(
            dm.Environment(), dm.Dossier, tables, StudyMode::OwnDataset, prompt, progress);
        driver.threads = threads;
        const StudyRecord r = driver.Next(p);
        ASSERT_EQ(r.end, CalculationEnd::ResultPage) << prompt.errors.join("; ").toStdString();
        EXPECT_EQ(r.runs, static_cast<int>(4 * 2 * r.AreaList.size() + 2 * r.AreaList.size()));
        EXPECT_EQ(tables.Tbl_Resultat.RecordCount(), static_cast<std::uint32_t>(r.runs));
        for (store::Table* t :
            { &tables.Tbl_Resultat, &tables.Tbl_Resultatb, &tables.Tbl_EvInf, &tables.Tbl_MesJour })
            t->Flush();
        dm.Tbl_Mesure.Flush();
        std::map<QString, QByteArray> files {
            { "RESULTAT", Bytes(tables.Tbl_Resultat.filePath()) },
            { "RESULTATB", Bytes(tables.Tbl_Resultatb.filePath()) },
            { "EVINF", Bytes(tables.Tbl_EvInf.filePath()) },
            { "MESURE", Bytes(dm.Tbl_Mesure.filePath()) },
            { "LOG", Bytes(dm.LogFileName()) },
        };
        // The worst run's water continuity: the same run whatever the threads, and the water of
        // a real year closes to rounding.
        EXPECT_LE(std::abs(r.continuity_error_percent), 1e-9);
        files["continuity"] = QByteArray::number(r.continuity_error_percent, 'g', 17);
        if (threads == 1) {
            first = files;
            EXPECT_GT(files["RESULTATB"].size(), 1000);
            EXPECT_TRUE(files["LOG"].contains("User input"));
            continue;
        }
        for (const auto& [name, bytes] : files) {
            // The header's update date is the same day for both runs: whole files compare.
            EXPECT_TRUE(bytes == first[name]) << name.toStdString() << " differs between one thread and two";
        }
    }
}

TEST_F(Driver, DeveloperMode2ShowsStoredResultsWithoutRunningTheEngine)
{
    tables.Remove();
    dm.Dev = 1;
    tables.Create(dm.DB_Dossier.dataPath(), 1, dm.Langue);
    tables.Tbl_Resultat.Append();
    tables.Tbl_Resultat.SetString("POL", "TKN");
    tables.Tbl_Resultat.Post();
    tables.Remove();
    dm.Dev = 2;
    tables.Create(dm.DB_Dossier.dataPath(), 2, dm.Langue);
    LoadReferenceIntoImport();
    ProjectParameters p;
    prompt.answer = ButtonPressed::Second;
    CalculationDriver driver(dm.Environment(), dm.Dossier, tables, StudyMode::OwnDataset, prompt, progress);
    const StudyRecord r = driver.Next(p);
    ASSERT_EQ(r.end, CalculationEnd::ResultPage);
    EXPECT_EQ(r.runs, 0);
    EXPECT_EQ(tables.Tbl_Resultat.RecordCount(), 1u); // neither emptied nor filled
}

TEST_F(Driver, AStudyThatRunsToItsEndIsSavedAndBelongsToItsTablesUntilTheyChange)
{
    LoadReferenceIntoImport();
    ProjectParameters p;
    p.NbDiv = 3;
    prompt.answer = ButtonPressed::First; // French: keep the data
    CalculationDriver driver(dm.Environment(), dm.Dossier, tables, StudyMode::OwnDataset, prompt, progress);
    const StudyRecord r = driver.Next(p);
    ASSERT_EQ(r.end, CalculationEnd::ResultPage) << prompt.errors.join("; ").toStdString();
    EXPECT_TRUE(prompt.errors.isEmpty());

    // The run constants as the runs read them: the defaults, and the values of this study.
    EXPECT_EQ(r.constants.g, 9.83);
    EXPECT_EQ(r.constants.WetInflowThreshold, 0.05);
    EXPECT_EQ(r.constants.inter_event_hours, 24);
    EXPECT_EQ(r.constants.hn, 0.6); // COD threshold 90
    EXPECT_EQ(r.constants.F_Limit_base, 0.18);
    EXPECT_EQ(r.constants.K, 3.6);
    EXPECT_EQ(r.constants.h_max, 9.0);
    EXPECT_EQ(r.constants.tstep, 0.1);
    EXPECT_EQ(r.NetworkType, NetworkKind::SS);
    EXPECT_EQ(r.Coderegion, "1");
    EXPECT_EQ(r.Drought_days, driver.state.Drought_days);
    EXPECT_EQ(r.series.importRows, dm.Tbl_Import.RecordCount());
    EXPECT_EQ(r.series.mesureRows, dm.Tbl_Mesure.RecordCount());
    EXPECT_EQ(r.series.importFirst.TIMEMES.size(), 8);
    EXPECT_LT(r.series.importFirst.DATEMES, r.series.importLast.DATEMES);

    // The saved study is the record, and belongs to the tables as they are.
    const SavedStudy saved = FindSavedStudy(dm.Environment(), dm.Dossier, StudyMode::OwnDataset, p);
    ASSERT_TRUE(saved.record.has_value()) << saved.message.toStdString();
    EXPECT_TRUE(*saved.record == r);
    EXPECT_EQ(saved.fileName, root.file("data/DBNIMBEL/STUDY.JSON"));

    // Once MESURE.DBF is written to, it no longer does.
    dm.Tbl_Mesure.First();
    dm.Tbl_Mesure.Edit();
    dm.Tbl_Mesure.SetFloat("TKNNO3F1", dm.Tbl_Mesure.AsFloat("TKNNO3F1") + 1);
    dm.Tbl_Mesure.Post();
    dm.Langue = Language::English;
    const SavedStudy changed = FindSavedStudy(dm.Environment(), dm.Dossier, StudyMode::OwnDataset, p);
    EXPECT_FALSE(changed.record.has_value());
    EXPECT_EQ(changed.message,
        "The saved study does not match the series (" + saved.fileName
            + ": MESURE.DBF has been written since the study): running the study again");

    // A request refused or stopped before the tables change leaves the saved study as it was.
    const QByteArray savedBytes = Bytes(saved.fileName);
    const std::pair<const char*, std::function<void(ProjectParameters&)>> refusals[] = {
        { "region 7", [](ProjectParameters& q) { q.Coderegion = "7"; } },
        { "10000 divisions", [](ProjectParameters& q) { q.NbDiv = 10000; } },
        { "no land", [](ProjectParameters& q) { q.A_land = 0; } },
        { "no volume", [](ProjectParameters& q) { q.V_design = 0; } },
    };
    for (const auto& [name, change] : refusals) {
        ProjectParameters q = p;
        change(q);
        EXPECT_NE(driver.Next(q).end, CalculationEnd::ResultPage) << name;
        EXPECT_EQ(Bytes(saved.fileName), savedBytes) << name;
    }
    // Another program holding MESURE.DBF: the run stops on it before the saved study goes.
    {
        store::Table other;
        other.setTableName(dm.Tbl_Mesure.filePath());
        other.Open(); // a shared opening elsewhere keeps the rebuild away
        EXPECT_THROW(driver.Next(p), store::TableInUse);
        EXPECT_EQ(Bytes(saved.fileName), savedBytes);
    }
    // A run that goes through puts its own in place.
    ASSERT_EQ(driver.Next(p).end, CalculationEnd::ResultPage);
    EXPECT_TRUE(FindSavedStudy(dm.Environment(), dm.Dossier, StudyMode::OwnDataset, p).record.has_value());
}

TEST_F(Driver, ACancelRequestStopsTheCalculationAndLeavesNoHalfResults)
{
    LoadReferenceIntoImport();
    dm.Langue = Language::English;
    struct Case {
        const char* name;
        StudyMode mode;
        int threads;
        // Decides the moment of the request from the information line and the bars started; for
        // the search, `searchRanges` is the bar of its second run.
        std::function<bool(const QString&, int, int searchRanges)> when;
        bool tablesChanged; // the saved study went: the run had started replacing IMPORT or MESURE
    };
    // "CALCULATION IN PROGRESS i/n": i runs done so far. On one thread the first cell's four runs
    // are done, and published, before the grid reports; on two, the request comes with the
    // first report, while the workers are on their first runs.
    const auto afterRuns = [](int done) {
        return [done](const QString& info, int, int) {
            return info.startsWith("CALCULATION IN PROGRESS ") && info.contains('/')
                && info.section(' ', 3).section('/', 0, 0).toInt() >= done;
        };
    };
    const Case cases[] = {
        { "grid, one thread", StudyMode::OwnDataset, 1, afterRuns(4), true },
        { "grid, two threads", StudyMode::OwnDataset, 2, afterRuns(0), true },
        { "series preparation", StudyMode::OwnDataset, 1,
            [](const QString& info, int, int) { return info == "CALCULATION IN PROGRESS"; }, false },
        { "search", StudyMode::ApplicabilityTest, 1,
            [](const QString&, int ranges, int second) { return ranges == second; }, true },
    };
    // The search's runs start one bar each, after those of its preparation.
    int searchSecondRun = 0;
    {
        CancellingProgress counting;
        CalculationDriver at(
            dm.Environment(), dm.Dossier, tables, StudyMode::ApplicabilityTest, prompt, counting);
        const StudyRecord r = at.Next(ProjectParameters {});
        ASSERT_EQ(r.end, CalculationEnd::ResultPage);
        ASSERT_GE(r.runs, 3);
        searchSecondRun = counting.ranges - r.runs + 2;
        LoadReferenceIntoImport(); // as the verdict page would empty it, the grid cases need it
    }
    ProjectParameters p;
    p.NbDiv = 3;
    // English: the first button asks the own-dataset studies for a new import (the fake one keeps the
    // series) and lets the applicability test replace the imported series.
    prompt.answer = ButtonPressed::First;
    for (const Case& c : cases) {
        CancellingProgress cancelling;
        cancelling.when
            = [&](const QString& info, int ranges) { return c.when(info, ranges, searchSecondRun); };
        CalculationDriver driver(dm.Environment(), dm.Dossier, tables, c.mode, prompt, cancelling);
        driver.threads = c.threads;
        const engine::PeakFields peaks = driver.state.peaks;
        ASSERT_TRUE(driver.Admit(p)) << c.name;
        try {
            driver.Run(p);
            ADD_FAILURE() << c.name << ": not cancelled";
        } catch (const EAbort& e) {
            EXPECT_EQ(e.message(), "Calculation cancelled") << c.name;
        }
        EXPECT_EQ(tables.Tbl_EvInf.RecordCount(), 0u) << c.name;
        EXPECT_EQ(tables.Tbl_Resultat.RecordCount(), 0u) << c.name;
        EXPECT_EQ(tables.Tbl_Resultatb.RecordCount(), 0u) << c.name;
        EXPECT_EQ(driver.state.peaks.NH4_N_peak_cc, peaks.NH4_N_peak_cc) << c.name;
        EXPECT_NE(QFile::exists(StudyFileName(dm.DataFolderPath())), c.tablesChanged) << c.name;
        EXPECT_EQ(cancelling.info, QString()) << c.name; // the run's end as after any error
        EXPECT_EQ(cancelling.position, 0) << c.name;

        // The next "Next" starts afresh: Admit clears the request.
        if (c.threads == 2) {
            cancelling.when = nullptr;
            const StudyRecord again = driver.Next(p);
            EXPECT_EQ(again.end, CalculationEnd::ResultPage);
            EXPECT_EQ(tables.Tbl_Resultat.RecordCount(), static_cast<std::uint32_t>(again.runs));
        }
    }
}

// A study killed while its runs are being published (the child stops after eight runs and is
// killed there): the event and result tables on the disk are those of the study before, byte for
// byte, index included.
TEST_F(Driver, AStudyKilledMidRunLeavesThePreviousResultTablesWhole)
{
    LoadReferenceIntoImport();
    dm.Langue = Language::English;
    ProjectParameters p;
    p.NbDiv = 3;
    CalculationDriver before(dm.Environment(), dm.Dossier, tables, StudyMode::OwnDataset, prompt, progress);
    ASSERT_EQ(before.Next(p).end, CalculationEnd::ResultPage);
    std::vector<QString> files;
    for (store::Table* t : { &tables.Tbl_EvInf, &tables.Tbl_Resultat, &tables.Tbl_Resultatb }) {
        t->Flush();
        const QFileInfo dbf(t->filePath());
        files.push_back(dbf.filePath());
        files.push_back(dbf.absolutePath() + '/' + dbf.completeBaseName() + ".CDX");
    }
    std::vector<QByteArray> previous;
    for (const QString& file : files)
        previous.push_back(Bytes(file));
    ASSERT_GT(previous[2].size(), 1000); // RESULTAT holds the rows of every run

    // Tells the parent once eight runs are published ("CALCULATION IN PROGRESS 8/n"), then waits.
    class HaltAfterRuns final : public Progress {
    public:
        explicit HaltAfterRuns(int fd)
            : fd_(fd)
        {
        }
        void SetRange(int, int) override { }
        void SetPosition(int) override { }
        void SetInfo(const QString& info) override
        {
            if (!info.startsWith("CALCULATION IN PROGRESS ")
                || info.section(' ', 3).section('/', 0, 0).toInt() < 8)
                return;
            test::HaltHere(fd_);
        }

    private:
        int fd_;
    };
    ASSERT_NO_FATAL_FAILURE(test::KillMidway([&](int halfway) {
        try {
            HaltAfterRuns halt(halfway);
            CalculationDriver next(dm.Environment(), dm.Dossier, tables, StudyMode::OwnDataset, prompt, halt);
            next.threads = 1;
            p.NbDiv = 5; // other areas, other rows
            next.Next(p);
        } catch (...) {
        }
    }));

    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_TRUE(Bytes(files[i]) == previous[i]) << files[i].toStdString();
    // The killed study was rebuilding them beside: its new files are there, never in their place.
    const QFileInfo resultat(files[2]);
    EXPECT_TRUE(QFileInfo::exists(
        resultat.absolutePath() + '/' + resultat.completeBaseName() + "~." + resultat.suffix()));
}

} // namespace
