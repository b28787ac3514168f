#pragma once
// Step 13 of a time step: the ponds above the compartments, the cross connection that passes
// f1's pond to f2 ("CS"), and the basin above the wall, in four cases:
//   A  no pond on f1 (or it joined the inflow): what does not infiltrate ponds on f1;
//   B  the f1 pond stays under the cross connection;
//   C  the water fits in the retention, or f2 can still take it;
//   D  the retention is full and f2 stands at the cross connection: the excess goes to the basin.
// A separate-sewer filter runs the same rules with every f2 quantity and the cross connection 0.
// The volumes of a case come first (with f2's new pore water in "CS"), its concentrations after
// them (with the f2 pore-water step, P2): no volume reads a concentration, so the runs of several
// pollutants on one filter can take the volumes of one of them and work out their own masses.

#include "core/engine/pore_water.h"
#include "core/engine/run_state.h"

#include <algorithm>

namespace nimbel::engine {

// The case step 13 took; C splits by whether f2 takes all that passes the cross connection.
enum class PondCase { A_NoPond, B_UnderCrossConnection, C_F2TakesAll, C_SharedExcess, D_ToBasin };

// What the volumes of step 13 decided that its concentrations follow.
struct PondWater {
    PondCase pond_case = PondCase::A_NoPond;
    bool passed_joins_f2_pond = false; // case C: the water passing the cross connection joined f2's pond
    double V_cc_passed = 0; // m3, that water before it joined the pond
    double V_basin_n = 0; // m3, the basin after the step, before its overflow (step 14)
};

namespace detail {

// Concentration of a volume from its mass, 0 for an empty volume.
inline double ConcentrationOf(double mass, double volume)
{
    return volume != 0 ? mass / volume : 0;
}

// ----- volumes

inline void CaseA_Volumes(RunState& s)
{
    Compartment& f1 = s.f1;
    Compartment& f2 = s.f2;
    f1.V_pond_n = s.V_in - f1.V_inf;
    f2.V_inf = f2.V_pond;
    f2.V_pond_n = 0;
    s.V_basin_n = 0;
}

inline void CaseB_Volumes(RunState& s)
{
    Compartment& f1 = s.f1;
    Compartment& f2 = s.f2;
    f1.V_pond_n = f1.V_pond - f1.V_inf + s.V_in;
    if (f2.V_pond > 0)
        f2.V_inf = std::min(f2.V_pond, f2.V_oricap + f2.V_D_max - f2.V_D);
    else
        f2.V_inf = f2.V_pond;
    f2.V_pond_n = f2.V_pond - f2.V_inf;
    s.V_basin_n = 0;
}

// Case C, sub-step 2: f2 takes what passes the cross connection, which joins f2's pond when
// both fit in its free pores. Returns f2's pond after that.
inline double CaseC_F2TakesAllVolumes(RunState& s, PondWater& w)
{
    Compartment& f1 = s.f1;
    Compartment& f2 = s.f2;
    const double Vcc = s.k.V_Cross_Connection;
    double V_pond_f2 = f2.V_pond;
    f1.V_pond_n = Vcc - f1.V_inf;
    s.V_cc_in = f1.V_pond + s.V_in + s.V_basin - Vcc;
    w.V_cc_passed = s.V_cc_in;
    if (s.V_cc_in + V_pond_f2 > 0 && s.V_cc_in + V_pond_f2 < f2.V_P_max - f2.V_P) {
        w.passed_joins_f2_pond = true;
        s.V_cc_in = s.V_cc_in + V_pond_f2;
        V_pond_f2 = 0;
    }
    if (V_pond_f2 > 0)
        f2.V_inf = std::min(V_pond_f2, f2.V_oricap + f2.V_D_max - f2.V_D);
    else
        f2.V_inf = std::min(f2.V_P_max - f2.V_P - f2.V_oricap + f2.V_out, s.V_cc_in);
    return V_pond_f2;
}

// Case C, sub-step 3: f2 cannot take it all; the excess is shared by area.
inline void CaseC_SharedExcessVolumes(RunState& s)
{
    Compartment& f1 = s.f1;
    Compartment& f2 = s.f2;
    const double Vcc = s.k.V_Cross_Connection;
    const double An = s.k.An;
    const double V_pond_f2 = f2.V_pond;
    f2.V_inf = f2.V_P_max - f2.V_P - f2.V_oricap + f2.V_out;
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

inline PondCase CaseC_Volumes(RunState& s, double Vall, PondWater& w)
{
    Compartment& f2 = s.f2;
    const double Vcc = s.k.V_Cross_Connection;
    double V_pond_f2 = f2.V_pond;
    const bool f2TakesAll = Vall - Vcc <= Vcc + f2.V_P_max - f2.V_oricap - f2.V_P + f2.V_out;
    if (f2TakesAll)
        V_pond_f2 = CaseC_F2TakesAllVolumes(s, w);
    else
        CaseC_SharedExcessVolumes(s);
    f2.V_pond_n = V_pond_f2 - f2.V_inf + s.V_cc_in;
    s.V_basin_n = 0;
    return f2TakesAll ? PondCase::C_F2TakesAll : PondCase::C_SharedExcess;
}

// The retention of a compartment less what drains this step.
inline double FullRetentionPondVolume(const Compartment& f)
{
    return f.V_ret_max - f.V_out - f.V_D_max + f.V_D;
}

inline void CaseD_Volumes(RunState& s)
{
    Compartment& f1 = s.f1;
    Compartment& f2 = s.f2;
    s.V_basin_n = s.V_basin - f1.V_ret_max + f1.V_pond - f2.V_ret_max + f2.V_pond + s.V_in;
    f1.V_pond_n = FullRetentionPondVolume(f1);
    f2.V_inf = f2.V_oricap + f2.V_D_max - f2.V_D;
    f2.V_pond_n = FullRetentionPondVolume(f2);
}

// ----- concentrations, once the volumes of the case are known

// The f2 pore-water step runs only where there is an f2.
inline void F2PoreWater(RunState& s)
{
    if (s.k.network == NetworkKind::CS)
        PoreWater(s.f2, s);
}

inline void CaseA_Concentrations(RunState& s)
{
    Compartment& f1 = s.f1;
    Compartment& f2 = s.f2;
    f1.C_pond_n = f1.V_pond_n != 0 ? s.C_in : 0;
    f2.C_inf = f2.C_pond;
    f2.C_pond_n = 0;
    F2PoreWater(s);
    s.C_basin_n = 0;
}

inline void CaseB_Concentrations(RunState& s)
{
    Compartment& f1 = s.f1;
    Compartment& f2 = s.f2;
    f1.C_pond_n = ConcentrationOf(f1.V_pond * f1.C_pond - f1.V_inf * f1.C_inf + s.V_in * s.C_in, f1.V_pond_n);
    f2.C_inf = f2.C_pond;
    f2.C_pond_n = f2.C_pond;
    F2PoreWater(s);
    s.C_basin_n = 0;
}

inline void CaseC_Concentrations(RunState& s, const PondWater& w)
{
    Compartment& f1 = s.f1;
    Compartment& f2 = s.f2;
    f1.C_pond_n = ConcentrationOf(
        f1.V_pond * f1.C_pond - f1.V_inf * f1.C_inf + s.V_in * s.C_in + s.V_basin * s.C_basin,
        f1.V_pond - f1.V_inf + s.V_in + s.V_basin);
    s.C_cc_in = f1.C_pond_n;
    double V_pond_f2 = f2.V_pond; // after the join of sub-step 2, when it takes place
    double C_pond_f2 = f2.C_pond;
    if (w.pond_case == PondCase::C_F2TakesAll) {
        if (w.passed_joins_f2_pond) {
            s.C_cc_in = (w.V_cc_passed * s.C_cc_in + V_pond_f2 * C_pond_f2) / (w.V_cc_passed + V_pond_f2);
            V_pond_f2 = 0;
            C_pond_f2 = 0;
        }
        f2.C_inf = V_pond_f2 > 0 ? C_pond_f2 : s.C_cc_in;
    } else {
        f2.C_inf = V_pond_f2 != 0 ? C_pond_f2 : s.C_cc_in;
    }
    f2.C_pond_n
        = ConcentrationOf(V_pond_f2 * C_pond_f2 - f2.V_inf * f2.C_inf + s.V_cc_in * s.C_cc_in, f2.V_pond_n);
    F2PoreWater(s);
    s.C_basin_n = 0;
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

// Concentration of the new pond of case D, with the masses exchanged.
inline void FullRetentionPondConcentration(Compartment& f, const BasinExchange& e)
{
    f.C_pond_n
        = ConcentrationOf(f.V_pond * f.C_pond - f.V_inf * f.C_inf + e.M_in + e.M_bk - e.M_up, f.V_pond_n);
}

inline void CaseD_Concentrations(RunState& s)
{
    Compartment& f1 = s.f1;
    Compartment& f2 = s.f2;
    const BasinExchange e1 = ExchangeWithBasin(f1, s);
    FullRetentionPondConcentration(f1, e1);
    f2.C_inf = f2.C_pond;
    F2PoreWater(s);
    const BasinExchange e2 = ExchangeWithBasin(f2, s);
    FullRetentionPondConcentration(f2, e2);
    s.C_basin_n = ConcentrationOf(
        s.V_basin * s.C_basin - e1.M_bk - e2.M_bk - e1.M_in - e2.M_in + e1.M_up + e2.M_up + s.V_in * s.C_in,
        s.V_basin_n);
}

} // namespace detail

// The volumes of step 13: new ponds, infiltration into f2, the water passing the cross
// connection, the basin, and f2's new pore water.
inline PondWater PondVolumes(RunState& s)
{
    const Compartment& f1 = s.f1;
    const Compartment& f2 = s.f2;
    const double Vcc = s.k.V_Cross_Connection;
    PondWater w;
    if (f1.V_pond == 0) {
        detail::CaseA_Volumes(s);
        w.pond_case = PondCase::A_NoPond;
    } else if (f1.V_pond > 0 && f1.V_pond + s.V_in <= Vcc) {
        detail::CaseB_Volumes(s);
        w.pond_case = PondCase::B_UnderCrossConnection;
    } else {
        const double Vall = f1.V_pond + f2.V_pond + s.V_in + s.V_basin;
        const double room
            = f1.V_ret_max + f2.V_ret_max + f2.V_P_max - f2.V_oricap - f2.V_D_max + f2.V_D - f2.V_P;
        if (Vall <= room || f2.V_pond < Vcc) {
            w.pond_case = detail::CaseC_Volumes(s, Vall, w);
        } else {
            detail::CaseD_Volumes(s);
            w.pond_case = PondCase::D_ToBasin;
        }
    }
    if (s.k.network == NetworkKind::CS)
        NewPoreWater(s.f2); // step P2
    w.V_basin_n = s.V_basin_n;
    return w;
}

// The concentrations of step 13 for the volumes `w` decided, with the f2 pore-water step (P2).
inline void PondConcentrations(RunState& s, const PondWater& w)
{
    switch (w.pond_case) {
    case PondCase::A_NoPond:
        detail::CaseA_Concentrations(s);
        break;
    case PondCase::B_UnderCrossConnection:
        detail::CaseB_Concentrations(s);
        break;
    case PondCase::C_F2TakesAll:
    case PondCase::C_SharedExcess:
        detail::CaseC_Concentrations(s, w);
        break;
    case PondCase::D_ToBasin:
        detail::CaseD_Concentrations(s);
        break;
    }
}

} // namespace nimbel::engine
