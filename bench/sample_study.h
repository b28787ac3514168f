#pragma once
// The sample workbook's own-dataset study (two years of 6-minute rows, 12 areas, 120 runs), or
// that of its hourly variant (the same storms logged every hour, worked at 6 minutes), run once in
// temporary folders for the benchmarks that start from its results.

#include "core/app/tdm.h"
#include "core/calc/calculation_driver.h"
#include "core/intake/workbook_import.h"
#include "core/progress.h"
#include "core/prompt.h"
#include "core/tables/calc_page_tables.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace nimbel::bench {

// Goes on with the imported series.
class KeepData : public Prompt {
public:
    ButtonPressed AskConfirmation(const QString&, const QString&, const QString&, const QString&) override
    {
        return ButtonPressed::Second;
    }
    void ShowError(const QString&, const QString&) override { }
    bool RunImport() override { return false; }
};

// The sample workbooks the build writes.
inline QString SampleWorkbook(bool hourly)
{
    return hourly ? QStringLiteral(NIMBEL_BINARY_DIR "/sample/sample_dataset_hourly.xlsx")
                  : QStringLiteral(NIMBEL_BINARY_DIR "/sample/sample_dataset.xlsx");
}

// True when the program's arguments hold `--hourly`, which is then taken out of them (before the
// benchmark library reads the rest).
inline bool TakeHourlyOption(int& argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) != "--hourly")
            continue;
        for (int j = i; j + 1 < argc; ++j)
            argv[j] = argv[j + 1];
        --argc;
        return true;
    }
    return false;
}

struct SampleStudy {
    QTemporaryDir root;
    app::TDM dm;
    tables::CalcPageTables tables;
    calc::StudyRecord record;

    // Imports the sample workbook and prepares the folders for its study.
    bool Import(bool hourly)
    {
        const QString sample = SampleWorkbook(hourly);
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
        dm.Langue = Language::English;
        dm.OpenDataFolder();
        NoProgress quiet;
        intake::WorkbookImportSettings import;
        import.fileName = sample;
        import.langue = dm.Langue;
        intake::ImportWorkbook(dm.Tbl_Import, import, quiet);
        tables.Create(dm.DB_Dossier.dataPath(), 0, Language::English);
        return true;
    }

    // False when the sample workbook is missing or the study did not reach its results.
    bool Run(bool hourly = false)
    {
        if (!Import(hourly))
            return false;
        NoProgress quiet;
        KeepData keep;
        calc::CalculationDriver driver(
            dm.Environment(), dm.Dossier, tables, StudyMode::OwnDataset, keep, quiet);
        record = driver.Next(calc::ProjectParameters {});
        return record.end == calc::CalculationEnd::ResultPage && record.Prepared;
    }

    ~SampleStudy()
    {
        tables.Remove();
        dm.CloseDataFolder();
    }
};

} // namespace nimbel::bench
