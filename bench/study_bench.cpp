// A whole own-dataset study over a leap year of 6-minute rows (4 materials x 11 areas: 110 runs,
// tables and result rows included), on one thread and on two, and beside 110 single runs; the
// sample workbook's study from its imported series (daily series, critical year, the grid and its
// tables), logged every 6 minutes and every hour; and an applicability test on a shipped
// reference series, from the file to the verdict.
#include "core/app/run_log.h"
#include "core/app/tdm.h"
#include "core/calc/calculation_driver.h"
#include "core/calc/grid_study.h"
#include "core/engine/sizing_engine.h"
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

#include <chrono>
#include <ctime>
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

calc::GridStudy OwnDataset(int threads)
{
    calc::GridStudy study;
    study.series = &Year();
    study.settings = Settings("SS");
    study.settings.Debug = false;
    study.materials = Materials();
    for (int a = 0; a < 11; ++a)
        study.areas.push_back(124 + 32 * a);
    study.threads = threads;
    return study;
}

// The study with its tables made afresh in `folder`; returns its RESULTAT rows.
double RunOwnDataset(const calc::GridStudy& study, const QString& folder)
{
    NoProgress progress;
    app::RunLog quiet;
    tables::CalcPageTables tables;
    tables.Create(folder, 0, Language::English);
    engine::PeakFields peaks;
    const engine::ResultTables out { &tables.Tbl_EvInf, &tables.Tbl_Resultat, &tables.Tbl_Resultatb };
    const engine::NitrogenColumns last = calc::RunGridStudy(study, peaks, out, quiet, progress);
    benchmark::DoNotOptimize(last.size());
    return tables.Tbl_Resultat.RecordCount();
}

void OwnDatasetStudy(benchmark::State& state)
{
    QTemporaryDir temp;
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    const calc::GridStudy study = OwnDataset(static_cast<int>(state.range(0)));
    for (auto _ : state)
        state.counters["rows"] = RunOwnDataset(study, temp.path());
}

// CPU time of the calling thread (s): the study on one thread runs there entirely, and other
// programs on the machine move it less than the wall time.
double ThreadSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The one-thread study and 110 single "TKN" runs on its filters (materials and areas in turn),
// timed side by side in each iteration. The counter `ratio` is the study's CPU time over the
// runs' (`ratio_wall` the same of the wall times): the runs of a filter share its water in the
// study, which brings the ratio under 1.
void StudyAgainstSingleRuns(benchmark::State& state)
{
    QTemporaryDir temp;
    qputenv("TMPDIR", temp.path().toLocal8Bit());
    const calc::GridStudy study = OwnDataset(1);
    std::vector<engine::SizingEngine> engines;
    for (const MaterialValues& m : study.materials) {
        engine::EngineSettings settings = study.settings;
        settings.material = m;
        engines.emplace_back(settings, Year());
    }
    NoProgress progress;
    engine::NitrogenColumns columns = Year().nitrogen;
    using Clock = std::chrono::steady_clock;
    double studyWall = 0, runsWall = 0, studyCpu = 0, runsCpu = 0; // s
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        const double startCpu = ThreadSeconds();
        benchmark::DoNotOptimize(RunOwnDataset(study, temp.path()));
        const Clock::time_point studied = Clock::now();
        const double studiedCpu = ThreadSeconds();
        for (int i = 0; i < 110; ++i) {
            const auto area
                = static_cast<double>(study.areas[static_cast<std::size_t>(i) % study.areas.size()]);
            const engine::RunResult r = engines[static_cast<std::size_t>(i) % engines.size()].Run(
                { QStringLiteral("TKN"), engine::Pollutant::TKN, area, i + 1, &columns }, progress);
            benchmark::DoNotOptimize(r.real_peak_ma_cc);
        }
        const Clock::time_point ran = Clock::now();
        const double ranCpu = ThreadSeconds();
        studyWall += std::chrono::duration<double>(studied - start).count();
        runsWall += std::chrono::duration<double>(ran - studied).count();
        studyCpu += studiedCpu - startCpu;
        runsCpu += ranCpu - studiedCpu;
        state.SetIterationTime(std::chrono::duration<double>(ran - start).count());
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["study_cpu_ms"] = 1000 * studyCpu / iterations;
    state.counters["tkn_runs_cpu_ms"] = 1000 * runsCpu / iterations;
    state.counters["ratio"] = studyCpu / runsCpu;
    state.counters["ratio_wall"] = studyWall / runsWall;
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
            sample.dm.Environment(), sample.dm.Dossier, sample.tables, StudyMode::OwnDataset, keep, progress);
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
            dm.Environment(), dm.Dossier, tables, StudyMode::ApplicabilityTest, prompt, progress);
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
BENCHMARK(StudyAgainstSingleRuns)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(4.0);
BENCHMARK(SampleWorkbookStudy)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(ApplicabilityTest)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK_MAIN();
