#include "core/micro/mip_calculation.h"

#include "core/app/run_environment.h"
#include "core/app/settings_file.h"
#include "core/calc/study_record.h"
#include "core/engine/engine_settings.h"
#include "core/engine/field_rounding.h"
#include "core/exceptions.h"
#include "core/micro/mip_fate.h"
#include "core/micro/mip_flow_law.h"
#include "core/micro/mip_input_check.h"
#include "core/micro/mip_parameters.h"
#include "core/micro/mip_series.h"
#include "core/micro/mip_tables.h"
#include "core/progress.h"
#include "core/store/bulk_writes.h"
#include "core/tables/data_folder.h"

namespace nimbel::micro {

namespace {

QString InProgress(Language langue)
{
    return langue == Language::English ? QStringLiteral("CALCULATION IN PROGRESS")
                                       : QStringLiteral("CALCUL EN COURS");
}

// Whatever way the calculation ends: the information line cleared and the bar back at 0.
struct ProgressEnd {
    Progress& progress;
    ~ProgressEnd()
    {
        progress.SetInfo(QString());
        progress.SetPosition(0);
    }
};

// Step 2: VAL and FREQ of the non-zero inflows, and the three reference flows.
MipFlowFrequencies FlowFrequencies(MipSeries& s, ProgressSteps& progress)
{
    std::vector<double> inflows;
    inflows.reserve(s.byInflow.size());
    for (const std::size_t rec : s.byInflow)
        inflows.push_back(s.INFLOW[rec]);
    MipFlowFrequencies f = ComputeMipFlowFrequencies(inflows);
    const auto total = static_cast<long long>(s.size());
    for (std::size_t i = 0; i < s.byInflow.size(); ++i) {
        progress.ShowDone(static_cast<long long>(i), total);
        s.VAL[s.byInflow[i]] = f.VAL[i];
        s.FREQ[s.byInflow[i]] = f.FREQ[i];
    }
    return f;
}

// Steps 3 and 4: the inlet concentrations of all three micropollutants, each by its group's
// law; groups beyond the number chosen have no law, only their lowest and highest values.
void InletConcentrations(
    MipSeries& s, const MipFlowFrequencies& f, const MipParameters& p, ProgressSteps& progress)
{
    std::array<MipFlowLaw, 3> laws {};
    for (int n = 0; n < p.Nb; ++n) {
        const TMip& m = p.Mip[static_cast<std::size_t>(n)];
        laws[static_cast<std::size_t>(n)] = MakeMipFlowLaw(f, m.CMed, m.CMax, m.CMin);
    }
    const auto total = static_cast<long long>(s.size());
    for (std::size_t r = 0; r < s.byDate.size(); ++r) {
        progress.ShowDone(static_cast<long long>(r), total);
        const std::size_t rec = s.byDate[r];
        for (std::size_t n = 0; n < 3; ++n) {
            const TMip& m = p.Mip[n];
            const double C = MipInletConcentration(s.INFLOW[rec], f, laws[n], m.CMax, m.CMin);
            s.CMIP[n][rec] = engine::AsStoredN206(C, "CMIP");
            s.CDMIP[n][rec] = engine::AsStoredN206(MipDissolvedConcentration(C, m.Fp), "CDMIP");
        }
    }
}

// The water of the study: its run constants and network type, its region row.
engine::EngineSettings WaterSettings(
    const app::RunEnvironment& environment, store::Table& region, const calc::StudyRecord& study)
{
    if (!region.Seek(study.Coderegion)) {
        throw EDatabaseError(environment.Langue == Language::English
                ? QStringLiteral(
                    "REGION.DBF has no region \"%1\", the region of the study: run the study again")
                      .arg(study.Coderegion)
                : QStringLiteral("REGION.DBF n'a pas de région « %1 », celle de l'étude : relancez l'étude")
                      .arg(study.Coderegion));
    }
    engine::EngineSettings settings;
    settings.constants = study.constants;
    settings.NetworkType = study.NetworkType;
    settings.Debug = environment.Debug;
    settings.Langue = environment.Langue;
    settings.region = engine::ReadRegion(region);
    return settings;
}

} // namespace

MipCalculationResult RunMipCalculation(const app::RunEnvironment& environment, tables::DataFolder& folder,
    const calc::StudyRecord& study, MipTables& tables, const MipParameters& p, Progress& progress)
{
    const Language l = environment.Langue;
    {
        app::SettingsFile settings(environment.SettingsFileName, environment.Format);
        WriteMipParameters(settings, environment.UserSection, p);
    }
    MipCalculationResult result;
    result.problem = MipInputProblem(p, l);
    if (!result.problem.isEmpty())
        return result;

    const engine::EngineSettings settings = WaterSettings(environment, folder.Tbl_Region, study);
    const ProgressEnd end { progress };
    progress.SetRange(0, 100);
    progress.SetInfo(InProgress(l));
    // Both take the old tables' place when the calculation ends, however it ends (see Empty).
    store::RebuildEnd rebuilt({ &tables.Tbl_MesMip, &tables.Tbl_ResMip });
    tables.Empty();
    progress.ThrowIfCancelled(l);
    MipSeries series;
    {
        ProgressSteps steps(progress);
        series = CopyMesure(folder.Tbl_Mesure, steps);
    }
    // MESMIP gets its rows once, with whatever the passes computed, also when one of them stops
    // on an error.
    struct WriteAtEnd {
        store::Table& table;
        const MipSeries& series;
        bool done = false;
        ~WriteAtEnd()
        {
            if (done)
                return;
            try {
                AppendMesMip(table, series);
            } catch (...) {
                // Leaving on the run's own error, which is the one to report.
            }
        }
    } writeAtEnd { tables.Tbl_MesMip, series };
    // A cancelled calculation leaves no half results: neither MESMIP nor the events so far.
    const auto heedCancel = [&] {
        if (!progress.CancelRequested())
            return;
        writeAtEnd.done = true;
        tables.Empty();
        ThrowCancelled(l);
    };

    heedCancel();
    const MipFlowFrequencies flows = [&] {
        ProgressSteps steps(progress);
        return FlowFrequencies(series, steps);
    }();
    heedCancel();
    {
        ProgressSteps steps(progress);
        InletConcentrations(series, flows, p, steps);
    }

    const engine::MesureSeries water = WaterSeriesOf(series);
    for (int n = 0; n < p.Nb; ++n) {
        heedCancel();
        progress.SetInfo(InProgress(l) + QStringLiteral(" - ") + QString::number(n + 1));
        ProgressSteps steps(progress);
        const MipFateOutcome outcome = RunMipFate(
            series, water, settings, p.Surface, CoefficientsOf(p.Mip[static_cast<std::size_t>(n)]), n, steps);
        result.MipStock[static_cast<std::size_t>(n)] = outcome.MipStock;
        result.MipQmat[static_cast<std::size_t>(n)] = outcome.MipQmat;
        result.balances[static_cast<std::size_t>(n)] = outcome.balance;
        WriteResMipRows(tables.Tbl_ResMip, n + 1, outcome.events);
    }
    writeAtEnd.done = true;
    AppendMesMip(tables.Tbl_MesMip, series);
    rebuilt.Commit();
    return result;
}

} // namespace nimbel::micro
