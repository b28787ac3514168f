// One engine run over a leap year of 6-minute rows (87,840), as an own-dataset study makes 110
// of them: "TKN" on a separate-sewer and on a combined-sewer filter, and "COD"; and the four runs
// of one filter made one by one and on one water, as the study makes them.
#include "core/engine/sizing_engine.h"
#include "core/progress.h"
#include "synthetic_year.h"

#include <QDateTime>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdint>

using namespace nimbel;
using namespace nimbel::engine;
using namespace nimbel::bench;

namespace {

void OneRun(benchmark::State& state, const char* network, const char* pollutant)
{
    const SizingEngine engine(Settings(network), Year());
    NoProgress progress;
    const QString p = QString::fromLatin1(pollutant);
    // The working columns of the pair of runs, as a study keeps them.
    NitrogenColumns columns = Year().nitrogen;
    double checksum = 0;
    for (auto _ : state) {
        const RunResult r = engine.Run({ p, PollutantFromCode(p), 180.0, 1, &columns }, progress);
        checksum += r.real_peak_ma_cc;
        benchmark::DoNotOptimize(checksum);
    }
    state.counters["rows"] = static_cast<double>(Year().size());
}

void TknSeparateSewer(benchmark::State& state)
{
    OneRun(state, "SS", "TKN");
}
void TknCombinedSewer(benchmark::State& state)
{
    OneRun(state, "CS", "TKN");
}
void CodSeparateSewer(benchmark::State& state)
{
    OneRun(state, "SS", "COD");
}

// The four runs of a filter of the study's first material, made one by one and on one water.
void FourRunsOneByOne(benchmark::State& state)
{
    const SizingEngine engine(Settings("SS"), Year());
    NoProgress progress;
    NitrogenColumns columns = Year().nitrogen;
    for (auto _ : state) {
        for (const char* p : { "TKN", "COD", "TSS", "NO3" }) {
            const QString pollutant = QString::fromLatin1(p);
            benchmark::DoNotOptimize(
                engine.Run({ pollutant, PollutantFromCode(pollutant), 180.0, 1, &columns }, progress));
        }
    }
}
void FourRunsOnOneWater(benchmark::State& state)
{
    const SizingEngine engine(Settings("SS"), Year());
    NitrogenColumns columns = Year().nitrogen;
    std::vector<RunRequest> requests;
    for (const char* p : { "TKN", "COD", "TSS", "NO3" })
        requests.push_back(
            { QString::fromLatin1(p), PollutantFromCode(QString::fromLatin1(p)), 180.0, 1, &columns });
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.RunOnOneWater(requests));
}

} // namespace

BENCHMARK(TknSeparateSewer)->Unit(benchmark::kMillisecond);
BENCHMARK(TknCombinedSewer)->Unit(benchmark::kMillisecond);
BENCHMARK(CodSeparateSewer)->Unit(benchmark::kMillisecond);
BENCHMARK(FourRunsOneByOne)->Unit(benchmark::kMillisecond);
BENCHMARK(FourRunsOnOneWater)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
