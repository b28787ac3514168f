// The micropollutant calculation for three micropollutants over a leap year of 6-minute rows:
// from MESURE.DBF to MESMIP and RESMIP written, with the copy, the flow frequencies, the inlet
// concentrations and the three fate runs; and the same after the study of the hourly sample
// workbook, whose critical year is worked at 6 minutes.
#include "core/app/tdm.h"
#include "core/calc/study_record.h"
#include "core/micro/mip_calculation.h"
#include "core/micro/mip_parameters.h"
#include "core/micro/mip_tables.h"
#include "core/progress.h"
#include "core/store/bulk_writes.h"
#include "sample_study.h"
#include "synthetic_year.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace nimbel;
using namespace nimbel::bench;

namespace {

// Fills only the date, the time and the inflow of each row, from the synthetic year.
void FillMesure(store::Table& mesure)
{
    const MesureSeries& year = Year();
    store::BulkAppend bulk(mesure);
    for (std::size_t i = 0; i < year.size(); ++i) {
        mesure.Append();
        mesure.SetDate("DATEMES", year.DATEMES[i]);
        // The remainder restarts the clock at midnight every 240 rows: row 100 is 100 * 360 =
        // 36,000 s, or 10:00:00.
        mesure.SetString(
            "TIMEMES", QTime(0, 0).addSecs(static_cast<int>(i % 240) * 360).toString("HH:mm:ss"));
        mesure.SetFloat("INFLOW", year.INFLOW[i]);
        mesure.Post();
    }
    // The bulk append ends before the table goes back to its first row.
    bulk.End();
    mesure.First();
}

micro::MipParameters ThreeMicropollutants()
{
    micro::MipParameters p;
    p.Surface = 200;
    p.Percentile = 90;
    // The count is set before the loop fills entries 0 to 2.
    p.ChangeNb(3);
    for (int g = 0; g < 3; ++g) {
        micro::TMip& m = p.Mip[static_cast<std::size_t>(g)];
        // The type is set before the name, because the name's index counts within the type: 0 is
        // As among the metals but BPA among the organics, and 1 is Cd.
        m.ChangeType(g == 1 ? micro::Organic : micro::Metallic);
        m.ChangeNom(g == 2 ? 1 : 0); // As, BPA, Cd
        m.CMed = 20;
        m.CMax = 40;
        m.CMin = 5;
        m.Fp = 30;
        m.Math = 50;
    }
    return p;
}

void FateOfThreeMicropollutants(benchmark::State& state, const char* network)
{
    QTemporaryDir root;
    // The variable is set before StartUp and holds for the whole process, so temporary files go to
    // this run's own folder.
    qputenv("TMPDIR", root.path().toLocal8Bit());
    app::StartUpEnvironment env;
    env.ProgramFilePath = root.path() + QStringLiteral("/program/nimbel");
    env.WindowsFolder = root.path() + QStringLiteral("/etc");
    env.HostName = QStringLiteral("bench");
    env.UserDataFolder = root.path() + QStringLiteral("/data/");
    QDir(root.path()).mkpath(QStringLiteral("program"));
    app::TDM dm;
    dm.StartUp(env);
    dm.OpenDataFolder();
    // The study takes the code of the first region in the table, which can be read only once the
    // data folder is open.
    dm.Tbl_Region.First();
    calc::StudyRecord study;
    study.constants = Settings(network).constants;
    study.NetworkType = NetworkOfCode(QLatin1String(network)).value();
    study.Coderegion = dm.Tbl_Region.AsString("CODE");
    FillMesure(dm.Tbl_Mesure);
    micro::MipTables tables;
    tables.Create(dm.DB_Dossier.dataPath(), 0, Language::English);
    const micro::MipParameters p = ThreeMicropollutants();
    NoProgress progress;
    for (auto _ : state) {
        const QString problem
            = micro::RunMipCalculation(dm.Environment(), dm.Dossier, study, tables, p, progress).problem;
        if (!problem.isEmpty()) {
            // SkipWithError does not leave the loop by itself, hence the break.
            state.SkipWithError(problem.toStdString().c_str());
            break;
        }
    }
    // The counts are read before Remove, and show what the last iteration left in the tables.
    state.counters["rows"] = tables.Tbl_MesMip.RecordCount();
    state.counters["events"] = tables.Tbl_ResMip.RecordCount();
    // The tables were created in the data folder, so they are removed before it is closed.
    tables.Remove();
    dm.CloseDataFolder();
}

// Here MESURE and the study record come from a real study, run once before the timing, instead of
// FillMesure. The sample's destructor closes the data folder, so only the micropollutant tables
// are removed here.
void FateAfterTheHourlySample(benchmark::State& state)
{
    SampleStudy sample;
    if (!sample.Run(true)) {
        state.SkipWithError("build the hourly sample workbook first");
        return;
    }
    micro::MipTables tables;
    tables.Create(sample.dm.DB_Dossier.dataPath(), 0, Language::English);
    const micro::MipParameters p = ThreeMicropollutants();
    NoProgress progress;
    for (auto _ : state) {
        const QString problem = micro::RunMipCalculation(
            sample.dm.Environment(), sample.dm.Dossier, sample.record, tables, p, progress)
                                    .problem;
        if (!problem.isEmpty()) {
            const std::string why = problem.toStdString();
            state.SkipWithError(why.c_str());
            break;
        }
    }
    state.counters["rows"] = tables.Tbl_MesMip.RecordCount();
    state.counters["events"] = tables.Tbl_ResMip.RecordCount();
    tables.Remove();
}

} // namespace

// UseRealTime makes the wall time, not the CPU time of the main thread, decide how many iterations
// are run.
BENCHMARK(FateAfterTheHourlySample)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
// The second argument names the run and the third is passed as the network, so one function times
// both sewer types.
BENCHMARK_CAPTURE(FateOfThreeMicropollutants, SS, "SS")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK_CAPTURE(FateOfThreeMicropollutants, CS, "CS")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK_MAIN();
