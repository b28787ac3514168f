// The own-dataset results page built offscreen for the sample workbook's study (two years of
// 6-minute rows, 12 areas: 120 runs): the model read from the page tables, the 45 charts, the
// legends and the ranking table; and the same shown and painted once.
#include "core/app/tdm.h"
#include "core/calc/calculation_driver.h"
#include "core/intake/workbook_import.h"
#include "core/progress.h"
#include "core/prompt.h"
#include "core/tables/calc_page_tables.h"
#include "gui/dm.h"
#include "gui/tfgesvisuod.h"

#include <QApplication>
#include <QDir>
#include <QFile>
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

// The sample's study, run once for every benchmark of the program.
struct SampleStudy {
    QTemporaryDir root;
    app::TDM dm;
    tables::CalcPageTables tables;
    calc::StudyRecord record;

    bool Run()
    {
        const QString sample = QStringLiteral(NIMBEL_BINARY_DIR "/sample/sample_dataset.xlsx");
        if (!QFile::exists(sample))
            return false;
        QDir(root.path()).mkpath(QStringLiteral("program"));
        QDir(root.path()).mkpath(QStringLiteral("etc"));
        QDir(root.path()).mkpath(QStringLiteral("tmp"));
        qputenv("TMPDIR", (root.path() + QStringLiteral("/tmp")).toLocal8Bit());
        app::StartUpEnvironment env;
        env.ProgramFilePath = root.path() + QStringLiteral("/program/nimbel");
        env.WindowsFolder = root.path() + QStringLiteral("/etc");
        env.HostName = QStringLiteral("bench");
        env.UserDataFolder = root.path() + QStringLiteral("/data/");
        dm.StartUp(env);
        dm.Langue = 1;
        dm.OpenDataFolder();
        gui::SetDM(&dm);
        NoProgress quiet;
        intake::WorkbookImportSettings import;
        import.fileName = sample;
        intake::ImportWorkbook(dm.Tbl_Import, import, quiet);
        tables.Create(dm.DB_Dossier.dataPath(), 0, 1);
        KeepData keep;
        calc::CalculationDriver driver(dm, tables, QStringLiteral("OD"), keep, quiet);
        record = driver.Next(calc::ProjectParameters {});
        if (record.end != calc::CalculationEnd::ResultPage)
            return false;
        return record.Prepared;
    }
};

SampleStudy* study = nullptr;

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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    auto sample = std::make_unique<SampleStudy>();
    if (!sample->Run()) {
        std::fprintf(stderr, "The sample study did not run: build the sample workbook first.\n");
        return 1;
    }
    study = sample.get();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    gui::SetDM(nullptr);
    sample->tables.Remove();
    sample->dm.CloseDataFolder();
    return 0;
}
