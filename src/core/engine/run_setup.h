#pragma once
// Set-up of a run before its first time step: areas, material kinetics, volumes of the
// compartments, orifices, initial state and dry-time counters.

#include "core/engine/run_state.h"

#include <algorithm>
#include <cmath>

namespace nimbel::engine {

// Isotherm and kinetics of `material` for `pollutant`; `tstep` in h, `hn` in m, densities in
// t/m3. A material with an admixed layer (AMD not 0) gets the isotherm of the mix.
Kinetics MaterialKinetics(const MaterialValues& material, Pollutant pollutant, double tstep, double hn,
    double rho, double rho_admix);

// Orifice outflow of compartment `f` in one step at head `h` (m): m3. The factors Cd x 3600 x
// tstep and 2 x g come from the run's constants.
inline double OrificeOutflow(
    const Compartment& f, const RunConstants& k, const app::EngineConstants& c, double h)
{
    return k.Q_factor
        * (f.A_Ori_bottom * std::sqrt(k.twoG * h)
            + f.A_Ori_top * std::sqrt(k.twoG * std::max(h - c.h_ori_top + c.hD, 0.0)));
}

// The sorption constants of a compartment for the kinetics `kin`.
void SetUpSorption(Compartment& f, const Kinetics& kin, double rho);

// Window length of the moving averages, Trunc(24 / tstep) steps. EInvalidOperation unless
// 0 < tstep <= 24 h.
std::size_t WindowLength(double tstep);

// Steps 3 to 11 of the set-up for a run of `pollutant` over the net area `An` (m2).
void SetUpRun(RunState& s, Pollutant pollutant, double An);

} // namespace nimbel::engine
