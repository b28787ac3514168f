#include "core/calc/calculation_driver.h"

#include "core/app/run_log.h"
#include "core/app/settings_file.h"
#include "core/app/tdm.h"
#include "core/calc/area_grid.h"
#include "core/calc/grid_study.h"
#include "core/calc/study_file.h"
#include "core/engine/solution_search.h"
#include "core/exceptions.h"
#include "core/intake/daily_series.h"
#include "core/intake/reference_series.h"
#include "core/intake/worked_step.h"
#include "core/progress.h"
#include "core/prompt.h"
#include "core/store/bulk_writes.h"
#include "core/tables/calc_page_tables.h"
#include "core/tables/series_origin.h"

#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <thread>

namespace nimbel::calc {

namespace {

enum Text {
    Warning,
    NoDiscretisation,
    Canceled,
    DataFoundTitle,
    DataFoundText,
    RegionTitle,
    NoRegion,
    InProgress,
    Insufficient,
    BadStep,
    Separate,
    Combined,
    ReplaceText,
};

// The calculation's messages: English, French.
const char* const kTexts[][2] = {
    { "WARNING", "ATTENTION" },
    { "You must fill in the minimum number of divisions or the precision",
        "Vous devez saisir soit un nombre de divisions soit la précision" },
    { "Operation canceled!", "Operation annulée!" },
    { "DATA FOUND", "DONNEES TROUVEES" },
    { "Data already exists in database. Do you want to make a new import?",
        "Des données ont déjà été importées. Voulez-vous continuer avec ce jeu de données?" },
    { "REGION", "REGION" },
    { "This region does not exist", "Cette région n'existe pas" },
    { "CALCULATION IN PROGRESS", "CALCUL EN COURS" },
    { "The available land area is insufficient to detain the design load",
        "La surface disponible est insuffisante pour traiter le volume choisi" },
    { "The step between filter areas must be at least 1 m2: enter a precision above 0, or fewer divisions "
      "for this "
      "range of areas",
        "Le pas entre les surfaces de filtre doit être d'au moins 1 m2 : saisissez une précision supérieure "
        "à 0, ou "
        "moins de divisions pour cette plage de surfaces" },
    { "Separate sewer outlet", "Un rejet de réseau pluvial strict" },
    { "Combined sewer overflow", "Une surverse de réseau unitaire (DO)" },
    { "The data folder holds an imported series (IMPORT.DBF: %1 rows, from %2 to %3). The applicability "
      "test replaces it with the reference series of the region, which is not kept afterwards. Do you want "
      "to replace the imported series?",
        "Le dossier de données contient une série importée (IMPORT.DBF : %1 lignes, du %2 au %3). Le test de "
        "faisabilité la remplace par la série de référence de la région, qui n'est pas conservée ensuite. "
        "Voulez-vous remplacer la série importée ?" },
};

QString TextIn(int text, int langue)
{
    return QString::fromUtf8(kTexts[text][langue == 1 ? 0 : 1]);
}

// Run constants of each network type.
struct NetworkConstants {
    double F_Limit_base; // m/h
    double h_max; // m
    double K; // m/h
};
constexpr NetworkConstants kSeparate { 0.18, 9.0, 3.6 };
constexpr NetworkConstants kCombined { 0.072, 9.0, 3.6 };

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

// The first and last day of IMPORT.DBF in its date and time order, as the program writes dates.
std::pair<QString, QString> ImportDays(store::Table& import, const app::ProgramFormat& format)
{
    const QString order = import.indexOrder();
    import.setIndexOrder(QStringLiteral("PK"));
    import.First();
    const QDate first = import.AsDate("DATEMES");
    import.Last();
    const QDate last = import.AsDate("DATEMES");
    import.setIndexOrder(order);
    import.First();
    return { format.DateToStr(first), format.DateToStr(last) };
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

} // namespace

int EngineThreads(int asked)
{
    // More threads than cores only share the cores, and each costs memory.
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    return asked > 0 ? std::min(asked, cores) : cores;
}

QString WetlandTypeText(int wetlandType, int langue)
{
    return TextIn(wetlandType == 1 ? Combined : Separate, langue);
}

CalculationDriver::CalculationDriver(
    app::TDM& dm, tables::CalcPageTables& tables, QString mode, Prompt& prompt, Progress& progress)
    : dm_(dm)
    , tables_(tables)
    , mode_(std::move(mode))
    , prompt_(prompt)
    , progress_(progress)
{
}

QString CalculationDriver::T(int text) const
{
    return TextIn(text, dm_.Langue);
}

StudyRecord& CalculationDriver::Stop(StudyRecord& r, int title, int text) const
{
    r.end = CalculationEnd::Stopped;
    r.notice = { T(title), T(text) };
    return r;
}

bool CalculationDriver::Admit(const ProjectParameters& p)
{
    progress_.ClearCancel();
    // An entry out of its range is named before anything is emptied or asked.
    if (const QString problem = ProjectParametersProblem(p, dm_.Langue); !problem.isEmpty()) {
        prompt_.ShowError(T(Warning), problem);
        return false;
    }
    const Admission admission = AdmitRequest(p);
    if (admission == Admission::Admitted) {
        // Rebuilt beside their files until the run ends: a program killed meanwhile leaves the
        // previous rows whole.
        store::BeginRebuild(ResultTables());
        return true;
    }
    for (store::Table* table : ResultTables())
        table->Zap();
    if (admission == Admission::Refused)
        prompt_.ShowError(T(Warning), T(Canceled));
    return false;
}

std::vector<store::Table*> CalculationDriver::ResultTables() const
{
    if (dm_.Dev == 2) // the stored results are shown as they are
        return { &tables_.Tbl_EvInf };
    return { &tables_.Tbl_EvInf, &tables_.Tbl_Resultat, &tables_.Tbl_Resultatb };
}

CalculationDriver::Admission CalculationDriver::AdmitRequest(const ProjectParameters& p)
{
    if (mode_ != QLatin1String("OD"))
        return AdmitApplicabilityTest(p);
    if (p.NbDiv == 0 && p.Precision == 0) {
        prompt_.ShowError(T(Warning), T(NoDiscretisation));
        return Admission::Refused;
    }
    if (dm_.Tbl_Import.IsEmpty())
        return prompt_.RunImport() ? Admission::Admitted : Admission::Refused;
    const int answer
        = prompt_.AskConfirmation(T(DataFoundTitle), T(DataFoundText), dm_.CaptionYes, dm_.CaptionNo);
    // The English question offers a new import on its first button, the French one on its second.
    const bool newImport = dm_.Langue == 1 ? answer == 1 : answer == 7;
    if (!newImport)
        return Admission::Admitted;
    return prompt_.RunImport() ? Admission::Admitted : Admission::Refused;
}

// Refusals of an applicability test say themselves what to do; "Operation canceled!" would only
// repeat them.
CalculationDriver::Admission CalculationDriver::AdmitApplicabilityTest(const ProjectParameters& p)
{
    const QString overflow = OverflowThresholdProblem(mode_, p.Wetland_type, p.Flow_ret, dm_.Langue);
    if (!overflow.isEmpty()) {
        prompt_.ShowError(T(Warning), overflow);
        return Admission::Declined;
    }
    if (dm_.Tbl_Import.IsEmpty())
        return Admission::Admitted;
    // The test loads its reference series into IMPORT.DBF: an imported series goes only if the
    // user says so.
    const auto [first, last] = ImportDays(dm_.Tbl_Import, dm_.Format);
    const QString question = T(ReplaceText).arg(dm_.Tbl_Import.RecordCount()).arg(first, last);
    return prompt_.AskToGoOn(T(DataFoundTitle), question, dm_.CaptionYes, dm_.CaptionNo)
        ? Admission::Admitted
        : Admission::Declined;
}

StudyRecord CalculationDriver::Next(const ProjectParameters& p)
{
    if (!Admit(p)) {
        StudyRecord refused;
        refused.mode = mode_;
        refused.parameters = p;
        refused.end = CalculationEnd::Refused;
        return refused;
    }
    StudyRecord r = Run(p);
    if (!r.notice.empty())
        prompt_.ShowError(r.notice.title, r.notice.text);
    return r;
}

void CalculationDriver::SetRunConstants(StudyRecord& r) const
{
    const ProjectParameters& p = r.parameters;
    r.constants = app::EngineConstants {};
    r.constants.A_ori_top_to_bottom = p.A_ori_top_to_bottom;
    r.T_NH4 = p.NH4_N_threshold;
    r.T_COD = p.COD_threshold;
    r.NetworkType = p.NetworkType();
    const NetworkConstants network = p.Wetland_type == 1 ? kCombined : kSeparate;
    r.constants.F_Limit_base = network.F_Limit_base;
    r.constants.h_max = network.h_max;
    r.constants.K = network.K;
    r.constants.hn = HnFromCodThreshold(p.COD_threshold);
}

StudyRecord CalculationDriver::Run(const ProjectParameters& p)
{
    // The tables that Admit began to rebuild take the old ones' place when the run ends, however
    // it ends.
    store::RebuildEnd rebuilt(ResultTables());
    StudyRecord r = RunAdmitted(p);
    rebuilt.Commit();
    return r;
}

StudyRecord CalculationDriver::RunAdmitted(const ProjectParameters& p)
{
    StudyRecord r;
    r.mode = mode_;
    r.parameters = p;
    if (!dm_.Tbl_Region.Seek(p.Coderegion))
        return Stop(r, RegionTitle, NoRegion);
    r.Coderegion = dm_.Tbl_Region.AsString("CODE").trimmed();
    {
        app::SettingsFile settings(dm_.SettingsFileName(), dm_.Format);
        WriteProjectParameters(settings, ParametersSection(dm_.UserSection(), mode_), p);
    }
    app::RunLog log(dm_.LogFileName(), dm_.Debug, dm_.Format);
    const RunEnd end { progress_, log };
    WriteUserInput(log, p, WetlandTypeText(p.Wetland_type, dm_.Langue));
    progress_.SetInfo(T(InProgress));
    SetRunConstants(r);

    const AreaBounds bounds = ComputeAreaBounds(p.V_design, r.constants.por_F, r.constants.hn,
        r.constants.h_max, p.A_land, p.F_out_max, r.constants.F_Limit_base);
    r.A_min = bounds.A_min;
    r.A_max = bounds.A_max;
    if (!bounds.Sufficient())
        return Stop(r, Warning, Insufficient);
    if (mode_ == QLatin1String("OD") && GridStep(p.Precision, p.NbDiv, bounds) <= 0)
        return Stop(r, Warning, BadStep);
    page.A_min = bounds.A_min;
    page.A_max = bounds.A_max;

    referenceLoaded_ = false;
    const ReferenceSeriesEnd reference { dm_.Tbl_Import, r, referenceLoaded_ };
    PreparationFacts facts;
    facts.mode = mode_;
    facts.Wetland_type = p.Wetland_type;
    r.preparationStop = PrepareSeries(r, log, facts);
    r.Prepared = r.preparationStop == PreparationStop::None;
    if (!r.Prepared) {
        // No verdict and no results page: what stopped the preparation says what to change.
        r.SolutionFound = false;
        r.end = CalculationEnd::Stopped;
        r.notice = { PreparationStopTitle(r.preparationStop, dm_.Langue),
            PreparationStopText(r.preparationStop, facts, dm_.Langue) };
        return r;
    }
    if (dm_.Dev != 2) {
        progress_.ThrowIfCancelled(dm_.Langue);
        if (mode_ == QLatin1String("AT"))
            RunSearch(r, log);
        else
            RunGrid(r, log);
        SaveStudy(r);
    }
    return r;
}

PreparationStop CalculationDriver::PrepareSeries(StudyRecord& r, app::RunLog& log, PreparationFacts& facts)
{
    const ProjectParameters& p = r.parameters;
    intake::StepContext context { log, progress_, dm_.Format, dm_.Langue };
    // Each step is whole once it returns: a cancel request is heeded between them.
    const auto step = [this] { progress_.ThrowIfCancelled(dm_.Langue); };
    if (mode_ == QLatin1String("AT")) {
        facts.file = dm_.SourcePath + p.Coderegion + p.Imp_coef + QStringLiteral(".csv");
        if (!QFileInfo::exists(facts.file))
            return PreparationStop::NoDataFile;
        const intake::ReferenceSeriesSettings reference { static_cast<double>(p.A_catch),
            static_cast<double>(p.PE), static_cast<double>(p.Flow_ret), p.NetworkType() };
        step();
        // From here on IMPORT.DBF changes: a study saved before no longer describes it. Refusals
        // and stops before this point (another program holding the table among them) leave the
        // saved study as it was.
        dm_.Tbl_Import.RequireReplaceable();
        RemoveSavedStudy(dm_.DataFolderPath());
        // The reading leaves IMPORT.DBF as it was when it fails: only a series read whole is
        // this run's to empty at the end. Its origin is written around it, so that a run killed
        // midway never leaves the reference series to pass for an imported one.
        const tables::SeriesOrigin origin { tables::SeriesOrigin::Kind::Reference, facts.file };
        tables::RecordSeriesOrigin(dm_.Tbl_Import, origin, false, dm_.Langue);
        try {
            intake::LoadReferenceSeries(dm_.Tbl_Import, facts.file, reference, context);
        } catch (const EConvertError& e) {
            facts.detail = e.message();
            return PreparationStop::BadReferenceFile;
        }
        referenceLoaded_ = true;
        tables::RecordSeriesOrigin(dm_.Tbl_Import, origin, true, dm_.Langue);
    } else if (const tables::SeriesOrigin origin = tables::FindSeriesOrigin(dm_.Tbl_Import);
               origin.kind == tables::SeriesOrigin::Kind::Reference) {
        facts.file = origin.file;
        return PreparationStop::ReferenceSeries;
    }
    if (dm_.Tbl_Import.IsEmpty())
        return PreparationStop::EmptySeries;
    step();
    intake::BuildDailySeries(dm_.Tbl_Import, tables_.Tbl_MesJour, r.constants.tstep, Drought_days, context);
    log.Integer(QStringLiteral("Drought_days = "), Drought_days);
    r.Drought_days = Drought_days;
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
    dm_.Tbl_Mesure.RequireReplaceable();
    RemoveSavedStudy(dm_.DataFolderPath());
    intake::CropCriticalYear(dm_.Tbl_Import, dm_.Tbl_Mesure, start, end, d, context, worked);
    r.constants.hD = DrainageDepth(dm_.Tbl_Region.AsFloat("MAXET"), Drought_days);
    return PreparationStop::None;
}

engine::EngineSettings CalculationDriver::RunSettings(const StudyRecord& r) const
{
    engine::EngineSettings settings;
    settings.tdm = r.constants;
    settings.NetworkType = r.NetworkType;
    settings.Debug = dm_.Debug;
    settings.Langue = dm_.Langue;
    settings.page = page;
    settings.region = engine::ReadRegion(dm_.Tbl_Region);
    settings.codPerf = engine::ReadCodPerf(tables_.Tbl_CodPerf);
    settings.V_design = r.parameters.V_design;
    settings.mode = mode_;
    return settings;
}

void CalculationDriver::RunGrid(StudyRecord& r, app::RunLog& log)
{
    const ProjectParameters& p = r.parameters;
    const AreaBounds bounds { page.A_min, page.A_max };
    r.AreaList = BuildAreaList(bounds, GridStep(p.Precision, p.NbDiv, bounds));
    const engine::MesureSeries series = engine::LoadMesureSeries(dm_.Tbl_Mesure);
    GridStudy study;
    study.series = &series;
    study.settings = RunSettings(r);
    study.materials = ReadMaterials(tables_.Tbl_Material);
    study.areas = r.AreaList;
    study.threads = EngineThreads(threads);
    page.run_total = RunTotal(static_cast<int>(study.materials.size()), static_cast<int>(study.areas.size()));
    study.settings.page.run_total = page.run_total;
    const engine::ResultTables tables { &tables_.Tbl_EvInf, &tables_.Tbl_Resultat, &tables_.Tbl_Resultatb };
    engine::ContinuityWatch water;
    const engine::NitrogenColumns last = RunGridStudy(study, peaks, tables, log, progress_, &water);
    engine::WriteNitrogenColumns(dm_.Tbl_Mesure, last);
    r.runs = page.run_total;
    r.continuity_error_percent = water.continuity_error_percent;
}

void CalculationDriver::RunSearch(StudyRecord& r, app::RunLog& log)
{
    const engine::MesureSeries series = engine::LoadMesureSeries(dm_.Tbl_Mesure);
    const std::vector<engine::MaterialValues> materials = ReadMaterials(tables_.Tbl_Material);
    engine::FilterStudy study(series, RunSettings(r));
    study.peaks = peaks;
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
    engine::WriteNitrogenColumns(dm_.Tbl_Mesure, study.nitrogenColumns());
    peaks = study.peaks;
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

void CalculationDriver::SaveStudy(StudyRecord& r)
{
    const QString file = StudyFileName(dm_.DataFolderPath());
    try {
        r.series = TakeSeriesFingerprint(dm_.Tbl_Import, dm_.Tbl_Mesure);
        SaveStudyRecord(file, r, dm_.Langue);
    } catch (const Exception& e) {
        // The study itself is sound; only a later program cannot start from it.
        r.notice = { T(Warning), StudyNotSavedText(file, e.message(), dm_.Langue) };
    }
}

} // namespace nimbel::calc
