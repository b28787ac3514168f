// The own-dataset results page built offscreen for the sample workbook's study (two years of
// 6-minute rows, 12 areas: 120 runs): the model read from the page tables, the 45 charts, the
// legends and the ranking table; and the same shown and painted once. `--hourly` takes the study
// of the hourly sample instead.
#include "gui/dm.h"
#include "gui/tfgesvisuod.h"
#include "sample_study.h"

#include <QApplication>
#include <QFile>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace nimbel;

namespace {

bench::SampleStudy* study = nullptr;

void BuildResultsPage(benchmark::State& state)
{
    for (auto _ : state) {
        gui::TFGesVisuOD page(nullptr, study->tables, study->record);
        benchmark::DoNotOptimize(page.Charts().size());
    }
    state.counters["runs"] = study->record.runs;
    state.counters["charts"] = 45;
}

void ShowResultsPage(benchmark::State& state)
{
    for (auto _ : state) {
        gui::TFGesVisuOD page(nullptr, study->tables, study->record);
        page.resize(1600, 900);
        page.show();
        const QPixmap picture = page.grab(); // lays out and paints the first tab
        benchmark::DoNotOptimize(picture.width());
    }
}

} // namespace

BENCHMARK(BuildResultsPage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(ShowResultsPage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

int main(int argc, char** argv)
{
    const bool hourly = bench::TakeHourlyOption(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto sample = std::make_unique<bench::SampleStudy>();
    if (!sample->Run(hourly)) {
        std::fprintf(stderr, "The sample study did not run: build the sample workbook first.\n");
        return 1;
    }
    study = sample.get();
    gui::SetDM(&study->dm);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gui::SetDM(nullptr);
    return 0;
}
