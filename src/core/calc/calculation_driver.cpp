#include "core/calc/calculation_driver.h"

#include "core/app/run_log.h"
#include "core/app/settings_file.h"
#include "core/app/tdm.h"
#include "core/calc/area_grid.h"
#include "core/calc/grid_study.h"
#include "core/engine/solution_search.h"
#include "core/intake/daily_series.h"
#include "core/intake/reference_series.h"
#include "core/progress.h"
#include "core/prompt.h"
#include "core/tables/calc_page_tables.h"

#include <QFileInfo>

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
    DataFileTitle,
    NoDataFile,
    Separate,
    Combined,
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
    { "DATA FILE", "FICHIER" },
    { "Data file not found", "Fichier de données inexistant" },
    { "Seperate sewer outlet", "Un rejet de réseau pluvial strict" },
    { "Combined sewer overflow", "Une surverse de réseau unitaire (DO)" },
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

} // namespace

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

bool CalculationDriver::Admit(const ProjectParameters& p)
{
    if (mode_ != QLatin1String("OD"))
        return true;
    if (p.NbDiv == 0 && p.Precision == 0) {
        prompt_.ShowError(T(Warning), T(NoDiscretisation));
        return false;
    }
    if (dm_.Tbl_Import.IsEmpty())
        return prompt_.RunImport();
    const int answer
        = prompt_.AskConfirmation(T(DataFoundTitle), T(DataFoundText), dm_.CaptionYes, dm_.CaptionNo);
    // The English question offers a new import on its first button, the French one on its second.
    const bool newImport = dm_.Langue == 1 ? answer == 1 : answer == 7;
    return newImport ? prompt_.RunImport() : true;
}

CalculationEnd CalculationDriver::Next(const ProjectParameters& p)
{
    if (const QString problem = ProjectParametersProblem(p, dm_.Langue); !problem.isEmpty()) {
        prompt_.ShowError(T(Warning), problem);
        return CalculationEnd::Stopped;
    }
    tables_.Tbl_EvInf.Zap();
    if (dm_.Dev != 2) {
        tables_.Tbl_Resultat.Zap();
        tables_.Tbl_Resultatb.Zap();
    }
    if (!Admit(p)) {
        prompt_.ShowError(T(Warning), T(Canceled));
        return CalculationEnd::Refused;
    }
    results = StudyRecord {};
    results.mode = mode_;
    results.parameters = p;

    if (!dm_.Tbl_Region.Seek(p.Coderegion)) {
        prompt_.ShowError(T(RegionTitle), T(NoRegion));
        return CalculationEnd::Stopped;
    }
    dm_.Engine.A_ori_top_to_bottom = p.A_ori_top_to_bottom;
    {
        app::SettingsFile settings(dm_.SettingsFileName(), dm_.Format);
        WriteProjectParameters(settings, dm_.UserSection(), p);
    }
    app::RunLog log(dm_.LogFileName(), dm_.Debug, dm_.Format);
    const RunEnd end { progress_, log };
    WriteUserInput(log, p, WetlandTypeText(p.Wetland_type, dm_.Langue));
    progress_.SetInfo(T(InProgress));

    results.T_NH4 = p.NH4_N_threshold;
    results.T_COD = p.COD_threshold;
    dm_.NetworkType = p.NetworkType();
    const NetworkConstants network = p.Wetland_type == 1 ? kCombined : kSeparate;
    dm_.Engine.F_Limit_base = network.F_Limit_base;
    dm_.Engine.h_max = network.h_max;
    dm_.Engine.K = network.K;
    dm_.Engine.hn = HnFromCodThreshold(p.COD_threshold);

    const AreaBounds bounds = ComputeAreaBounds(p.V_design, dm_.Engine.por_F, dm_.Engine.hn, dm_.Engine.h_max,
        p.A_land, p.F_out_max, dm_.Engine.F_Limit_base);
    results.A_min = bounds.A_min;
    results.A_max = bounds.A_max;
    results.hn = dm_.Engine.hn;
    if (!bounds.Sufficient()) {
        prompt_.ShowError(T(Warning), T(Insufficient));
        return CalculationEnd::Stopped;
    }
    if (mode_ == QLatin1String("OD") && GridStep(p.Precision, p.NbDiv, bounds) <= 0) {
        prompt_.ShowError(T(Warning), T(BadStep));
        return CalculationEnd::Stopped;
    }
    page.A_min = bounds.A_min;
    page.A_max = bounds.A_max;

    results.Prepared = PrepareSeries(p, log);
    if (!results.Prepared) {
        results.SolutionFound = false;
        return CalculationEnd::ResultPage;
    }
    if (dm_.Dev != 2) {
        if (mode_ == QLatin1String("AT"))
            RunSearch(p, log);
        else
            RunGrid(p, log);
    }
    return CalculationEnd::ResultPage;
}

bool CalculationDriver::PrepareSeries(const ProjectParameters& p, app::RunLog& log)
{
    intake::StepContext context { log, progress_, dm_.Format, dm_.Langue };
    if (mode_ == QLatin1String("AT")) {
        const QString path
            = dm_.BasePath + QStringLiteral("Source/") + p.Coderegion + p.Imp_coef + QStringLiteral(".csv");
        if (!QFileInfo::exists(path)) {
            prompt_.ShowError(T(DataFileTitle), T(NoDataFile));
            return false;
        }
        const intake::ReferenceSeriesSettings reference { static_cast<double>(p.A_catch),
            static_cast<double>(p.PE), static_cast<double>(p.Flow_ret), p.NetworkType() };
        intake::LoadReferenceSeries(dm_.Tbl_Import, path, reference, context);
    }
    if (dm_.Tbl_Import.IsEmpty())
        return false;
    intake::BuildDailySeries(dm_.Tbl_Import, tables_.Tbl_MesJour, dm_.Engine.tstep, Drought_days, context);
    log.Integer(QStringLiteral("Drought_days = "), Drought_days);
    results.tstep = dm_.Engine.tstep;

    const QDate x = intake::SelectHighestLoadWindow(
        tables_.Tbl_MesJour, intake::kLoadWindowDays, results.HighestLoadWindows, context);
    if (!x.isValid())
        return false;
    const QDate s = intake::SelectWettestYear(tables_.Tbl_MesJour, x, intake::kLoadWindowDays, context);
    if (!s.isValid())
        return false;
    QDate start = s;
    QDate end = intake::YearWindowEnd(s);
    intake::AlignPeriodToRuns(tables_.Tbl_MesJour, start, end, context);
    const QDate d
        = intake::FindLongestDryPeriod(tables_.Tbl_MesJour, start, end, dm_.Engine.LongestDryPeriod, context);
    if (!d.isValid())
        return false;
    results.SelectedYearStart = start;
    results.SelectedYearEnd = end;
    results.T_TSS = p.TSS_threshold;
    results.T_NO3 = p.NO3_threshold;
    results.V_design = p.V_design;
    results.WetInflowThreshold = dm_.Engine.WetInflowThreshold;
    results.LongestDryPeriod = dm_.Engine.LongestDryPeriod;
    intake::CropCriticalYear(dm_.Tbl_Import, dm_.Tbl_Mesure, start, end, d, context);
    dm_.Engine.hD = DrainageDepth(dm_.Tbl_Region.AsFloat("MAXET"), Drought_days);
    results.hD = dm_.Engine.hD;
    return true;
}

engine::EngineSettings CalculationDriver::RunSettings(const ProjectParameters& p) const
{
    engine::EngineSettings settings;
    settings.tdm = dm_.Engine;
    settings.NetworkType = dm_.NetworkType;
    settings.Debug = dm_.Debug;
    settings.Langue = dm_.Langue;
    settings.page = page;
    settings.region = engine::ReadRegion(dm_.Tbl_Region);
    settings.codPerf = engine::ReadCodPerf(tables_.Tbl_CodPerf);
    settings.V_design = p.V_design;
    settings.mode = mode_;
    return settings;
}

void CalculationDriver::RunGrid(const ProjectParameters& p, app::RunLog& log)
{
    const AreaBounds bounds { page.A_min, page.A_max };
    results.AreaList = BuildAreaList(bounds, GridStep(p.Precision, p.NbDiv, bounds));
    const engine::MesureSeries series = engine::LoadMesureSeries(dm_.Tbl_Mesure);
    GridStudy study;
    study.series = &series;
    study.settings = RunSettings(p);
    study.materials = ReadMaterials(tables_.Tbl_Material);
    study.areas = results.AreaList;
    study.threads
        = threads > 0 ? threads : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    page.run_total = RunTotal(static_cast<int>(study.materials.size()), static_cast<int>(study.areas.size()));
    study.settings.page.run_total = page.run_total;
    const engine::ResultTables tables { &tables_.Tbl_EvInf, &tables_.Tbl_Resultat, &tables_.Tbl_Resultatb };
    engine::ContinuityWatch water;
    const engine::NitrogenColumns last = RunGridStudy(study, peaks, tables, log, progress_, &water);
    engine::WriteNitrogenColumns(dm_.Tbl_Mesure, last);
    results.runs = page.run_total;
    results.continuity_error_percent = water.continuity_error_percent;
}

void CalculationDriver::RunSearch(const ProjectParameters& p, app::RunLog& log)
{
    const engine::MesureSeries series = engine::LoadMesureSeries(dm_.Tbl_Mesure);
    const std::vector<engine::MaterialValues> materials = ReadMaterials(tables_.Tbl_Material);
    engine::FilterStudy study(series, RunSettings(p));
    study.peaks = peaks;
    study.tables = { &tables_.Tbl_EvInf, nullptr, nullptr };
    study.log = &log;
    study.progress = &progress_;
    // The working columns stay in memory between the runs (the values the table would give
    // back); MESURE.DBF gets the last "TKN" run's at the end, as it would have kept them.
    engine::SearchSettings search;
    search.T_NH4 = p.NH4_N_threshold;
    search.T_COD = p.COD_threshold;
    search.Shortcut_limit = page.Shortcut_limit;
    search.Shortcut_iter = page.Shortcut_iter;
    search.A_min = page.A_min;
    search.A_max = page.A_max;
    const engine::SearchOutcome outcome = engine::SearchSolution(study, materials, search, log);
    engine::WriteNitrogenColumns(dm_.Tbl_Mesure, study.nitrogenColumns());
    peaks = study.peaks;
    results.SolutionFound = outcome.SolutionFound;
    results.AreaFound = outcome.AreaFound;
    results.runs = study.run_index - 1;
    results.continuity_error_percent = study.water.continuity_error_percent;
    // The material table stays on the material the search ended on (past its end when none).
    tables_.Tbl_Material.First();
    for (std::size_t i = 0; i < outcome.material && !tables_.Tbl_Material.Eof(); ++i)
        tables_.Tbl_Material.Next();
}

} // namespace nimbel::calc
