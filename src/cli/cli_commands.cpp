#include "cli/cli_commands.h"

#include "cli/cli_prompt.h"
#include "cli/cli_texts.h"
#include "cli/kept_tables.h"
#include "cli/micro_summary.h"
#include "cli/params_file.h"
#include "cli/study_summary.h"
#include "cli/terminal_progress.h"
#ifdef NIMBEL_WITH_REPORT
#include "cli/micro_report.h"
#include "cli/study_report.h"
#include "core/results/report_parameters.h"
#endif
#include "core/app/destinations.h"
#include "core/app/install_paths.h"
#include "core/app/settings_check.h"
#include "core/app/settings_file.h"
#include "core/app/tdm.h"
#include "core/calc/calculation_driver.h"
#include "core/calc/series_import.h"
#include "core/calc/study_file.h"
#include "core/exceptions.h"
#include "core/intake/workbook_import.h"
#include "core/micro/mip_calculation.h"
#include "core/micro/mip_input_check.h"
#include "core/micro/mip_parameters.h"
#include "core/micro/mip_tables.h"
#include "core/micro/mip_workbook.h"
#include "core/results/results_workbook.h"
#include "core/results/workbook_writer.h"
#include "core/store/store_errors.h"
#include "core/tables/calc_page_tables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>

namespace nimbel::cli {

namespace {

// The data folder's tables that the command makes anew, so that a damaged one may be set aside:
// REGION at every opening, MESURE by every study, IMPORT by an import or an applicability test.
QStringList RebuiltTables(const CliOptions& o)
{
    QStringList tables { QStringLiteral("REGION.DBF") };
    if (o.command != QLatin1String("import"))
        tables << QStringLiteral("MESURE.DBF");
    if (o.command == QLatin1String("import")
        || (o.command == QLatin1String("study") && o.mode == StudyMode::ApplicabilityTest))
        tables << QStringLiteral("IMPORT.DBF");
    return tables;
}

// The files and folder the study writes at its end, checked before it runs.
void CheckDestinations(const app::TDM& dm, const CliOptions& o)
{
    const QString data = dm.DataFolderPath();
    for (const QString& file : { o.xlsx, o.report }) {
        if (file.isNull())
            continue;
        if (const QString problem = app::FileDestinationProblem(file, data, dm.Langue); !problem.isEmpty())
            throw EInOutError(problem);
    }
    if (!o.keep.isNull()) {
        if (const QString problem = app::FolderDestinationProblem(o.keep, data, dm.Langue);
            !problem.isEmpty())
            throw EInOutError(problem);
    }
}

// The language of a message said before the settings are read: --lang, else the user's locale.
Language LocaleLanguage()
{
    return app::LanguageOfLocale(app::MessagesLocaleOfProcess());
}

// Start-up as the desktop program makes it, with the folders the command line names. With
// --base the folder is taken as the program's own: its nimbel.ini is the settings file (an
// "InstallPath" there is followed, as for the program's folder), and the central installation
// file of /etc is not consulted, so that a script gets the folder it named.
void StartUp(app::TDM& dm, const CliOptions& o, QTextStream& err)
{
    // A settings value read as its default is said at once, not only in the error log.
    dm.SettingProblemShown = [&err](const QString& text) { err << text << '\n'; };
    app::StartUpEnvironment environment = app::StartUpEnvironment::FromSystem(QStringLiteral("nimbel"));
    if (!o.base.isEmpty()) {
        const QString base = QDir(o.base).absolutePath();
        QDir().mkpath(base);
        if (!QFileInfo(base).isWritable())
            throw EInOutError(Tr(CliText::BaseNotWritable, o.langue.value_or(LocaleLanguage())).arg(base));
        environment.ProgramFilePath = base + QStringLiteral("/nimbel");
        environment.WindowsFolder = base;
        // The named folder is the base even for an installed program, whose reference series
        // are still found where the installation put them.
        environment.SystemProgramFolder = false;
    }
    dm.StartUp(environment);
    const bool chosen = dm.ReadLanguage();
    if (o.langue)
        dm.Langue = *o.langue; // for this run only: the stored language stays
    else if (!chosen)
        dm.Langue = app::LanguageOfLocale(environment.MessagesLocale); // nobody chose: the user's locale
    dm.ApplyButtonCaptions();
    if (o.debug)
        dm.Debug = true;
    if (!o.data.isEmpty()) {
        const QFileInfo data(QDir(o.data).absolutePath());
        dm.FilesPath = app::FolderPath(data.absolutePath());
        dm.DossierName = data.fileName();
    }
    for (const QString& notice : dm.OpenDataFolder(RebuiltTables(o)))
        err << notice << '\n';
}

void PrintJson(QTextStream& out, const QJsonObject& json)
{
    out << QJsonDocument(json).toJson(QJsonDocument::Indented);
    out.flush();
}

int Import(app::TDM& dm, const CliOptions& o, QTextStream& out, QTextStream& err)
{
    const Language l = dm.Langue;
    const int existing = static_cast<int>(dm.Tbl_Import.RecordCount());
    if (existing > 0 && o.answer != Answer::Yes) {
        err << Tr(CliText::ReplaceTitle, l) << ": " << Tr(CliText::ReplaceQuestion, l).arg(existing) << '\n'
            << Tr(o.answer == Answer::No ? CliText::ImportKept : CliText::AnswerNeeded, l) << '\n';
        return kFailed;
    }
    intake::WorkbookImportSettings settings;
    settings.fileName = QFileInfo(o.workbook).absoluteFilePath();
    settings.firstRow = o.firstRow;
    settings.mapping = intake::ImportMapping(o.columns);
    settings.userFormats = dm.UserFormats;
    settings.langue = l;
    settings.inflowUnit = o.inflowUnit;
    err.flush();
    TerminalProgress progress(stderr, TerminalProgress::IsTerminal(stderr));
    intake::SeriesSteps steps;
    const int rows = calc::ImportSeries(dm.Tbl_Import, settings, progress, steps);
    dm.Tbl_Import.Flush();
    const QString table = dm.Tbl_Import.filePath();
    // The gaps are the user's to judge: said, never refused.
    err << Tr(CliText::SeriesSteps, l).arg(intake::SeriesStepsText(steps, l)) << '\n';
    if (o.json)
        PrintJson(out,
            QJsonObject { { QStringLiteral("rows"), rows }, { QStringLiteral("IMPORT"), table },
                { QStringLiteral("inflow_unit"), intake::InflowUnitKey(o.inflowUnit) },
                { QStringLiteral("time_step_minutes"), static_cast<double>(steps.stepSeconds) / 60 },
                { QStringLiteral("gaps"), steps.gaps },
                { QStringLiteral("longest_gap_minutes"),
                    static_cast<double>(steps.longestGapSeconds) / 60 } });
    else
        out << Tr(CliText::Imported, l).arg(rows).arg(table) << '\n';
    return kSuccess;
}

// The study's parameters: the stored ones, with the applicability page's network and --params.
calc::ProjectParameters StudyParameters(const app::TDM& dm, const CliOptions& o)
{
    calc::ProjectParameters p;
    {
        const app::SettingsFile settings(dm.SettingsFileName(), dm.Format);
        std::vector<app::SettingProblem> problems;
        p = calc::ReadModeParameters(settings, dm.UserSection(), o.mode, &problems);
        dm.LogSettingProblems(problems);
    }
    // The applicability page opens on the combined sewer overflow; --params may still change it.
    if (o.mode == StudyMode::ApplicabilityTest)
        p.Wetland_type = 1;
    if (!o.params.isEmpty()) {
        try {
            p = ApplyParamsFile(p, o.params, dm.Langue);
        } catch (const EInOutError&) {
            throw EInOutError(Tr(CliText::ParamsMissing, dm.Langue).arg(o.params));
        }
    }
    return p;
}

// The parameter page's tables and "Next" with the command line's answers and progress bar.
struct StudyRun {
    StudyRun(app::TDM& dm, const CliOptions& o, StudyMode mode, QTextStream& err)
        : prompt(o.answer, dm.Langue, err)
        , progress(stderr, TerminalProgress::IsTerminal(stderr))
        , driver(dm.Environment(), dm.Dossier, tables, mode, prompt, progress)
    {
        tables.Create(dm.DB_Dossier.dataPath(), dm.Dev, dm.Langue);
        driver.threads = o.threads;
        if (const int cores = calc::EngineThreads(0); o.threads > cores)
            err << Tr(CliText::ThreadsCapped, dm.Langue).arg(o.threads).arg(cores) << '\n';
        err.flush();
    }

    tables::CalcPageTables tables;
    CliPrompt prompt;
    TerminalProgress progress;
    calc::CalculationDriver driver;
};

int Study(app::TDM& dm, const CliOptions& o, QTextStream& out, QTextStream& err)
{
    const Language l = dm.Langue;
    StudyRun run(dm, o, o.mode, err);
    const calc::ProjectParameters p = StudyParameters(dm, o);
    StudySummary summary;
    summary.study = run.driver.Next(p);
    const calc::StudyRecord& r = summary.study;
    if (r.end != calc::CalculationEnd::ResultPage)
        return kFailed;
    if (o.mode == StudyMode::ApplicabilityTest) {
        summary.verdict = calc::VerdictSentences(l, r.SolutionFound, p.NetworkType(), r.AreaFound, p.A_land);
        // As after the verdict page: the reference series does not stay as the imported one.
        dm.Tbl_Import.Zap();
    }
    if (o.mode == StudyMode::OwnDataset) {
        summary.rows = ReadResultRows(run.tables.Tbl_Resultat);
        summary.model = results::BuildResultsModel(results::ResultTables::Of(run.tables), r);
    }
    if (!o.keep.isEmpty()) {
        KeepTables(run.tables, o.keep, l, run.progress);
        err << Tr(CliText::Kept, l).arg(QDir(o.keep).absolutePath()) << '\n';
    }
    if (!o.xlsx.isEmpty()) {
        // The writer runs beside the program in the build folder, from libexec when installed.
        results::WriteWorkbook(
            results::ResultsWorkbookSheets(results::ResultTables::Of(run.tables), r, *summary.model, l),
            o.xlsx, results::FindXlsxWriter(QCoreApplication::applicationDirPath()), l);
        err << Tr(CliText::WorkbookWritten, l)
                   .arg(QDir::toNativeSeparators(QFileInfo(o.xlsx).absoluteFilePath()))
            << '\n';
    }
#ifdef NIMBEL_WITH_REPORT
    if (!o.report.isEmpty() && summary.model) {
        const QString path = QFileInfo(o.report).absoluteFilePath();
        WriteStudyReport(*summary.model, r, l, path);
        err << Tr(CliText::ReportWritten, l).arg(results::kReportPages).arg(QDir::toNativeSeparators(path))
            << '\n';
    }
#endif
    if (dm.Debug)
        err << Tr(CliText::RunLogAt, l).arg(dm.LogFileName()) << '\n';
    err.flush();
    if (o.json)
        PrintJson(out, SummaryJson(summary));
    else
        WriteSummaryText(out, summary, l, dm.Format);
    return kSuccess;
}

// The micropollutants of the settings, or of the section "Micropollutants" of --mip.
micro::MipParameters MicroParameters(const app::TDM& dm, const CliOptions& o)
{
    std::vector<app::SettingProblem> problems;
    if (o.mip.isEmpty()) {
        const app::SettingsFile settings(dm.SettingsFileName(), dm.Format);
        micro::MipParameters p = micro::ReadMipParameters(settings, dm.UserSection(), &problems);
        dm.LogSettingProblems(problems);
        return p;
    }
    if (!QFileInfo(o.mip).isFile() || !QFileInfo(o.mip).isReadable())
        throw EInOutError(Tr(CliText::MipMissing, dm.Langue).arg(o.mip));
    const QString section = QStringLiteral("Micropollutants");
    const app::SettingsFile file(QFileInfo(o.mip).absoluteFilePath(), dm.Format);
    // Without its section every key would take its default: a surface of 0 and "As" at 0 ug/L.
    if (!file.SectionExists(section))
        throw EConvertError(Tr(CliText::MipNoSection, dm.Langue).arg(o.mip));
    // Read as --params is: a decimal point as well as a comma.
    QTemporaryDir scratchFolder;
    if (!scratchFolder.isValid())
        throw EInOutError(scratchFolder.errorString());
    app::SettingsFile scratch(scratchFolder.filePath(QStringLiteral("mip.ini")), dm.Format);
    CopyWithDecimalComma(file, scratch, section);
    micro::MipParameters p = micro::ReadMipParameters(scratch, section, &problems);
    // A file named on the command line is refused at its first bad key, before anything is
    // stored or run.
    if (!problems.empty())
        throw EConvertError(
            Tr(CliText::BadMip, dm.Langue).arg(o.mip, app::SettingProblemText(problems.front(), dm.Langue)));
    if (const QString problem = micro::MipInputProblem(p, dm.Langue); !problem.isEmpty())
        throw EConvertError(Tr(CliText::BadMip, dm.Langue).arg(o.mip, problem));
    return p;
}

// The own-dataset study the fate calculation works on: the one saved in the data folder when it
// matches the series and the parameters (unless --rerun), otherwise one run here, as the results
// page and the micropollutant page lead from one to the other. None when the study stopped.
std::optional<calc::StudyRecord> MicroStudy(app::TDM& dm, const CliOptions& o, QTextStream& err)
{
    const Language l = dm.Langue;
    const calc::ProjectParameters p = StudyParameters(dm, o);
    if (!o.rerun) {
        const calc::SavedStudy saved
            = calc::FindSavedStudy(dm.Environment(), dm.Dossier, StudyMode::OwnDataset, p);
        if (saved.record) {
            err << Tr(CliText::SavedStudyUsed, l).arg(saved.fileName) << '\n';
            return saved.record;
        }
        err << saved.message << '\n';
    }
    StudyRun run(dm, o, StudyMode::OwnDataset, err);
    calc::StudyRecord study = run.driver.Next(p);
    // A refusal or a stop (the series preparation's with its step) has been said on standard error.
    if (study.end != calc::CalculationEnd::ResultPage)
        return std::nullopt;
    return study;
}

int Micro(app::TDM& dm, const CliOptions& o, QTextStream& out, QTextStream& err)
{
    const Language l = dm.Langue;
    const micro::MipParameters mip = MicroParameters(dm, o);
    const std::optional<calc::StudyRecord> study = MicroStudy(dm, o, err);
    if (!study)
        return kFailed;

    err.flush();
    TerminalProgress progress(stderr, TerminalProgress::IsTerminal(stderr));
    micro::MipTables mipTables;
    mipTables.Create(dm.DB_Dossier.dataPath(), dm.Dev, l);
    const micro::MipCalculationResult run
        = micro::RunMipCalculation(dm.Environment(), dm.Dossier, *study, mipTables, mip, progress);
    if (!run.problem.isEmpty()) {
        err << Tr(CliText::ErrorTitle, l) << ": " << run.problem << '\n';
        return kFailed;
    }
    const std::vector<micro::MipResult> results = micro::ReadMipResults(mipTables.Tbl_ResMip, mip, run, l);
    for (const micro::MipResult& r : results) {
        if (run.MipQmat[static_cast<std::size_t>(r.n - 1)] == 0)
            err << micro::MipNoMaterialMessage(r.n, l) << '\n';
        const QString warning = micro::MipMassBalanceWarning(r.n, r.balance, l);
        if (!warning.isEmpty())
            err << warning << '\n';
    }
    if (!o.keep.isEmpty()) {
        CopyTables({ { &mipTables.Tbl_MesMip, "MESMIP" }, { &mipTables.Tbl_ResMip, "RESMIP" } }, o.keep, l,
            progress);
        err << Tr(CliText::Kept, l).arg(QDir(o.keep).absolutePath()) << '\n';
    }
    if (!o.xlsx.isEmpty()) {
        results::WriteWorkbook(micro::MipWorkbookSheets(mipTables.Tbl_ResMip, results, l), o.xlsx,
            results::FindXlsxWriter(QCoreApplication::applicationDirPath()), l);
        err << Tr(CliText::WorkbookWritten, l)
                   .arg(QDir::toNativeSeparators(QFileInfo(o.xlsx).absoluteFilePath()))
            << '\n';
    }
#ifdef NIMBEL_WITH_REPORT
    if (!o.report.isEmpty()) {
        const QString path = QFileInfo(o.report).absoluteFilePath();
        const int pages = WriteMicroReport({ mip, results, study->NetworkType }, l, path);
        err << Tr(CliText::ReportWritten, l).arg(pages).arg(QDir::toNativeSeparators(path)) << '\n';
    }
#endif
    err.flush();
    if (o.json)
        PrintJson(out, MicroJson(results));
    else
        WriteMicroText(out, results, l);
    return kSuccess;
}

} // namespace

int RunCommand(const CliOptions& o, QTextStream& out, QTextStream& err)
{
    app::TDM dm;
    Language langue = o.langue.value_or(LocaleLanguage());
    try {
        StartUp(dm, o, err);
        langue = dm.Langue;
        CheckDestinations(dm, o);
        const int code = o.command == QLatin1String("import") ? Import(dm, o, out, err)
            : o.command == QLatin1String("micro")             ? Micro(dm, o, out, err)
                                                              : Study(dm, o, out, err);
        dm.CloseDataFolder();
        err.flush();
        return code;
    } catch (const store::TableInUse& e) {
        err << Tr(CliText::ErrorTitle, langue) << ": " << tables::FolderInUseText(e.path(), langue) << '\n';
    } catch (const Exception& e) {
        err << Tr(CliText::ErrorTitle, langue) << ": " << e.message() << '\n';
    } catch (const std::exception& e) {
        err << Tr(CliText::ErrorTitle, langue) << ": " << e.what() << '\n';
    }
    err.flush();
    return kFailed;
}

} // namespace nimbel::cli
