// The printed results report of the sample workbook's study (two years of 6-minute rows, 12
// areas, 120 runs): the 45 charts built offscreen from the results' records and linked to their
// slots, then the 37 pages written as a PDF file with the charts as vectors, or printed (on a
// printer that writes PDF) from the charts' pictures saved as JPEG files, as the printer and the
// preview get them. `--hourly` takes the study of the hourly sample instead.
#include "core/app/program_format.h"
#include "core/results/report_parameters.h"
#include "core/results/results_model.h"
#include "gui/report/chart_source.h"
#include "gui/report/report_canvas.h"
#include "gui/report/report_print_event.h"
#include "gui/report/report_renderer.h"
#include "gui/report/results_report.h"
#include "sample_study.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace nimbel;

namespace {

bench::SampleStudy* study = nullptr;
results::ResultsModel model; // what the report draws

void RunReport(const gui::report::ReportRunner& runner)
{
    const std::unique_ptr<gui::report::ReportProject> project = gui::report::MakeResultsReportProject();
    gui::report::ModelChartSource charts(model, Language::English);
    gui::report::RunResultsReport(*project, charts,
        results::MakeReportParameters(study->record, model, Language::English, app::ProgramFormat::Program()),
        Language::English, runner);
}

void WriteReportPdf(benchmark::State& state)
{
    const QString pdf = study->root.path() + QStringLiteral("/report.pdf");
    for (auto _ : state) {
        RunReport({ [&](const gui::report::Report& report, const gui::report::ReportParameters& values) {
            gui::report::WriteReportPdf(report, values, pdf, Language::English);
        } });
    }
    state.counters["pages"] = results::kReportPages;
    state.counters["MB"] = static_cast<double>(QFileInfo(pdf).size()) / (1024.0 * 1024.0);
}

void PrintReportFromPictures(benchmark::State& state)
{
    const QString printed = study->root.path() + QStringLiteral("/printed.pdf");
    for (auto _ : state) {
        RunReport({ [&](const gui::report::Report& report, const gui::report::ReportParameters& values) {
                       QPrinter printer(QPrinter::HighResolution);
                       printer.setOutputFormat(QPrinter::PdfFormat);
                       printer.setOutputFileName(printed);
                       printer.setFullPage(true);
                       printer.setPageOrientation(QPageLayout::Landscape);
                       gui::report::RenderOptions options;
                       options.pictureFiles = true;
                       gui::report::RenderReport(report, values, printer, options);
                   },
            true });
    }
    state.counters["MB"] = static_cast<double>(QFileInfo(printed).size()) / (1024.0 * 1024.0);
}

} // namespace

BENCHMARK(WriteReportPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(10.0);
BENCHMARK(PrintReportFromPictures)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(10.0);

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
