// "Next" as a core routine: admission, checks, the applicability search and the own-dataset grid
// on a shipped reference series, and the grid's sameness whatever the number of threads.
#include "core/app/settings_file.h"
#include "core/app/tdm.h"
#include "core/calc/calculation_driver.h"
#include "core/intake/reference_series.h"
#include "core/progress.h"
#include "core/prompt.h"
#include "core/tables/calc_page_tables.h"
#include "support/program_folders.h"
#include "support/temp_dir.h"
#include "support/temp_folder_override.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace nimbel;
using namespace nimbel::calc;

namespace {

const QString kReference = QStringLiteral(NIMBEL_BINARY_DIR "/src/cli/Source/125.csv");

class FakePrompt : public Prompt {
public:
    int answer = 1;
    bool importAnswer = true;
    QStringList errors;
    int questions = 0;
    int imports = 0;
    int AskConfirmation(const QString&, const QString&, const QString&, const QString&) override
    {
        ++questions;
        return answer;
    }
    void ShowError(const QString& title, const QString& detail) override { errors << title + ": " + detail; }
    bool RunImport() override
    {
        ++imports;
        return importAnswer;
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
    void LoadReferenceIntoImport()
    {
        app::RunLog quiet;
        intake::StepContext context { quiet, progress, dm.Format };
        ASSERT_TRUE(intake::LoadReferenceSeries(dm.Tbl_Import, kReference, { 50, 2000, 0, "SS" }, context));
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
    CalculationDriver driver(dm, tables, "OD", prompt, progress);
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
        int langue;
        int answer;
        int imports;
    };
    for (const Case c : { Case { 1, 1, 1 }, Case { 1, 7, 0 }, Case { 0, 7, 1 }, Case { 0, 1, 0 } }) {
        dm.Langue = c.langue;
        prompt.imports = 0;
        prompt.answer = c.answer;
        prompt.importAnswer = false; // a cancelled import refuses; kept data goes on
        p.Coderegion = "9"; // stop at the region check, right after admission
        const CalculationEnd end = driver.Next(p).end;
        EXPECT_EQ(prompt.imports, c.imports) << c.langue << " " << c.answer;
        EXPECT_EQ(end, c.imports ? CalculationEnd::Refused : CalculationEnd::Stopped)
            << c.langue << " " << c.answer;
    }
}

TEST_F(Driver, RegionAndLandChecksStopWithTheirMessage)
{
    dm.Langue = 1;
    ProjectParameters p;
    p.Coderegion = "9";
    CalculationDriver driver(dm, tables, "AT", prompt, progress);
    EXPECT_EQ(driver.Next(p).end, CalculationEnd::Stopped);
    EXPECT_EQ(prompt.errors.last(), "REGION: This region does not exist");
    p.Coderegion = "1";
    p.A_land = 100;
    const StudyRecord small = driver.Next(p);
    EXPECT_EQ(small.end, CalculationEnd::Stopped);
    EXPECT_EQ(
        prompt.errors.last(), "WARNING: The available land area is insufficient to detain the design load");
    EXPECT_NEAR(small.A_min, 123.94, 0.005);

    // A grid step of 0: refused with a message instead of an endless grid.
    LoadReferenceIntoImport();
    CalculationDriver od(dm, tables, "OD", prompt, progress);
    p.A_land = 500;
    p.NbDiv = 1000;
    p.Precision = 0;
    prompt.answer = 7; // keep the data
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
    dm.Langue = 1;
    ProjectParameters p; // region "1", imperviousness "25": Source/125.csv
    p.Wetland_type = 0;
    CalculationDriver driver(dm, tables, "AT", prompt, progress);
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
    EXPECT_EQ(r.NetworkType, "SS");
    EXPECT_EQ(tables.Tbl_Resultat.RecordCount(), 0u); // a search writes no result rows

    // A missing reference file is reported and the verdict opens without a solution.
    p.Imp_coef = "30";
    const StudyRecord missing = driver.Next(p);
    EXPECT_EQ(missing.end, CalculationEnd::ResultPage);
    EXPECT_EQ(prompt.errors.last(), "DATA FILE: Data file not found");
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
        CalculationDriver driver(dm, tables, "AT", prompt, progress);
        const StudyRecord r = driver.Next(p);
        ASSERT_EQ(r.end, CalculationEnd::ResultPage) << prompt.errors.join("; ").toStdString();
        EXPECT_EQ(r.SolutionFound, c.SolutionFound);
        EXPECT_EQ(r.AreaFound, c.AreaFound);
        EXPECT_EQ(r.runs, c.runs);
    }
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
    prompt.answer = 7; // French: keep the data
    std::map<QString, QByteArray> first;
    for (const int threads : { 1, 2 }) {
        tables.Create(dm.DB_Dossier.dataPath(), dm.Dev, dm.Langue);
        CalculationDriver driver(dm, tables, "OD", prompt, progress);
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
    prompt.answer = 7;
    CalculationDriver driver(dm, tables, "OD", prompt, progress);
    const StudyRecord r = driver.Next(p);
    ASSERT_EQ(r.end, CalculationEnd::ResultPage);
    EXPECT_EQ(r.runs, 0);
    EXPECT_EQ(tables.Tbl_Resultat.RecordCount(), 1u); // neither emptied nor filled
}

} // namespace
