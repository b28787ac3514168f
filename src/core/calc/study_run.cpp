#include "core/calc/study_run.h"

#include "core/app/run_log.h"
#include "core/app/settings_file.h"
#include "core/calc/area_grid.h"
#include "core/calc/grid_study.h"
#include "core/calc/preparation_stop.h"
#include "core/calc/study_admission.h"
#include "core/calc/study_file.h"
#include "core/calc/study_texts.h"
#include "core/engine/solution_search.h"
#include "core/exceptions.h"
#include "core/intake/daily_series.h"
#include "core/intake/reference_series.h"
#include "core/intake/worked_step.h"
#include "core/progress.h"
#include "core/store/bulk_writes.h"
#include "core/tables/calc_page_tables.h"
#include "core/tables/data_folder.h"
#include "core/tables/series_origin.h"

#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <thread>

namespace nimbel::calc {

namespace {

// Run constants of each network type.
struct NetworkConstants {
    double F_Limit_base; // m/h
    double h_max; // m
    double K; // m/h
};
constexpr NetworkConstants kSeparateNetwork { 0.18, 9.0, 3.6 };
constexpr NetworkConstants kCombinedNetwork { 0.072, 9.0, 3.6 };

// Whatever way the run ends: the information line cleared, the bar back to 0, the log closed.
struct RunEnd {
    Progress& progress;
    app::RunLog& log;
    ~RunEnd()
    {
        progress.SetInfo(QString());
        progress.SetPosition(0);
        try {
            log.Close();
        } catch (...) {
            // A run log that cannot be finished must not hide the run's own outcome.
        }
    }
};

std::vector<engine::MaterialValues> ReadMaterials(store::Table& material)
{
    std::vector<engine::MaterialValues> rows;
    for (material.First(); !material.Eof(); material.Next())
        rows.push_back(engine::ReadMaterial(material));
    material.First();
    return rows;
}

// An applicability test puts the reference series into IMPORT.DBF only for its own run: unless
// the verdict page is to open (which empties it once read), the series goes again however the
// run ends, so that it is never taken for an imported one.
struct ReferenceSeriesEnd {
    store::Table& import;
    const StudyRecord& record;
    const bool& loaded;
    ~ReferenceSeriesEnd()
    {
        if (!loaded || (record.end == CalculationEnd::ResultPage && std::uncaught_exceptions() == 0))
            return;
        try {
            import.Zap();
        } catch (...) {
            // Leaving on the run's own error, which is the one to report.
        }
    }
};

class StudyRun {
public:
    StudyRun(const StudyInputs& in, tables::DataFolder& folder, tables::CalcPageTables& tables,
        StudyPageState& state, Progress& progress)
        : in_(in)
        , env_(in.environment)
        , folder_(folder)
        , tables_(tables)
        , state_(state)
        , progress_(progress)
    {
    }

    StudyRecord Run();

private:
    void SetRunConstants(StudyRecord& r) const;
    PreparationStop PrepareSeries(StudyRecord& r, app::RunLog& log, PreparationFacts& facts);
    engine::EngineSettings RunSettings(const StudyRecord& r) const;
    void RunGrid(StudyRecord& r, app::RunLog& log);
    void RunSearch(StudyRecord& r, app::RunLog& log);
    void SaveStudy(StudyRecord& r);
    StudyRecord& Stop(StudyRecord& r, StudyText title, StudyText text) const;
    QString T(StudyText text) const { return StudyTextIn(text, env_.Langue); }
    bool OwnDataset() const { return in_.mode == StudyMode::OwnDataset; }

    const StudyInputs& in_;
    const app::RunEnvironment& env_;
    tables::DataFolder& folder_;
    tables::CalcPageTables& tables_;
    StudyPageState& state_;
    Progress& progress_;
    bool referenceLoaded_ = false; // this run's reference series is in IMPORT.DBF
};

StudyRecord& StudyRun::Stop(StudyRecord& r, StudyText title, StudyText text) const
{
    r.end = CalculationEnd::Stopped;
    r.notice = { T(title), T(text) };
    return r;
}

void StudyRun::SetRunConstants(StudyRecord& r) const
{
    const ProjectParameters& p = r.parameters;
    r.constants = app::EngineConstants {};
    r.constants.A_ori_top_to_bottom = p.A_ori_top_to_bottom;
    r.T_NH4 = p.NH4_N_threshold;
    r.T_COD = p.COD_threshold;
    r.NetworkType = p.NetworkType();
    const NetworkConstants network = p.NetworkType() == NetworkKind::CS ? kCombinedNetwork : kSeparateNetwork;
    r.constants.F_Limit_base = network.F_Limit_base;
    r.constants.h_max = network.h_max;
    r.constants.K = network.K;
    r.constants.hn = HnFromCodThreshold(p.COD_threshold);
}

StudyRecord StudyRun::Run()
{
    const ProjectParameters& p = in_.parameters;
    StudyRecord r;
    r.mode = in_.mode;
    r.parameters = p;
    if (!folder_.Tbl_Region.Seek(p.Coderegion))
        return Stop(r, StudyText::RegionTitle, StudyText::NoRegion);
    r.Coderegion = folder_.Tbl_Region.AsString("CODE").trimmed();
    {
        app::SettingsFile settings(env_.SettingsFileName, env_.Format);
        WriteProjectParameters(settings, ParametersSection(env_.UserSection, in_.mode), p);
    }
    app::RunLog log(env_.LogFileName, env_.Debug, env_.Format);
    const RunEnd end { progress_, log };
    WriteUserInput(log, p, WetlandTypeText(p.NetworkType(), env_.Langue));
    progress_.SetInfo(T(StudyText::InProgress));
    SetRunConstants(r);

    const AreaBounds bounds = ComputeAreaBounds(p.V_design, r.constants.por_F, r.constants.hn,
        r.constants.h_max, p.A_land, p.F_out_max, r.constants.F_Limit_base);
    r.A_min = bounds.A_min;
    r.A_max = bounds.A_max;
    if (!bounds.Sufficient())
        return Stop(r, StudyText::Warning, StudyText::Insufficient);
    if (OwnDataset() && GridStep(p.Precision, p.NbDiv, bounds) <= 0)
        return Stop(r, StudyText::Warning, StudyText::BadStep);
    state_.page.A_min = bounds.A_min;
    state_.page.A_max = bounds.A_max;

    referenceLoaded_ = false;
    const ReferenceSeriesEnd reference { folder_.Tbl_Import, r, referenceLoaded_ };
    PreparationFacts facts;
    facts.mode = in_.mode;
    facts.network = p.NetworkType();
    r.preparationStop = PrepareSeries(r, log, facts);
    r.Prepared = r.preparationStop == PreparationStop::None;
    if (!r.Prepared) {
        // No verdict and no results page: what stopped the preparation says what to change.
        r.SolutionFound = false;
        r.end = CalculationEnd::Stopped;
        r.notice = { PreparationStopTitle(r.preparationStop, env_.Langue),
            PreparationStopText(r.preparationStop, facts, env_.Langue) };
        return r;
    }
    if (env_.Dev != 2) {
        progress_.ThrowIfCancelled(env_.Langue);
        if (in_.mode == StudyMode::ApplicabilityTest)
            RunSearch(r, log);
        else
            RunGrid(r, log);
        SaveStudy(r);
    }
    return r;
}

PreparationStop StudyRun::PrepareSeries(StudyRecord& r, app::RunLog& log, PreparationFacts& facts)
{
    const ProjectParameters& p = r.parameters;
    store::Table& import = folder_.Tbl_Import;
    intake::StepContext context { log, progress_, env_.Format, env_.Langue };
    // Each step is whole once it returns: a cancel request is heeded between them.
    const auto step = [this] { progress_.ThrowIfCancelled(env_.Langue); };
    if (in_.mode == StudyMode::ApplicabilityTest) {
        facts.file = env_.SourcePath + p.Coderegion + p.Imp_coef + QStringLiteral(".csv");
        if (!QFileInfo::exists(facts.file))
            return PreparationStop::NoDataFile;
        const intake::ReferenceSeriesSettings reference { static_cast<double>(p.A_catch),
            static_cast<double>(p.PE), static_cast<double>(p.Flow_ret), p.NetworkType() };
        step();
        // From here on IMPORT.DBF changes: a study saved before no longer describes it. Refusals
        // and stops before this point (another program holding the table among them) leave the
        // saved study as it was.
        import.RequireReplaceable();
        RemoveSavedStudy(env_.DataFolderPath);
        // The reading leaves IMPORT.DBF as it was when it fails: only a series read whole is
        // this run's to empty at the end. Its origin is written around it, so that a run killed
        // midway never leaves the reference series to pass for an imported one.
        const tables::SeriesOrigin origin { tables::SeriesOrigin::Kind::Reference, facts.file };
        tables::RecordSeriesOrigin(import, origin, false, env_.Langue);
        try {
            intake::LoadReferenceSeries(import, facts.file, reference, context);
        } catch (const EConvertError& e) {
            facts.detail = e.message();
            return PreparationStop::BadReferenceFile;
        }
        referenceLoaded_ = true;
        tables::RecordSeriesOrigin(import, origin, true, env_.Langue);
    } else if (const tables::SeriesOrigin origin = tables::FindSeriesOrigin(import);
               origin.kind == tables::SeriesOrigin::Kind::Reference) {
        facts.file = origin.file;
        return PreparationStop::ReferenceSeries;
    }
    if (import.IsEmpty())
        return PreparationStop::EmptySeries;
    step();
    intake::BuildDailySeries(import, tables_.Tbl_MesJour, r.constants.tstep, state_.Drought_days, context);
    log.Integer(QStringLiteral("Drought_days = "), state_.Drought_days);
    r.Drought_days = state_.Drought_days;
    // The daily series and the critical year come from the logged rows; the runs work on rows of
    // at most 6 minutes, which the copy of the critical year makes.
    const intake::WorkedStep worked = intake::WorkedStepOf(r.constants.tstep);
    r.tstep_logged = worked.logged;
    r.constants.tstep = worked.worked;

    step();
    const QDate x = intake::SelectHighestLoadWindow(
        tables_.Tbl_MesJour, intake::kLoadWindowDays, r.HighestLoadWindows, context);
    if (!x.isValid()) {
        CountWholeDays(tables_.Tbl_MesJour, facts);
        return PreparationStop::NoLoadedWindow;
    }
    step();
    const QDate s = intake::SelectWettestYear(tables_.Tbl_MesJour, x, intake::kLoadWindowDays, context);
    if (!s.isValid()) {
        facts.from = x;
        facts.to = x.addDays(intake::kLoadWindowDays - 1);
        CountWholeDays(tables_.Tbl_MesJour, facts);
        return PreparationStop::NoYearWindow;
    }
    QDate start = s;
    QDate end = intake::YearWindowEnd(s);
    step();
    intake::AlignPeriodToRuns(tables_.Tbl_MesJour, start, end, context);
    step();
    const QDate d = intake::FindLongestDryPeriod(
        tables_.Tbl_MesJour, start, end, r.constants.LongestDryPeriod, context);
    if (!d.isValid()) {
        facts.from = start;
        facts.to = end;
        return PreparationStop::NoDryPeriod;
    }
    r.SelectedYearStart = start;
    r.SelectedYearEnd = end;
    r.T_TSS = p.TSS_threshold;
    r.T_NO3 = p.NO3_threshold;
    r.V_design = p.V_design;
    step();
    // MESURE.DBF is rewritten now: the saved study no longer describes it.
    folder_.Tbl_Mesure.RequireReplaceable();
    RemoveSavedStudy(env_.DataFolderPath);
    intake::CropCriticalYear(import, folder_.Tbl_Mesure, start, end, d, context, worked);
    r.constants.hD = DrainageDepth(folder_.Tbl_Region.AsFloat("MAXET"), state_.Drought_days);
    return PreparationStop::None;
}

engine::EngineSettings StudyRun::RunSettings(const StudyRecord& r) const
{
    engine::EngineSettings settings;
    settings.constants = r.constants;
    settings.NetworkType = r.NetworkType;
    settings.Debug = env_.Debug;
    settings.Langue = env_.Langue;
    settings.page = state_.page;
    settings.region = engine::ReadRegion(folder_.Tbl_Region);
    settings.codPerf = engine::ReadCodPerf(tables_.Tbl_CodPerf);
    settings.V_design = r.parameters.V_design;
    settings.mode = in_.mode;
    return settings;
}

void StudyRun::RunGrid(StudyRecord& r, app::RunLog& log)
{
    const ProjectParameters& p = r.parameters;
    engine::PageConstants& page = state_.page;
    const AreaBounds bounds { page.A_min, page.A_max };
    r.AreaList = BuildAreaList(bounds, GridStep(p.Precision, p.NbDiv, bounds));
    const engine::MesureSeries series = engine::LoadMesureSeries(folder_.Tbl_Mesure);
    GridStudy study;
    study.series = &series;
    study.settings = RunSettings(r);
    study.materials = ReadMaterials(tables_.Tbl_Material);
    study.areas = r.AreaList;
    study.threads = EngineThreads(in_.threads);
    page.run_total = RunTotal(static_cast<int>(study.materials.size()), static_cast<int>(study.areas.size()));
    study.settings.page.run_total = page.run_total;
    const engine::ResultTables tables { &tables_.Tbl_EvInf, &tables_.Tbl_Resultat, &tables_.Tbl_Resultatb };
    engine::ContinuityWatch water;
    const engine::NitrogenColumns last = RunGridStudy(study, state_.peaks, tables, log, progress_, &water);
    engine::WriteNitrogenColumns(folder_.Tbl_Mesure, last);
    r.runs = page.run_total;
    r.continuity_error_percent = water.continuity_error_percent;
}

void StudyRun::RunSearch(StudyRecord& r, app::RunLog& log)
{
    const engine::PageConstants& page = state_.page;
    const engine::MesureSeries series = engine::LoadMesureSeries(folder_.Tbl_Mesure);
    const std::vector<engine::MaterialValues> materials = ReadMaterials(tables_.Tbl_Material);
    engine::FilterStudy study(series, RunSettings(r));
    study.peaks = state_.peaks;
    study.tables = { &tables_.Tbl_EvInf, nullptr, nullptr };
    study.log = &log;
    study.progress = &progress_;
    // The working columns stay in memory between the runs (the values the table would give
    // back); MESURE.DBF gets the last "TKN" run's at the end, as it would have kept them.
    engine::SearchSettings search;
    search.T_NH4 = r.T_NH4;
    search.T_COD = r.T_COD;
    search.Shortcut_limit = page.Shortcut_limit;
    search.Shortcut_iter = page.Shortcut_iter;
    search.A_min = page.A_min;
    search.A_max = page.A_max;
    engine::SearchOutcome outcome;
    try {
        outcome = engine::SearchSolution(study, materials, search, log);
    } catch (const EAbort&) {
        // A search stopped half-way has no outcome: nothing of it stays (the peak fields are
        // the page's as they were, never having taken the study's).
        tables_.Tbl_EvInf.Zap();
        throw;
    }
    engine::WriteNitrogenColumns(folder_.Tbl_Mesure, study.nitrogenColumns());
    state_.peaks = study.peaks;
    r.SolutionFound = outcome.SolutionFound;
    r.AreaFound = outcome.AreaFound;
    r.governing = outcome.governing;
    if (outcome.SolutionFound && outcome.material < materials.size()) {
        r.MaterialFound = materials[outcome.material].CODE;
        r.MaterialFoundName = materials[outcome.material].NOM.trimmed();
    }
    r.runs = study.run_index - 1;
    r.continuity_error_percent = study.water.continuity_error_percent;
    // The material table stays on the material the search ended on (past its end when none).
    tables_.Tbl_Material.First();
    for (std::size_t i = 0; i < outcome.material && !tables_.Tbl_Material.Eof(); ++i)
        tables_.Tbl_Material.Next();
}

void StudyRun::SaveStudy(StudyRecord& r)
{
    const QString file = StudyFileName(env_.DataFolderPath);
    try {
        r.series = TakeSeriesFingerprint(folder_.Tbl_Import, folder_.Tbl_Mesure);
        SaveStudyRecord(file, r, env_.Langue);
    } catch (const Exception& e) {
        // The study itself is sound; only a later program cannot start from it.
        r.notice = { T(StudyText::Warning), StudyNotSavedText(file, e.message(), env_.Langue) };
    }
}

} // namespace

int EngineThreads(int asked)
{
    // More threads than cores only share the cores, and each costs memory.
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return asked > 0 ? std::min(asked, cores) : cores;
}

StudyRecord RunStudy(const StudyInputs& in, tables::DataFolder& folder, tables::CalcPageTables& tables,
    StudyPageState& state, Progress& progress)
{
    // The tables that AdmitStudy began to rebuild take the old ones' place when the run ends,
    // however it ends.
    store::RebuildEnd rebuilt(StudyResultTables(tables, in.environment.Dev));
    StudyRecord r = StudyRun(in, folder, tables, state, progress).Run();
    rebuilt.Commit();
    return r;
}

} // namespace nimbel::calc
