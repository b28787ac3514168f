// The printed results report of the sample workbook's study (two years of 6-minute rows, 12
// areas, 120 runs) written as a 37-page PDF: the 45 charts built offscreen from the results'
// records and drawn at 300 dpi, saved as JPEG files, linked to their slots and drawn on the pages.
#include "core/app/program_format.h"
#include "core/app/tdm.h"
#include "core/calc/calculation_driver.h"
#include "core/intake/workbook_import.h"
#include "core/progress.h"
#include "core/prompt.h"
#include "core/results/report_parameters.h"
#include "core/tables/calc_page_tables.h"
#include "gui/report/chart_pictures.h"
#include "gui/report/report_canvas.h"
#include "gui/report/report_print_event.h"
#include "gui/report/report_renderer.h"
#include "gui/report/results_report.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace nimbel;

namespace {

class KeepData : public Prompt {
public:
    int AskConfirmation(const QString&, const QString&, const QString&, const QString&) override { return 7; }
    void ShowError(const QString&, const QString&) override { }
    bool RunImport() override { return false; }
};

// The sample's study, run once; its results model is what the report draws.
struct SampleStudy {
    QTemporaryDir root;
    app::TDM dm;
    tables::CalcPageTables tables;
    calc::StudyRecord record;
    results::ResultsModel model;

    bool Run()
    {
        const QString sample = QStringLiteral(NIMBEL_BINARY_DIR "/sample/sample_dataset.xlsx");
        if (!QFile::exists(sample))
            return false;
        for (const char* folder : { "program", "etc", "tmp" })
            QDir(root.path()).mkpath(QLatin1String(folder));
        qputenv("TMPDIR", (root.path() + QStringLiteral("/tmp")).toLocal8Bit());
        app::StartUpEnvironment env;
        env.ProgramFilePath = root.path() + QStringLiteral("/program/nimbel");
        env.WindowsFolder = root.path() + QStringLiteral("/etc");
        env.HostName = QStringLiteral("bench");
        env.UserDataFolder = root.path() + QStringLiteral("/data/");
        dm.StartUp(env);
        dm.Langue = 1;
        dm.OpenDataFolder();
        NoProgress quiet;
        intake::WorkbookImportSettings import;
        import.fileName = sample;
        import.langue = dm.Langue;
        intake::ImportWorkbook(dm.Tbl_Import, import, quiet);
        tables.Create(dm.DB_Dossier.dataPath(), 0, 1);
        KeepData keep;
        calc::CalculationDriver driver(dm, tables, QStringLiteral("OD"), keep, quiet);
        record = driver.Next(calc::ProjectParameters {});
        if (record.end != calc::CalculationEnd::ResultPage)
            return false;
        model = results::BuildResultsModel(results::ResultTables::Of(tables), record);
        return record.Prepared;
    }
};

SampleStudy* study = nullptr;

void WriteReportPdf(benchmark::State& state)
{
    const QString pdf = study->root.path() + QStringLiteral("/report.pdf");
    for (auto _ : state) {
        const std::unique_ptr<gui::report::ReportProject> project = gui::report::MakeResultsReportProject();
        gui::report::ModelChartPictures pictures(study->model, 1);
        gui::report::RunResultsReport(*project, pictures,
            results::MakeReportParameters(study->record, study->model, 1, app::ProgramFormat::Program()), 1,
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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    gui::report::UseProgramFonts();
    benchmark::Initialize(&argc, argv);
    auto sample = std::make_unique<SampleStudy>();
    if (!sample->Run()) {
        std::fprintf(stderr, "The sample study did not run: build the sample workbook first.\n");
        return 1;
    }
    study = sample.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    sample->tables.Remove();
    sample->dm.CloseDataFolder();
    return 0;
}
