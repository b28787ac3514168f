#pragma once
// The drainage layer under the filter material: plant uptake with the evapotranspiration (P4),
// the masses the pore water hands it (P3), its two zones, wetted by the flow or not (P5), and
// the water that leaves it through the orifices (P7).

#include "core/engine/run_state.h"
#include "core/engine/water_balance.h"

#include <algorithm>

namespace nimbel::engine {

namespace detail {

// COD and TSS keep their curve while neither the outflow-free days (against their value at the
// check of the previous step) nor the compartment's shortcut state change.
inline void CheckCoefficients(Compartment& f, const RunState& s)
{
    const bool shortcut = IsShortcutting(f);
    if (!(s.days_no_outflow == s.days_at_last_check && shortcut == f.shortcut_at_last_check)) {
        if (s.k.pollutant == Pollutant::COD)
            f.perf = LookupPerformance(
                s.settings.codPerf, shortcut, s.k.network, s.dry_days_event * s.season_factor);
        else
            f.perf = TssCoefficients();
    }
    f.shortcut_at_last_check = shortcut;
}

} // namespace detail

// Step P4: uptake from the wetted zone and from the rest with the step's evapotranspiration.
inline void PlantUptake(Compartment& f, const RunState& s)
{
    const double bg = s.k.background_d;
    f.U_w = f.V_Dw != 0 ? std::max(bg, f.M_Dw / f.V_Dw) * f.V_ET * f.A_wet / f.A : 0;
    f.U_r = f.V_D != 0 ? std::max(bg, f.M_Dr / f.V_D) * f.V_ET * (1 - f.A_wet / f.A) : 0;
}

// Step P3: masses handed to the drainage layer (M_PD) and through it to the orifices (M_ori):
// at the pore concentration for nitrogen, on the performance curve for COD and TSS.
inline void MassesToDrainageLayer(Compartment& f, const RunState& s)
{
    const double bg = s.k.background_d;
    if (s.k.nitrogen) {
        const double C_pass = std::max(bg, f.C_P);
        f.M_PD = C_pass * f.V_PD;
        f.M_ori = C_pass * f.V_out;
        return;
    }
    detail::CheckCoefficients(f, s);
    const double C_perf = PerformanceConcentration(f.C_P, f.perf); // start-of-step pore water
    f.M_PD = std::max(bg, C_perf) * f.V_PD;
    f.M_ori = C_perf * f.V_out;
}

// After the coefficient check of every compartment of the step (COD and TSS): the outflow-free
// days it was made with, for the next step's check.
inline void RememberCheckedDays(RunState& s)
{
    if (!s.k.nitrogen)
        s.days_at_last_check = s.days_no_outflow;
}

// Step P5: masses of the wetted zone and of the rest as the wetted area moves; `C_Dout` is the
// concentration of the step's outflow, the layer's at the start of the step (mg/l).
inline void DrainageZones(Compartment& f, double C_Dout)
{
    const double A = f.A;
    const double a = f.A_wet; // m2, old wetted area
    const double an = f.A_wet_n; // m2, new wetted area
    const double W = f.M_Dw - f.U_w + f.M_PD * a / A; // g, wetted zone with its share of M_PD
    const double R = f.M_Dr - f.U_r + (1 - a / A) * f.M_PD; // g, the rest with its share
    const double T = f.M_ori - f.V_out * C_Dout; // g, kept from the water passing the orifices
    if (an > 0 && a != 0) {
        // An old wetted area covering the whole compartment leaves nothing to shift.
        const double shift = a >= A ? 0.0 : std::max(an - a, 0.0) / (A - a) * R;
        f.M_Dw_n = std::min(a, an) / a * W + shift + T;
        f.M_Dr_n = std::max(a - an, 0.0) / a * W + (R - shift) + f.M_Dw_n - f.M_Dw - f.U_w + f.M_PD * a / A;
    } else if (an > 0) {
        const double M_all = f.M_Dr + f.M_PD - f.U_r;
        f.M_Dw_n = an / A * M_all - f.V_out * C_Dout + f.M_ori;
        f.M_Dr_n = (1 - an / A) * M_all;
    } else {
        f.M_Dw_n = 0;
        f.M_Dr_n = R + W + T;
    }
    f.V_Dw_n = an / A * f.V_Dn;
    if (f.V_Dw_n > 0)
        f.C_D_n = f.M_Dw_n / f.V_Dw_n;
    else
        f.C_D_n = f.V_Dn != 0 ? f.M_Dr_n / f.V_Dn : 0;
}

// Step P7: outflow of the step (m3) and its concentration (mg/l), at the drainage-layer
// concentrations of the start of the step, `C_Dout_f1` and `C_Dout_f2`.
struct StepOutflow {
    double V_out = 0;
    double C_out = 0;
};
inline StepOutflow OutflowOfStep(const RunState& s, double C_Dout_f1, double C_Dout_f2)
{
    StepOutflow o;
    o.V_out = s.f1.V_out + s.f2.V_out;
    o.C_out = o.V_out != 0 ? (s.f1.V_out * C_Dout_f1 + s.f2.V_out * C_Dout_f2) / o.V_out : 0;
    return o;
}

} // namespace nimbel::engine
