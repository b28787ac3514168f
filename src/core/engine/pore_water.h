#pragma once
// Pore water of the filter material: mixing of the step's infiltration, and for nitrogen
// ("TKN", "NO3") sorption on the material with its two-slope isotherm, in the bulk or, when
// the step is shortcutting, in the small zone the shortcut flow wets.

#include "core/engine/engine_errors.h"
#include "core/engine/run_state.h"
#include "core/engine/water_balance.h"

#include <algorithm>

namespace nimbel::engine {

namespace detail {

// Concentration of the pore water after the step's losses and infiltration (mg/l).
inline double MixedConcentration(const Compartment& f, double V_lost)
{
    return (f.V_P * f.C_P - V_lost * f.C_P + f.V_inf * f.C_inf) / f.V_Pn;
}

// A shortcut step: the infiltration passes through a zone of area V_inf / (tstep x K), which
// exchanges with the material it wets; the rest of the filter keeps its sorbed mass.
inline void ShortcutZone(Compartment& f, const RunState& s, double V_lost)
{
    const Kinetics& kin = s.k.kin;
    const double hn = s.c.hn;
    const double por_F = s.c.por_F;
    RequireDivisor(s.k.tstep_K, "tstep x K", s.RowNumber());
    const double A_sc_n = f.V_inf / s.k.tstep_K; // m2
    const double M_mat = A_sc_n * hn * s.page.rho; // t of material in the zone
    double C_keep = f.C_inf;
    double M_zone = 0; // g
    if (f.A_sc != 0)
        M_zone = std::max(A_sc_n - f.A_sc, 0.0) / f.A * f.M_ads + std::min(f.A_sc, A_sc_n) / f.A_sc * f.M_sc
            + f.V_inf * C_keep - V_lost * f.C_P;
    else
        M_zone = A_sc_n / f.A * f.M_ads + f.V_inf * C_keep - V_lost * f.C_P;

    if (f.V_inf != 0) {
        const double lowSlope = A_sc_n * por_F * hn + kin.K2 * kin.A1 * M_mat;
        RequireDivisor(lowSlope, "the water and material of the shortcut zone", s.RowNumber());
        const double C_z = M_zone / lowSlope;
        if (C_z > kin.C1) {
            const double highSlope = A_sc_n * por_F * hn + kin.K2 * kin.A2 * M_mat;
            RequireDivisor(highSlope, "the water and material of the shortcut zone", s.RowNumber());
            f.C_inf = (M_zone - (kin.A1 - kin.A2) * kin.C1 * kin.K2 * M_mat) / highSlope;
        } else {
            f.C_inf = C_z;
        }
    } else {
        f.C_inf = 0;
        C_keep = 0;
    }

    // The zone releases no TKN beyond what came in, and holds no nitrate.
    if (s.k.pollutant == Pollutant::TKN && f.V_inf * f.C_inf <= f.V_inf * C_keep) {
        f.M_sc_n = M_zone - f.V_inf * f.C_inf + V_lost * f.C_P;
    } else {
        f.M_sc_n = M_zone - f.V_inf * C_keep + V_lost * f.C_P;
        f.C_inf = C_keep;
    }

    if (f.A_sc != 0)
        f.M_ads_n = std::max(f.A_sc - A_sc_n, 0.0) * f.M_sc / f.A_sc + f.M_ads
            - std::max(A_sc_n - f.A_sc, 0.0) * f.M_ads / f.A + f.M_sc_n - f.M_sc;
    else
        f.M_ads_n = f.M_ads - A_sc_n / f.A * f.M_ads + f.M_sc_n;
    f.A_sc_n = A_sc_n;
    f.C_P_n = MixedConcentration(f, V_lost);
}

// No shortcut: the pore water comes to equilibrium with the whole material; TKN is never
// released from it.
inline void BulkSorption(Compartment& f, const RunState& s, double V_lost)
{
    const Kinetics& kin = s.k.kin;
    f.A_sc_n = 0;
    f.M_sc_n = f.M_sc;
    const double C_mix = MixedConcentration(f, V_lost);
    const double S = f.S_below; // m3, uptake per mg/l below C1
    const double M = f.V_Pn * C_mix + f.M_ads; // g, in water and on the material
    double C_eq = 0;
    if (S == 0) {
        C_eq = 0;
    } else if (M / S > kin.C1) {
        RequireDivisor(f.S_above, "the uptake of the filter above C1", s.RowNumber());
        C_eq = (M - f.M_break) / f.S_above;
    } else {
        C_eq = M / S;
    }
    if (s.k.pollutant == Pollutant::TKN && C_mix <= C_eq) {
        f.C_P_n = C_mix;
        f.M_ads_n = f.M_ads;
    } else {
        f.C_P_n = C_eq;
        f.M_ads_n = f.V_Pn * C_mix + f.M_ads - f.V_Pn * C_eq;
    }
}

} // namespace detail

// Step P1 for compartment `f` (f1 after its new pore water, f2 within step 13): sets its new
// pore concentration and, for nitrogen, its new sorbed and shortcut masses; a shortcut step also
// replaces C_inf by the zone's release.
inline void PoreWater(Compartment& f, const RunState& s)
{
    const double V_lost = f.V_out + f.V_PD; // m3
    if (!s.k.nitrogen) {
        f.C_P_n = f.V_Pn != 0 ? detail::MixedConcentration(f, V_lost) : 0;
        return;
    }
    RequireDivisor(f.V_Pn, "the new pore water V_Pn", s.RowNumber());
    if (IsShortcutting(f))
        detail::ShortcutZone(f, s, V_lost);
    else
        detail::BulkSorption(f, s, V_lost);
}

} // namespace nimbel::engine
