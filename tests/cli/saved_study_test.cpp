// The saved study: an own-dataset study and its micropollutants made in this process through the
// record, and by nimbel-cli in two processes (study, then micro on the saved study), give the same
// tables, run log and results; a saved study that no longer matches is refused with its reason
// and the study runs again.
#include "cli/micro_summary.h"
#include "cli/params_file.h"
#include "cli_run.h"
#include "core/app/install_paths.h"
#include "core/app/settings_file.h"
#include "core/app/tdm.h"
#include "core/calc/calculation_driver.h"
#include "core/calc/study_file.h"
#include "core/micro/mip_calculation.h"
#include "core/micro/mip_parameters.h"
#include "core/micro/mip_results.h"
#include "core/micro/mip_tables.h"
#include "core/progress.h"
#include "core/prompt.h"
#include "core/tables/calc_page_tables.h"
#include "support/keep_series.h"
#include "support/program_folders.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace nimbel;
using test::CliRun;
using test::Contents;
using test::RunCli;

namespace {

const char kMip[] = "[Micropollutants]\nMip_Surface=200\nMip_Percentile=90\nMip_Nb=2\n"
                    "Mip_1_CMed=20\nMip_1_CMax=40\nMip_1_CMin=5\nMip_1_Fp=30\nMip_1_Math=50\n"
                    "Mip_2_Type=1\nMip_2_Nom=0\nMip_2_CMed=2\nMip_2_CMax=5\nMip_2_CMin=1\nMip_2_Math=50\n";

const char* const kStudyTables[] = { "MESJOUR", "RESULTAT", "RESULTATB", "EVINF" };
const char* const kMipTables[] = { "MESMIP", "RESMIP" };

// The .DBF of a table and its .CDX when it has one, flushed first.
void AddTableFiles(std::map<QString, QByteArray>& files, const QString& name, store::Table& table)
{
    table.Flush();
    const QFileInfo dbf(table.filePath());
    files[name + ".DBF"] = Contents(dbf.absoluteFilePath());
    const QString cdx = app::FindFileNoCase(dbf.absolutePath(), dbf.completeBaseName() + ".cdx");
    if (!cdx.isEmpty())
        files[name + ".CDX"] = Contents(cdx);
}

class SavedStudy : public test::CliStudy {
protected:
    void SetUp() override
    {
        CliStudy::SetUp();
        test::WriteText(root.file("mip.ini"), kMip);
        ASSERT_EQ(RunCli(Global() << "import" << NIMBEL_SAMPLE_WORKBOOK).code, 0);
    }

    // What the desktop program does with the same folders in one process: the study through
    // the driver, whose record goes straight to the micropollutant calculation.
    struct InProcess {
        calc::StudyRecord study;
        std::map<QString, QByteArray> files;
        QJsonObject micro;
    };
    InProcess RunInProcess(const QString& folder)
    {
        const QString base = root.file(folder + "/base");
        EXPECT_TRUE(QDir().mkpath(base));
        EXPECT_TRUE(QFile::link(QStringLiteral(NIMBEL_REFERENCE_SOURCE), base + "/Source"));
        const QStringList global { "--base", base, "--data", root.file(folder + "/data") };
        EXPECT_EQ(RunCli(QStringList(global) << "import" << NIMBEL_SAMPLE_WORKBOOK).code, 0);

        app::StartUpEnvironment environment = app::StartUpEnvironment::FromSystem("nimbel");
        environment.ProgramFilePath = base + "/nimbel";
        environment.WindowsFolder = base;
        app::TDM dm;
        dm.StartUp(environment);
        dm.Langue = Language::English;
        dm.ApplyButtonCaptions();
        dm.Debug = true;
        dm.FilesPath = app::FolderPath(root.file(folder));
        dm.DossierName = "data";
        dm.OpenDataFolder();
        calc::ProjectParameters p;
        {
            const app::SettingsFile settings(dm.SettingsFileName(), dm.Format);
            p = cli::ApplyParamsFile(
                calc::ReadProjectParameters(settings, dm.UserSection()), root.file("params.ini"));
        }
        const micro::MipParameters mip
            = micro::ReadMipParameters(app::SettingsFile(root.file("mip.ini"), dm.Format), "Micropollutants");

        InProcess run;
        tables::CalcPageTables tables;
        tables.Create(dm.DB_Dossier.dataPath(), dm.Dev, dm.Langue);
        test::KeepSeries prompt;
        NoProgress progress;
        calc::CalculationDriver driver(
            dm.Environment(), dm.Dossier, tables, StudyMode::OwnDataset, prompt, progress);
        run.study = driver.Next(p);
        EXPECT_EQ(run.study.end, calc::CalculationEnd::ResultPage);
        micro::MipTables mipTables;
        mipTables.Create(dm.DB_Dossier.dataPath(), dm.Dev, dm.Langue);
        const micro::MipCalculationResult fate
            = micro::RunMipCalculation(dm.Environment(), dm.Dossier, run.study, mipTables, mip, progress);
        EXPECT_EQ(fate.problem, QString());
        run.micro = cli::MicroJson(micro::ReadMipResults(mipTables.Tbl_ResMip, mip, fate, dm.Langue));

        AddTableFiles(run.files, "MESJOUR", tables.Tbl_MesJour);
        AddTableFiles(run.files, "RESULTAT", tables.Tbl_Resultat);
        AddTableFiles(run.files, "RESULTATB", tables.Tbl_Resultatb);
        AddTableFiles(run.files, "EVINF", tables.Tbl_EvInf);
        AddTableFiles(run.files, "MESURE", dm.Tbl_Mesure);
        AddTableFiles(run.files, "MESMIP", mipTables.Tbl_MesMip);
        AddTableFiles(run.files, "RESMIP", mipTables.Tbl_ResMip);
        run.files["log"] = Contents(dm.LogFileName());
        dm.CloseDataFolder();
        return run;
    }

    QString StudyFile() const { return root.file("data/STUDY.JSON"); }
};

TEST_F(SavedStudy, OneProcessThroughTheRecordAndTwoThroughTheSavedStudyGiveTheSameTablesAndLog)
{
    const InProcess one = RunInProcess("one");
    ASSERT_GT(one.files.at("RESULTATB.DBF").size(), 1000);
    ASSERT_TRUE(one.files.at("log").contains("User input"));

    const QString studyKeep = root.file("study");
    const CliRun study = RunCli(Global() << "--lang"
                                         << "en"
                                         << "--debug"
                                         << "study"
                                         << "--yes"
                                         << "--keep" << studyKeep);
    ASSERT_EQ(study.code, 0) << study.err.toStdString();
    // The saved record is the one this process returned, to the last bit.
    EXPECT_TRUE(calc::LoadStudyRecord(StudyFile(), Language::English) == one.study);

    // micro in a process of its own: no question to answer, the study not run again (neither
    // MESURE.DBF nor the run log is rewritten).
    const QString mesure = root.file("data/MESURE.DBF");
    const QString log = root.file("base/nimbel.log");
    const QDateTime mesureWritten = QFileInfo(mesure).lastModified();
    const QDateTime logWritten = QFileInfo(log).lastModified();
    const QString microKeep = root.file("micro");
    const CliRun micro = RunCli(Global() << "--lang"
                                         << "en"
                                         << "--debug"
                                         << "--json"
                                         << "micro"
                                         << "--mip" << root.file("mip.ini") << "--keep" << microKeep);
    ASSERT_EQ(micro.code, 0) << micro.err.toStdString();
    EXPECT_TRUE(micro.err.contains(
        "The saved study " + StudyFile() + " matches the series: it is used, the study is not run again"))
        << micro.err.toStdString();
    EXPECT_EQ(QFileInfo(mesure).lastModified(), mesureWritten);
    EXPECT_EQ(QFileInfo(log).lastModified(), logWritten);
    EXPECT_EQ(QJsonDocument::fromJson(micro.out).object(), one.micro) << micro.out.toStdString();

    std::map<QString, QByteArray> two;
    for (const char* name : kStudyTables) {
        for (const char* extension : { ".DBF", ".CDX" })
            two[QLatin1String(name) + extension] = Contents(studyKeep + '/' + name + extension);
    }
    for (const char* name : kMipTables) {
        for (const char* extension : { ".DBF", ".CDX" })
            two[QLatin1String(name) + extension] = Contents(microKeep + '/' + name + extension);
    }
    two["MESURE.DBF"] = Contents(mesure);
    two["log"] = Contents(log);
    ASSERT_EQ(two.size(), one.files.size());
    for (const auto& [name, bytes] : one.files) {
        // The headers' update dates are the same day for both runs: whole files compare.
        EXPECT_TRUE(bytes == two.at(name)) << name.toStdString() << " differs";
    }

    // A micro that runs the study itself gives the same micropollutant tables and results.
    const QString rerunKeep = root.file("rerun");
    const CliRun rerun = RunCli(Global() << "--lang"
                                         << "en"
                                         << "--json"
                                         << "micro"
                                         << "--rerun"
                                         << "--yes"
                                         << "--mip" << root.file("mip.ini") << "--keep" << rerunKeep);
    ASSERT_EQ(rerun.code, 0) << rerun.err.toStdString();
    EXPECT_FALSE(rerun.err.contains("saved study")) << rerun.err.toStdString();
    EXPECT_NE(QFileInfo(mesure).lastModified(), mesureWritten);
    EXPECT_EQ(rerun.out, micro.out);
    for (const char* name : kMipTables) {
        for (const char* extension : { ".DBF", ".CDX" }) {
            const QString file = QLatin1String(name) + extension;
            EXPECT_TRUE(Contents(rerunKeep + '/' + file) == two.at(file)) << file.toStdString();
        }
    }
}

TEST_F(SavedStudy, AStudyThatNoLongerMatchesIsRefusedWithItsReasonAndRunsAgain)
{
    ASSERT_EQ(RunCli(Global() << "study"
                              << "--yes")
                  .code,
        0);
    const QString mesure = root.file("data/MESURE.DBF");
    // Each case changes one thing; the study that then runs is saved again, so the next case
    // starts from a saved study that matches.
    struct Case {
        const char* name;
        std::function<void()> change;
        QStringList extra; // options of the micro run
        const char* langue;
        QString expected;
    };
    const QString head = "The saved study does not match the series (" + StudyFile() + ": ";
    const Case cases[] = {
        // The same dates with other volumes: the import removes the study of the series before.
        { "series re-imported in another unit",
            [&] {
                ASSERT_EQ(RunCli(Global() << "import" << NIMBEL_SAMPLE_WORKBOOK << "--yes"
                                          << "--inflow-unit"
                                          << "m3h")
                              .code,
                    0);
            },
            {}, "en", "No saved study (" + StudyFile() + " does not exist): running the study" },
        // And a saved study that outlived an import (put back here by hand) is told by its content.
        { "a study that outlived an import",
            [&] {
                const QByteArray study = Contents(StudyFile());
                ASSERT_EQ(RunCli(Global() << "import" << NIMBEL_SAMPLE_WORKBOOK << "--yes").code, 0);
                test::WriteText(StudyFile(), study);
            },
            {}, "en",
            head
                + "IMPORT.DBF has been written since the study (another series of the same dates)): running "
                  "the "
                  "study again" },
        { "MESURE.DBF changed",
            [&] {
                // One digit of the first row's inflow, as another program writing the table would.
                QFile file(mesure);
                ASSERT_TRUE(file.open(QIODevice::ReadWrite));
                const QByteArray header = file.read(32);
                const int headerLength
                    = static_cast<unsigned char>(header[8]) | static_cast<unsigned char>(header[9]) << 8;
                const qint64 lastInflowDigit = headerLength + 1 + 8 + 8 + 19; // flag, DATEMES, TIMEMES
                ASSERT_TRUE(file.seek(lastInflowDigit));
                const char digit = file.read(1)[0];
                ASSERT_TRUE(file.seek(lastInflowDigit));
                file.write(digit == '1' ? "2" : "1");
            },
            {}, "en", head + "MESURE.DBF has been written since the study): running the study again" },
        { "other parameters",
            [&] { test::WriteText(root.file("other.ini"), "[Parameters]\nNbdiv=4\nPrecision=0\n"); },
            { "--params", root.file("other.ini") }, "en",
            head + "the parameter NbDiv is 4 now and was 3 in the study): running the study again" },
        { "unreadable", [&] { test::WriteText(StudyFile(), "{\"format\": 1,"); }, {}, "fr",
            QString::fromUtf8("L'étude enregistrée ne correspond pas à la série (") + StudyFile()
                + QString::fromUtf8(" : ce n'est pas une étude enregistrée (JSON, ") },
        { "missing", [&] { QFile::remove(StudyFile()); }, {}, "en",
            "No saved study (" + StudyFile() + " does not exist): running the study" },
    };
    for (const Case& c : cases) {
        c.change();
        const CliRun run = RunCli(Global() << "--lang" << c.langue << "micro"
                                           << "--yes"
                                           << "--mip" << root.file("mip.ini") << c.extra);
        EXPECT_EQ(run.code, 0) << c.name << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.expected)) << c.name << ": " << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("is used")) << c.name;
        EXPECT_TRUE(QFileInfo::exists(StudyFile())) << c.name << ": the study that ran is saved";
    }

    // The last study saved matches: no answer is needed any more.
    const CliRun used = RunCli(Global() << "--lang"
                                        << "en"
                                        << "micro"
                                        << "--mip" << root.file("mip.ini"));
    EXPECT_EQ(used.code, 0) << used.err.toStdString();
    EXPECT_TRUE(used.err.contains("is used")) << used.err.toStdString();
}

} // namespace
