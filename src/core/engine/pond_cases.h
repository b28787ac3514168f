#pragma once
// Step 13 of a time step: the ponds above the compartments, the cross connection that passes
// f1's pond to f2 ("CS"), and the basin above the wall, in four cases:
//   A  no pond on f1 (or it joined the inflow): what does not infiltrate ponds on f1;
//   B  the f1 pond stays under the cross connection;
//   C  the water fits in the retention, or f2 can still take it;
//   D  the retention is full and f2 stands at the cross connection: the excess goes to the basin.
// A separate-sewer filter runs the same rules with every f2 quantity and the cross connection 0.
// Each case sets f2's infiltration and runs the f2 pore-water step (P2) in "CS".

#include "core/engine/pore_water.h"
#include "core/engine/run_state.h"

#include <algorithm>

namespace nimbel::engine {

// The case step 13 took; C splits by whether f2 takes all that passes the cross connection.
enum class PondCase { A_NoPond, B_UnderCrossConnection, C_F2TakesAll, C_SharedExcess, D_ToBasin };

namespace detail {

// The f2 pore-water step runs only where there is an f2.
inline void F2PoreWater(RunState& s)
{
    if (s.k.network == NetworkKind::CS)
        SecondFilterStep(s);
}

// Concentration of a volume from its mass, 0 for an empty volume.
inline double ConcentrationOf(double mass, double volume)
{
    return volume != 0 ? mass / volume : 0;
}

inline void CaseA_NoPond(RunState& s)
{
    Compartment& f1 = s.f1;
    Compartment& f2 = s.f2;
    f1.V_pond_n = s.V_in - f1.V_inf;
    f1.C_pond_n = f1.V_pond_n != 0 ? s.C_in : 0;
    f2.V_inf = f2.V_pond;
    f2.C_inf = f2.C_pond;
    f2.V_pond_n = 0;
    f2.C_pond_n = 0;
    F2PoreWater(s);
    s.V_basin_n = 0;
    s.C_basin_n = 0;
}

inline void CaseB_UnderCrossConnection(RunState& s)
{
    Compartment& f1 = s.f1;
    Compartment& f2 = s.f2;
    f1.V_pond_n = f1.V_pond - f1.V_inf + s.V_in;
    f1.C_pond_n = ConcentrationOf(f1.V_pond * f1.C_pond - f1.V_inf * f1.C_inf + s.V_in * s.C_in, f1.V_pond_n);
    if (f2.V_pond > 0)
        f2.V_inf = std::min(f2.V_pond, f2.V_oricap + f2.V_D_max - f2.V_D);
    else
        f2.V_inf = f2.V_pond;
    f2.C_inf = f2.C_pond;
    f2.V_pond_n = f2.V_pond - f2.V_inf;
    f2.C_pond_n = f2.C_pond;
    F2PoreWater(s);
    s.V_basin_n = 0;
    s.C_basin_n = 0;
}

// Case C, sub-step 2: f2 takes what passes the cross connection; `V_pond_f2`, `C_pond_f2` are
// updated when the passing water and f2's pond join.
inline void CaseC_F2TakesAll(RunState& s, double& V_pond_f2, double& C_pond_f2)
{
    Compartment& f1 = s.f1;
    Compartment& f2 = s.f2;
    const double Vcc = s.k.V_Cross_Connection;
    f1.V_pond_n = Vcc - f1.V_inf;
    s.V_cc_in = f1.V_pond + s.V_in + s.V_basin - Vcc;
    if (s.V_cc_in + V_pond_f2 > 0 && s.V_cc_in + V_pond_f2 < f2.V_P_max - f2.V_P) {
        s.C_cc_in = (s.V_cc_in * s.C_cc_in + V_pond_f2 * C_pond_f2) / (s.V_cc_in + V_pond_f2);
        s.V_cc_in = s.V_cc_in + V_pond_f2;
        V_pond_f2 = 0;
        C_pond_f2 = 0;
    }
    if (V_pond_f2 > 0) {
        f2.V_inf = std::min(V_pond_f2, f2.V_oricap + f2.V_D_max - f2.V_D);
        f2.C_inf = C_pond_f2;
    } else {
        f2.V_inf = std::min(f2.V_P_max - f2.V_P - f2.V_oricap + f2.V_out, s.V_cc_in);
        f2.C_inf = s.C_cc_in;
    }
}

// Case C, sub-step 3: f2 cannot take it all; the excess is shared by area.
inline void CaseC_SharedExcess(RunState& s, double V_pond_f2, double C_pond_f2)
{
    Compartment& f1 = s.f1;
    Compartment& f2 = s.f2;
    const double Vcc = s.k.V_Cross_Connection;
    const double An = s.k.An;
    f2.V_inf = f2.V_P_max - f2.V_P - f2.V_oricap + f2.V_out;
    f2.C_inf = V_pond_f2 != 0 ? C_pond_f2 : s.C_cc_in;
    const double X1 = std::max(f1.V_pond - Vcc + f1.V_out + f1.V_D_max - f1.V_D, 0.0) + s.V_in + s.V_basin;
    const double X2 = std::max(V_pond_f2 - Vcc + f2.V_oricap + f2.V_D_max - f2.V_D, 0.0) + X1;
    const double X3 = X2 - std::max(Vcc - f1.V_out - f1.V_D_max + f1.V_D - f1.V_pond, 0.0);
    const double V_excess = X3 - std::max(Vcc - f2.V_oricap - f2.V_D_max + f2.V_D - V_pond_f2, 0.0) - f2.V_inf
        + f2.V_oricap + f2.V_D_max - f2.V_D;
    f1.V_pond_n = Vcc - f1.V_out - f1.V_D_max + f1.V_D + f1.A / An * V_excess - f1.V_inf;
    s.V_cc_in = std::max(Vcc - f2.V_oricap - f2.V_D_max + f2.V_D - V_pond_f2, 0.0)
        + (f2.V_inf - f2.V_oricap - f2.V_D_max + f2.V_D) + f2.A / An * V_excess
        - std::max(V_pond_f2 - Vcc + f2.V_oricap + f2.V_D_max - f2.V_D, 0.0);
}

inline PondCase CaseC_FitsOrF2Takes(RunState& s, double Vall)
{
    Compartment& f1 = s.f1;
    Compartment& f2 = s.f2;
    const double Vcc = s.k.V_Cross_Connection;
    f1.C_pond_n = ConcentrationOf(
        f1.V_pond * f1.C_pond - f1.V_inf * f1.C_inf + s.V_in * s.C_in + s.V_basin * s.C_basin,
        f1.V_pond - f1.V_inf + s.V_in + s.V_basin);
    s.C_cc_in = f1.C_pond_n;
    double V_pond_f2 = f2.V_pond; // after the merge of sub-step 2, when it takes place
    double C_pond_f2 = f2.C_pond;
    const bool f2TakesAll = Vall - Vcc <= Vcc + f2.V_P_max - f2.V_oricap - f2.V_P + f2.V_out;
    if (f2TakesAll)
        CaseC_F2TakesAll(s, V_pond_f2, C_pond_f2);
    else
        CaseC_SharedExcess(s, V_pond_f2, C_pond_f2);
    f2.V_pond_n = V_pond_f2 - f2.V_inf + s.V_cc_in;
    f2.C_pond_n
        = ConcentrationOf(V_pond_f2 * C_pond_f2 - f2.V_inf * f2.C_inf + s.V_cc_in * s.C_cc_in, f2.V_pond_n);
    F2PoreWater(s);
    s.V_basin_n = 0;
    s.C_basin_n = 0;
    return f2TakesAll ? PondCase::C_F2TakesAll : PondCase::C_SharedExcess;
}

// Masses of case D for one compartment: pond water lifted to the basin, inflow kept on the
// compartment, basin water returned to it (g).
struct BasinExchange {
    double M_up = 0, M_in = 0, M_bk = 0;
};

inline BasinExchange ExchangeWithBasin(const Compartment& f, const RunState& s)
{
    const double An = s.k.An;
    const double free = std::max(f.V_ret_max - f.V_pond, 0.0); // m3 left in the retention
    const double inflowKept = std::min(s.V_in * f.A / An, free);
    BasinExchange e;
    e.M_up = std::max(f.V_pond - f.V_ret_max, 0.0) * f.C_pond;
    e.M_in = inflowKept * s.C_in;
    e.M_bk = std::min(s.V_basin * f.A / An, free - inflowKept) * s.C_basin;
    return e;
}

// New pond of case D: the retention less what drains this step, with the masses exchanged.
inline void FullRetentionPond(Compartment& f, const BasinExchange& e)
{
    f.V_pond_n = f.V_ret_max - f.V_out - f.V_D_max + f.V_D;
    f.C_pond_n
        = ConcentrationOf(f.V_pond * f.C_pond - f.V_inf * f.C_inf + e.M_in + e.M_bk - e.M_up, f.V_pond_n);
}

inline void CaseD_ToBasin(RunState& s)
{
    Compartment& f1 = s.f1;
    Compartment& f2 = s.f2;
    s.V_basin_n = s.V_basin - f1.V_ret_max + f1.V_pond - f2.V_ret_max + f2.V_pond + s.V_in;
    const BasinExchange e1 = ExchangeWithBasin(f1, s);
    FullRetentionPond(f1, e1);
    f2.V_inf = f2.V_oricap + f2.V_D_max - f2.V_D;
    f2.C_inf = f2.C_pond;
    F2PoreWater(s);
    const BasinExchange e2 = ExchangeWithBasin(f2, s);
    FullRetentionPond(f2, e2);
    s.C_basin_n = ConcentrationOf(
        s.V_basin * s.C_basin - e1.M_bk - e2.M_bk - e1.M_in - e2.M_in + e1.M_up + e2.M_up + s.V_in * s.C_in,
        s.V_basin_n);
}

} // namespace detail

inline PondCase PondsAndBasin(RunState& s)
{
    const Compartment& f1 = s.f1;
    const Compartment& f2 = s.f2;
    const double Vcc = s.k.V_Cross_Connection;
    if (f1.V_pond == 0) {
        detail::CaseA_NoPond(s);
        return PondCase::A_NoPond;
    }
    if (f1.V_pond > 0 && f1.V_pond + s.V_in <= Vcc) {
        detail::CaseB_UnderCrossConnection(s);
        return PondCase::B_UnderCrossConnection;
    }
    const double Vall = f1.V_pond + f2.V_pond + s.V_in + s.V_basin;
    const double room = f1.V_ret_max + f2.V_ret_max + f2.V_P_max - f2.V_oricap - f2.V_D_max + f2.V_D - f2.V_P;
    if (Vall <= room || f2.V_pond < Vcc)
        return detail::CaseC_FitsOrF2Takes(s, Vall);
    detail::CaseD_ToBasin(s);
    return PondCase::D_ToBasin;
}

} // namespace nimbel::engine
