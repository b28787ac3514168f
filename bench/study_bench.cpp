// A whole own-dataset study over a leap year of 6-minute rows (4 materials x 11 areas: 110 runs,
// tables and result rows included), on one thread and on every core; the sample workbook's study
// from its imported series (daily series, critical year, the grid and its tables), logged every
// 6 minutes and every hour; and an applicability test on a shipped reference series, from the
// file to the verdict.
#include "core/app/run_log.h"
#include "core/app/tdm.h"
#include "core/calc/calculation_driver.h"
#include "core/calc/grid_study.h"
#include "core/progress.h"
#include "core/prompt.h"
#include "core/tables/calc_page_tables.h"
#include "core/tables/reference_data.h"
#include "sample_study.h"
#include "synthetic_year.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <thread>

using namespace nimbel;
using namespace nimbel::bench;

namespace {

std::vector<MaterialValues> Materials()
{
    std::vector<MaterialValues> rows;
    for (int code = 1; code <= 4; ++code) {
        MaterialValues m = Settings("SS").material;
        m.CODE = code;
        m.AMD = code == 1 ? 0.0 : 0.03 * code;
        rows.push_back(m);
    }
    return rows;
}

void OwnDatasetStudy(benchmark::State& state)
{
    const int threads = static_cast<int>(state.range(0));
    QTemporaryDir temp;
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    calc::GridStudy study;
    study.series = &Year();
    study.settings = Settings("SS");
    study.settings.Debug = false;
    study.materials = Materials();
    for (int a = 0; a < 11; ++a)
        study.areas.push_back(124 + 32 * a);
    study.threads = threads;
    NoProgress progress;
    app::RunLog quiet;
    for (auto _ : state) {
        tables::CalcPageTables tables;
        tables.Create(temp.path(), 0, Language::English);
        engine::PeakFields peaks;
        const engine::ResultTables out { &tables.Tbl_EvInf, &tables.Tbl_Resultat, &tables.Tbl_Resultatb };
        const engine::NitrogenColumns last = calc::RunGridStudy(study, peaks, out, quiet, progress);
        benchmark::DoNotOptimize(last.size());
        state.counters["rows"] = tables.Tbl_Resultat.RecordCount();
    }
}

// The sample workbook's study on two threads, from the series in IMPORT.DBF to the result tables:
// argument 0 the 6-minute sample, 1 the same storms logged every hour (worked at 6 minutes).
void SampleWorkbookStudy(benchmark::State& state)
{
    const bool hourly = state.range(0) == 1;
    SampleStudy sample;
    if (!sample.Import(hourly)) {
        state.SkipWithError("build the sample workbooks first");
        return;
    }
    bench::KeepData keep;
    NoProgress progress;
    for (auto _ : state) {
        calc::CalculationDriver driver(
            sample.dm.Environment(), sample.dm.Dossier, sample.tables, QStringLiteral("OD"), keep, progress);
        driver.threads = 2;
        const calc::StudyRecord study = driver.Next(calc::ProjectParameters {});
        if (study.runs == 0) {
            const std::string why = ("the study did not run: " + study.notice.text).toStdString();
            state.SkipWithError(why.c_str());
            break;
        }
        state.counters["runs"] = study.runs;
        state.counters["rows"] = sample.dm.Tbl_Mesure.RecordCount();
    }
}

class ReplaceData : public KeepData {
public:
    // The reference series the previous iteration left in IMPORT.DBF is replaced.
    bool AskToGoOn(const QString&, const QString&, const QString&, const QString&) override { return true; }
};

void ApplicabilityTest(benchmark::State& state)
{
    const QString reference = QStringLiteral(NIMBEL_BINARY_DIR "/src/cli/Source/125.csv");
    if (!QFile::exists(reference)) {
        state.SkipWithError("build the reference series first");
        return;
    }
    QTemporaryDir root;
    QDir(root.path()).mkpath(QStringLiteral("program/Source"));
    QDir(root.path()).mkpath(QStringLiteral("tmp"));
    qputenv("TMPDIR", (root.path() + QStringLiteral("/tmp")).toLocal8Bit());
    QFile::link(reference, root.path() + QStringLiteral("/program/Source/125.csv"));
    app::StartUpEnvironment env;
    env.ProgramFilePath = root.path() + QStringLiteral("/program/nimbel");
    env.WindowsFolder = root.path() + QStringLiteral("/etc");
    env.HostName = QStringLiteral("bench");
    env.UserDataFolder = root.path() + QStringLiteral("/data/");
    app::TDM dm;
    dm.StartUp(env);
    dm.OpenDataFolder();
    tables::CalcPageTables tables;
    tables.Create(dm.DB_Dossier.dataPath(), 0, Language::English);
    ReplaceData prompt;
    NoProgress progress;
    calc::ProjectParameters p; // region "1", imperviousness 25 %, separate sewer outlet
    for (auto _ : state) {
        calc::CalculationDriver driver(
            dm.Environment(), dm.Dossier, tables, QStringLiteral("AT"), prompt, progress);
        const calc::StudyRecord study = driver.Next(p);
        if (study.runs == 0) {
            const std::string why = ("the study did not run: " + study.notice.text).toStdString();
            state.SkipWithError(why.c_str());
            break;
        }
        state.counters["runs"] = study.runs;
        state.counters["found"] = study.SolutionFound;
    }
    dm.CloseDataFolder();
}

} // namespace

BENCHMARK(OwnDatasetStudy)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(SampleWorkbookStudy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(ApplicabilityTest)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK_MAIN();
