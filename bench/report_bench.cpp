// The printed results report of the sample workbook's study (two years of 6-minute rows, 12
// areas, 120 runs) written as a 37-page PDF: the 45 charts built offscreen from the results'
// records and drawn at 300 dpi, saved as JPEG files, linked to their slots and drawn on the pages.
// `--hourly` takes the study of the hourly sample instead.
#include "core/app/program_format.h"
#include "core/results/report_parameters.h"
#include "core/results/results_model.h"
#include "gui/report/chart_pictures.h"
#include "gui/report/report_canvas.h"
#include "gui/report/report_print_event.h"
#include "gui/report/report_renderer.h"
#include "gui/report/results_report.h"
#include "sample_study.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace nimbel;

namespace {

bench::SampleStudy* study = nullptr;
results::ResultsModel model; // what the report draws

void WriteReportPdf(benchmark::State& state)
{
    const QString pdf = study->root.path() + QStringLiteral("/report.pdf");
    for (auto _ : state) {
        const std::unique_ptr<gui::report::ReportProject> project = gui::report::MakeResultsReportProject();
        gui::report::ModelChartPictures pictures(model, 1);
        gui::report::RunResultsReport(*project, pictures,
            results::MakeReportParameters(study->record, model, 1, app::ProgramFormat::Program()), 1,
            [&](const gui::report::Report& report, const gui::report::ReportParameters& values) {
                gui::report::WriteReportPdf(report, values, pdf, 1);
            });
    }
    state.counters["pages"] = results::kReportPages;
    state.counters["MB"] = static_cast<double>(QFileInfo(pdf).size()) / (1024.0 * 1024.0);
}

} // namespace

BENCHMARK(WriteReportPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(10.0);

int main(int argc, char** argv)
{
    const bool hourly = bench::TakeHourlyOption(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    gui::report::UseProgramFonts();
    benchmark::Initialize(&argc, argv);
    auto sample = std::make_unique<bench::SampleStudy>();
    if (!sample->Run(hourly)) {
        std::fprintf(stderr, "The sample study did not run: build the sample workbook first.\n");
        return 1;
    }
    study = sample.get();
    model = results::BuildResultsModel(results::ResultTables::Of(study->tables), study->record);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
