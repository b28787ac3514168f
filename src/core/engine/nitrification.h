#pragma once
// Step P6: nitrification of the sorbed and drained TKN in a "TKN" run, which records the masses
// it turned into nitrate in the row's working columns; the matching nitrate gain in an "NO3"
// run, which reads them back.

#include "core/engine/divergence.h"
#include "core/engine/field_rounding.h"
#include "core/engine/run_state.h"

#include <algorithm>

namespace nimbel::engine {

namespace detail {

// The masses nitrified in one compartment during the step (g), before rounding to the field.
struct NitrifiedMasses {
    double TKNNO3 = 0; // change of the sorbed mass
    double VDREMTOT = 0; // loss of the drainage layer (0 or negative)
};

// A drained share of the pores nitrifies; a filter drained to its gravity hold nitrifies its
// sorbed mass and its drainage layer down to the background concentration.
inline NitrifiedMasses Nitrify(Compartment& f, const RunState& s)
{
    const double bg = s.k.background_d;
    const double M_ads_before = f.M_ads_n;
    const double M_Dw_before = f.M_Dw_n;
    const double M_Dr_before = f.M_Dr_n;
    if (f.V_Pgrav + s.c.WetInflowThreshold + f.V_P_orimax >= f.V_Pn)
        f.V_wet_max = 0;
    else
        f.V_wet_max = std::max(f.V_wet_max, f.V_Pn);
    const double decay = s.decay; // f of the season
    if (f.V_wet_max > 0) {
        if (f.V_pond_n == 0)
            f.M_ads_n = decay * (1 - f.V_Pn / f.V_wet_max) * f.M_ads_n + f.V_Pn / f.V_wet_max * f.M_ads_n;
    } else if (f.V_wet_max == 0) {
        f.M_ads_n = decay * f.M_ads_n;
        f.M_Dw_n = std::max(bg * f.V_Dw_n, decay * f.M_Dw_n);
        f.M_Dr_n = std::max((f.V_Dn - f.V_Dw_n) * bg, decay * f.M_Dr_n);
    }
    NitrifiedMasses m;
    m.TKNNO3 = f.M_ads_n - M_ads_before;
    m.VDREMTOT = std::min(0.0, f.M_Dr_n - M_Dr_before) + std::min(0.0, f.M_Dw_n - M_Dw_before);
    return m;
}

inline void RecordNitrified(RunState& s, bool second)
{
    NitrogenColumns& out = *s.nitrogenOut;
    const NitrifiedMasses m = Nitrify(second ? s.f2 : s.f1, s);
    const int compartment = second ? 2 : 1;
    const Language langue = s.settings.Langue;
    RequireHeld(m.TKNNO3, s.series, s.row, HeldQuantity::NitrifiedOnMaterial, compartment, langue);
    RequireHeld(m.VDREMTOT, s.series, s.row, HeldQuantity::NitrifiedInDrainage, compartment, langue);
    if (second) {
        out.TKNNO3F2[s.row] = AsStoredN206(m.TKNNO3, "TKNNO3F2");
        out.VDREMTOTF2[s.row] = AsStoredN206(m.VDREMTOT, "VDREMTOTF2");
    } else {
        out.TKNNO3F1[s.row] = AsStoredN206(m.TKNNO3, "TKNNO3F1");
        out.VDREMTOTF1[s.row] = AsStoredN206(m.VDREMTOT, "VDREMTOTF1");
    }
}

} // namespace detail

inline void NitrificationStep(RunState& s)
{
    const bool cs = s.k.network == NetworkKind::CS;
    if (s.k.pollutant == Pollutant::TKN) {
        detail::RecordNitrified(s, false);
        if (cs)
            detail::RecordNitrified(s, true);
    } else if (s.k.pollutant == Pollutant::NO3) {
        const NitrogenColumns& in = *s.nitrogenIn;
        s.f1.M_ads_n = s.f1.M_ads_n - in.TKNNO3F1[s.row];
        s.f1.M_Dr_n = s.f1.M_Dr_n - in.VDREMTOTF1[s.row];
        if (cs) {
            s.f2.M_ads_n = s.f2.M_ads_n - in.TKNNO3F2[s.row];
            s.f2.M_Dr_n = s.f2.M_Dr_n - in.VDREMTOTF2[s.row];
        }
    }
}

} // namespace nimbel::engine
