#pragma once
// One filter compartment: f1, and in a combined-sewer filter ("CS") f2 beside it. Both follow
// the same formulas, so one type carries the geometry fixed at set-up, the state kept from step
// to step and the values of the current step; a separate-sewer filter ("SS") keeps an f2 whose
// every quantity stays 0.

#include "core/engine/performance.h"

namespace nimbel::engine {

struct Compartment {
    // ----- geometry, fixed at set-up
    double A = 0; // m2, net area
    double V_F = 0; // m3, filter material
    double V_ret_max = 0; // m3, retention above the surface, inside the wall
    double V_Pgrav = 0; // m3, pore water held against gravity
    double V_Dgrav = 0; // m3, drainage-layer water held against gravity
    double V_D_max = 0; // m3, pore volume of the drainage layer
    double V_P_max = 0; // m3, pore volume of the filter material
    double V_e = 0; // m3, pore volume under which a step can count as shortcutting
    double M_tot = 0; // t, mass of filter material
    double A_Ori = 0, A_Ori_top = 0, A_Ori_bottom = 0; // m2, orifice areas
    double V_P_orimax = 0; // m3, orifice outflow of one step with a full filter
    double A_por_F = 0; // m2, A x por_F: pore volume per m of water
    // Sorption of the whole material: K1 x A1 x V_F x rho + V_P_max and K1 x A2 x V_F x rho +
    // V_P_max (m3, uptake per mg/l below and above C1), (A1 - A2) x C1 x V_F x rho x K1 (g).
    double S_below = 0, S_above = 0, M_break = 0;

    // ----- water state, kept from step to step
    double V_P = 0; // m3, pore water of the filter material
    double C_P = 0; // mg/l, its concentration
    double V_pond = 0; // m3, water ponding on the surface
    double C_pond = 0; // mg/l
    double V_D = 0; // m3, water of the drainage layer
    double V_PD = 0; // m3, transfer pore water -> drainage layer decided last step
    double V_ET = 0; // m3, evapotranspiration decided last step

    // ----- pollutant state, kept from step to step
    double M_ads = 0; // g, sorbed on the filter material ("TKN", "NO3")
    double A_sc = 0; // m2, area wetted by the last shortcut flow
    double M_sc = 0; // g, mass held in that area
    double A_wet = 0; // m2, wetted area of the drainage layer
    double V_Dw = 0; // m3, water of the wetted zone
    double M_Dw = 0; // g, mass in the wetted zone
    double M_Dr = 0; // g, mass in the rest of the drainage layer
    double C_D = 0; // mg/l, concentration leaving the drainage layer
    double V_wet_max = 0; // m3, highest pore volume since last drained ("TKN")
    PerformanceCoefficients perf; // curve in use ("COD", "TSS")
    bool shortcut_at_last_check = false;

    // ----- values of the current step
    double h = 0; // m, head over the orifices
    double V_oricap = 0; // m3, orifice capacity of the step
    double V_out = 0; // m3, outflow of the step
    double V_inf = 0; // m3, infiltration into the filter material
    double C_inf = 0; // mg/l
    double V_Pn = 0; // m3, new pore water
    double C_P_n = 0, M_ads_n = 0, A_sc_n = 0, M_sc_n = 0; // new pore and sorption values
    double V_pond_n = 0, C_pond_n = 0; // new pond
    double ET_next = 0; // m3, evapotranspiration for the next step
    double V_Dn = 0; // m3, new drainage-layer water
    double PD_next = 0; // m3, transfer for the next step
    double A_wet_n = 0; // m2, new wetted area
    double U_w = 0, U_r = 0; // g, plant uptake from the wetted zone and from the rest
    double M_PD = 0, M_ori = 0; // g, masses handed to the drainage layer
    double M_Dw_n = 0, M_Dr_n = 0, V_Dw_n = 0, C_D_n = 0; // new drainage-layer zones
};

} // namespace nimbel::engine
