// Two own-dataset studies of two data folders run at once in one process, each on its own
// thread, give byte for byte the tables, run log and saved study each gives alone: a study reads
// nothing of the program but its inputs and shares nothing with another one.
#include "core/calc/study_admission.h"
#include "core/calc/study_file.h"
#include "core/calc/study_run.h"
#include "core/progress.h"
#include "core/tables/calc_page_tables.h"
#include "core/tables/data_folder.h"
#include "support/keep_series.h"
#include "support/temp_dir.h"
#include "support/temp_folder_override.h"
#include "three_week_storms.h"

#include <QTime>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <thread>

using namespace nimbel;

namespace {

// Three weeks logged every 6 minutes: triangular storms on a few days, each folder's series
// scaled and shifted by `scale` so that the two studies have different answers.
void WriteSeries(store::Table& t, double scale)
{
    t.Zap();
    for (int day = 0; day < test::kStormDays; ++day) {
        for (int minute = 0; minute < 24 * 60; minute += 6) {
            const double rate = test::StormInflowRate(day, minute) * scale;
            const int n = day * 240 + minute / 6;
            t.Append();
            t.SetDate("DATEMES", test::kStormsFirstDay.addDays(day));
            t.SetString("TIMEMES", QTime(0, 0).addSecs(minute * 60).toString("hh:mm:ss"));
            t.SetFloat("INFLOW", std::round(rate * 6 * 1e6) / 1e6);
            t.SetFloat("COD", 60 * scale + n * 7 % 50);
            t.SetFloat("TKN", 3 + n % 11 * 0.5);
            t.SetFloat("TSS", 100 + n * 13 % 90);
            t.SetFloat("NO3", 1 + n % 5 * 0.25);
            t.Post();
        }
    }
    t.Flush();
}

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing) ") + path.toUtf8();
}

// One program's study of its own data folder, with its own settings file and run log.
class FolderStudy {
public:
    FolderStudy(const test::TempDir& root, const QString& name, double scale)
    {
        in_.environment.Langue = Language::English;
        in_.environment.Debug = true; // the run log is compared too
        in_.environment.SettingsFileName = root.file(name + ".ini");
        in_.environment.UserSection = QStringLiteral("CN_HOST");
        in_.environment.LogFileName = root.file(name + ".log");
        in_.environment.DataFolderPath = root.file(name);
        in_.mode = StudyMode::OwnDataset;
        in_.parameters.NbDiv = 3;
        in_.threads = 2;
        folder_.Open(in_.environment.DataFolderPath, Language::English);
        WriteSeries(folder_.Tbl_Import, scale);
    }
    ~FolderStudy() { folder_.Close(); }

    // Admits and runs the study, then every file it wrote, by name.
    std::map<QString, QByteArray> Run()
    {
        tables::CalcPageTables page;
        page.Create(folder_.path(), 0, Language::English);
        test::KeepSeries keep;
        NoProgress quiet;
        calc::StudyPageState state;
        std::map<QString, QByteArray> files;
        if (!calc::AdmitStudy(in_, folder_, page, keep))
            return files;
        const calc::StudyRecord r = calc::RunStudy(in_, folder_, page, state, quiet);
        EXPECT_EQ(r.end, calc::CalculationEnd::ResultPage) << r.notice.text.toStdString();
        EXPECT_GT(page.Tbl_Resultat.RecordCount(), 0u);
        for (store::Table* t :
            { &page.Tbl_Resultat, &page.Tbl_Resultatb, &page.Tbl_EvInf, &page.Tbl_MesJour })
            t->Flush();
        folder_.Tbl_Mesure.Flush();
        files["RESULTAT"] = Bytes(page.Tbl_Resultat.filePath());
        files["RESULTATB"] = Bytes(page.Tbl_Resultatb.filePath());
        files["EVINF"] = Bytes(page.Tbl_EvInf.filePath());
        files["MESJOUR"] = Bytes(page.Tbl_MesJour.filePath());
        files["MESURE"] = Bytes(folder_.Tbl_Mesure.filePath());
        files["STUDY.JSON"] = Bytes(calc::StudyFileName(folder_.path()));
        files["log"] = Bytes(in_.environment.LogFileName);
        return files;
    }

private:
    calc::StudyInputs in_;
    tables::DataFolder folder_;
};

void ExpectSameFiles(const std::map<QString, QByteArray>& alone,
    const std::map<QString, QByteArray>& together, const char* study)
{
    ASSERT_EQ(alone.size(), 7u) << study;
    ASSERT_EQ(together.size(), 7u) << study;
    for (const auto& [name, bytes] : alone) {
        EXPECT_FALSE(bytes.isEmpty()) << study << " " << name.toStdString();
        EXPECT_TRUE(bytes == together.at(name)) << study << ": " << name.toStdString() << " differs";
    }
}

TEST(ParallelStudies, TwoFoldersAtOnceGiveTheTablesOfEachAlone)
{
    test::TempDir root;
    QDir(root.path()).mkpath("tmp");
    test::TempFolderOverride tmp(root.file("tmp"));
    FolderStudy a(root, QStringLiteral("a"), 1.0);
    FolderStudy b(root, QStringLiteral("b"), 1.6);

    const std::map<QString, QByteArray> aloneA = a.Run();
    const std::map<QString, QByteArray> aloneB = b.Run();
    // The two series give two answers: equal tables below are not one study's seen twice.
    ASSERT_FALSE(aloneA.at("RESULTAT") == aloneB.at("RESULTAT"));

    std::map<QString, QByteArray> togetherA;
    std::map<QString, QByteArray> togetherB;
    std::thread first([&] { togetherA = a.Run(); });
    std::thread second([&] { togetherB = b.Run(); });
    first.join();
    second.join();

    ExpectSameFiles(aloneA, togetherA, "a");
    ExpectSameFiles(aloneB, togetherB, "b");
}

} // namespace
