#pragma once
// The water balance of a time step: inflow, season, wet or dry step, pond merge, plant stress,
// heads and orifice outflow, infiltration, evapotranspiration, drainage layer and its wetted
// area, basin overflow, counters and the commit of the new state. The ponds, the cross
// connection and the basin (step 13) are in pond_cases.h.

#include "core/engine/engine_errors.h"
#include "core/engine/run_setup.h"
#include "core/engine/run_state.h"

#include <algorithm>
#include <cmath>

namespace nimbel::engine {

// Step 2: inflow and concentration of the row for the run's pollutant.
inline void ReadRowInflow(RunState& s)
{
    const MesureSeries& m = s.series;
    s.V_in = m.INFLOW[s.row];
    switch (s.k.pollutant) {
    case Pollutant::TKN:
        s.C_in = m.TKN[s.row];
        break;
    case Pollutant::NO3:
        s.C_in = m.NO3[s.row];
        break;
    case Pollutant::COD:
        s.C_in = m.COD[s.row];
        break;
    case Pollutant::TSS:
        s.C_in = m.TSS[s.row];
        break;
    }
    s.V_cc_in = 0;
    s.C_cc_in = 0;
}
// Step 3: the season's factor and water temperature when the season changes.
inline void UpdateSeason(RunState& s)
{
    const int season = s.series.season[s.row];
    if (season == s.season)
        return;
    s.season = season;
    const RegionValues& r = s.settings.region;
    static constexpr double RegionValues::*factors[]
        = { &RegionValues::CHAUD, &RegionValues::INTER, &RegionValues::FROID };
    static constexpr double RegionValues::*temperatures[]
        = { &RegionValues::TCHAUD, &RegionValues::TINTER, &RegionValues::TFROID };
    s.season_factor = r.*factors[season];
    s.T_season = r.*temperatures[season];
    // The nitrification factor depends on the temperature alone within a run.
    s.decay = std::exp(-std::exp((s.T_season - 20) / s.page.theta_T) * s.k.kin.di);
}
// Step 4: a wet step ends a dry spell (opening a new event after a long one); a dry step adds
// to it. Returns whether the step opened a new event.
inline bool WetOrDry(RunState& s)
{
    const app::EngineConstants& c = s.c;
    bool newEvent = false;
    if (s.V_in > c.WetInflowThreshold) {
        if (s.dry_spell > 0) {
            if (s.dry_spell * 24 > c.inter_event_hours) {
                s.stats.StartEvent();
                newEvent = true;
                s.dry_days_event = s.days_no_outflow;
            }
            s.dry_spell = 0;
        }
        s.days_no_outflow = 0;
    } else {
        s.dry_spell = s.dry_spell + c.tstep / 24;
    }
    return newEvent;
}
// Step 5: the f1 pond joins the inflow when both fit in the free pore and drainage space.
inline void MergePond(RunState& s)
{
    Compartment& f1 = s.f1;
    const double together = s.V_in + f1.V_pond;
    if (together > 0 && together < f1.V_P_max - f1.V_P + f1.V_D_max - f1.V_D) {
        s.C_in = (s.V_in * s.C_in + f1.V_pond * f1.C_pond) / together;
        s.V_in = together;
        f1.V_pond = 0;
        f1.C_pond = 0;
    }
}
// What the plants can draw in the step: the evapotranspiration of the month and the plant-stress
// factor that scales it.
struct PlantDemand {
    double stress = 0; // -
    double ET_m = 0; // m/day
};

// Steps 6 and 7: plant stress from the event's dry days, the month's evapotranspiration (read
// anew only when the month changes).
inline PlantDemand PlantStressAndEvapotranspiration(RunState& s)
{
    PlantDemand plants;
    const double d = s.dry_days_event * s.season_factor; // equivalent dry days
    if (d <= 200)
        plants.stress = 1;
    else if (d <= 400)
        plants.stress = 2 - d / 200;
    else
        plants.stress = 0;
    const int month = s.series.month[s.row];
    if (month != s.ET_month) {
        if (month < 1 || month > 12)
            throw EInvalidOperation(
                QStringLiteral("Sizing engine: row %1 of MESURE.DBF has no valid date (DATEMES)")
                    .arg(s.RowNumber()));
        s.ET_month = month;
        s.ET_m = s.settings.region.IEET[static_cast<std::size_t>(month - 1)] / 1000; // mm/day -> m/day
    }
    plants.ET_m = s.ET_m;
    return plants;
}

// Steps 8 and 9: head over the orifices, their capacity and the outflow of the step. Returns
// the concentration of that outflow (mg/l): the drainage layer's as the step found it, which the
// drainage zones (P5) and the outflow of the step (P7) take, whatever changes the layer later in
// the step.
inline double HeadAndOutflow(Compartment& f, const RunState& s)
{
    const app::EngineConstants& c = s.c;
    const double drainable = f.V_P - f.V_Pgrav - f.V_PD; // m3
    f.h = std::max(drainable / f.A_por_F + f.V_pond / f.A + s.V_basin / s.k.basin_divisor, 0.0);
    f.V_oricap = OrificeOutflow(f, s.k, c, f.h);
    f.V_out = std::min(drainable, f.V_oricap);
    return f.C_D;
}
// Step 10: infiltration into f1 from its pond, or else from the inflow.
inline void InfiltrationF1(RunState& s)
{
    Compartment& f1 = s.f1;
    if (f1.V_pond > 0)
        f1.V_inf = std::min(f1.V_pond, f1.V_oricap + f1.V_D_max - f1.V_D);
    else
        f1.V_inf = std::min(f1.V_P_max - f1.V_P + f1.V_D_max - f1.V_D, s.V_in);
}
// Its concentration: the pond's or the inflow's.
inline void InfiltrationConcentrationF1(RunState& s)
{
    Compartment& f1 = s.f1;
    f1.C_inf = f1.V_pond > 0 ? f1.C_pond : s.C_in;
}
// Step 11 (and the start of step P2): the new pore water.
inline void NewPoreWater(Compartment& f)
{
    f.V_Pn = f.V_P - f.V_out + f.V_inf - f.V_PD;
}
// The shortcut test of a compartment once its infiltration and new pore water are known: so
// little water in the pores that the infiltration runs through a narrow zone.
inline bool IsShortcutting(const Compartment& f)
{
    return f.V_Pn < f.V_e && f.V_P_max - f.V_inf > f.V_Pn;
}
// Step 12: the shortcut count of "TKN" and "NO3" runs (f1 only).
inline void CountShortcut(RunState& s)
{
    if (s.k.nitrogen && IsShortcutting(s.f1) && s.f1.V_inf > s.c.WetInflowThreshold)
        s.NbTsShortcutting = s.NbTsShortcutting + 1;
}
// Step 14: the basin keeps at most V_basin_max; the rest overflows.
inline void BasinOverflow(RunState& s)
{
    if (s.V_basin_n > s.k.V_basin_max) {
        s.V_over = s.V_over + s.V_basin_n - s.k.V_basin_max;
        s.V_basin_n = s.k.V_basin_max;
        s.stats.MarkOverflow();
    }
}
// Step 15: evapotranspiration for the next step; `V_in_test` is the inflow of the compartment
// (V_in for f1, V_cc_in for f2).
inline void EvapotranspirationNext(
    Compartment& f, const RunState& s, double V_in_test, const PlantDemand& plants)
{
    const app::EngineConstants& c = s.c;
    if (f.V_Pgrav + c.WetInflowThreshold + f.V_P_orimax >= f.V_Pn && V_in_test <= c.WetInflowThreshold)
        f.ET_next = std::min(f.V_D - f.V_Dgrav, f.A * plants.ET_m * plants.stress * c.tstep / 24);
    else
        f.ET_next = 0;
}
// Step 16: drainage-layer water and the transfer for the next step.
inline void DrainageLayerWater(Compartment& f)
{
    f.V_Dn = f.V_D + f.V_PD - f.V_ET;
    f.PD_next = std::min(f.V_D_max - f.V_Dn, f.V_Pn - f.V_Pgrav);
}
// Step 17: wetted area of the drainage layer.
inline void WettedArea(Compartment& f, const RunState& s)
{
    if (f.V_Pn >= f.V_e) {
        f.A_wet_n = 0;
    } else if (f.V_Dn + f.V_ET >= f.V_D_max && f.V_inf > 0) {
        RequireDivisor(f.V_Dn, "the drainage-layer water V_Dn", s.RowNumber());
        RequireDivisor(s.k.tstep_K, "tstep x K", s.RowNumber());
        f.A_wet_n
            = std::max(f.V_out / f.V_Dn * f.A, std::min(f.A, f.V_inf / s.k.tstep_K * s.page.A_Exf_Mult));
    } else {
        f.A_wet_n = 0;
    }
}
// Step 23: outflow counters (the inflow totals follow in the statistics).
inline void CountOutflow(RunState& s)
{
    if (s.f1.V_out + s.f2.V_out != 0)
        s.NbTsOutflow = s.NbTsOutflow + 1;
    else
        s.days_no_outflow = s.days_no_outflow + s.c.tstep / 24;
}
// The step's flows in the run's water budget, before the new state is committed: V_ET is still
// the evapotranspiration this step took from the drainage layers.
inline void TallyWater(RunState& s)
{
    WaterBudget& w = s.water;
    w.inflow = w.inflow + s.series.INFLOW[s.row];
    w.orifice = w.orifice + (s.f1.V_out + s.f2.V_out);
    w.evapotranspiration = w.evapotranspiration + (s.f1.V_ET + s.f2.V_ET);
}
// Water held by the filter (m3): pores, ponds and drainage layers of both compartments, and the
// basin. A transfer decided for the next step (V_PD) is still in the pores.
inline double StoredWater(const RunState& s)
{
    const auto held = [](const Compartment& f) { return f.V_P + f.V_pond + f.V_D; };
    return held(s.f1) + held(s.f2) + s.V_basin;
}
// The run's water budget after its last step.
inline WaterBudget ClosedWaterBudget(const RunState& s)
{
    WaterBudget w = s.water;
    w.overflow = s.V_over;
    w.stored_end = StoredWater(s);
    return w;
}
// Step 24: the new state of a compartment becomes its state.
inline void CommitCompartment(Compartment& f, bool nitrogen)
{
    f.V_P = f.V_Pn;
    f.C_P = f.C_P_n;
    f.V_pond = f.V_pond_n;
    f.C_pond = f.C_pond_n;
    f.V_D = f.V_Dn;
    f.V_PD = f.PD_next;
    f.V_ET = f.ET_next;
    if (nitrogen) {
        f.A_sc = f.A_sc_n;
        f.M_sc = f.M_sc_n;
        f.M_ads = f.M_ads_n;
    }
    f.A_wet = f.A_wet_n;
    f.V_Dw = f.V_Dw_n;
    f.M_Dw = f.M_Dw_n;
    f.M_Dr = f.M_Dr_n;
    f.C_D = f.C_D_n;
}

} // namespace nimbel::engine
