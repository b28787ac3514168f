#include "core/micro/mip_exchange.h"

#include <algorithm>
#include <cmath>

namespace nimbel::micro {

namespace {

// The mass (mg) the material takes up when water at `C` meets it: sorption when the water is
// richer than the reference `C_ref`, desorption when poorer, none when equal. The kinetics move
// the sorbed concentration from `q_old` towards the isotherm's; as the exchange is explicit, it
// could release more than the material holds or take up more than the water holds, so it is
// limited to `stock` one way and to `dissolved` the other (mg). `q_new` is the working value
// that takes the new sorbed concentration.
double Exchange(const MipCoefficients& c, const MipStepSettings& s, double C, double C_ref, double q_old,
    double QMAT, double stock, double dissolved, double& q_new)
{
    q_new = q_eq(c, C);
    double sorbed = 0;
    if (C > C_ref)
        sorbed = (q_new - q_old) * c.K1 * s.tstep * QMAT * 0.001;
    else if (C < C_ref)
        sorbed = -((q_old - q_new) * c.K1 * s.tstep * QMAT * 0.001);
    return std::max(std::min(sorbed, dissolved), -stock);
}

} // namespace

double q_eq(const MipCoefficients& c, double C)
{
    switch (c.Iso) {
    case 0:
        return c.Kd * C;
    case 1:
        return c.qm * c.KL * C / (c.KL * C + 1) * 0.001;
    case 2:
        return std::pow(C, 1 / c.n) * c.Kf * 0.001;
    default:
        return 0;
    }
}

MipExchange MipWetExchange(const MipCoefficients& c, const MipStepSettings& s, const MipWater& w, double C_in,
    double C_first, double dissolved, const MipCompartment& before, MipCompartment& working)
{
    const double Q = w.Q;
    MipExchange x;
    if (w.V_D_new < w.V_D_max) {
        // A: the inflow meets the material on its way to the drainage layer.
        x.wetCase = MipWetCase::A;
        working.QMAT_u = c.rho_mat * w.A_contact * c.h_mat / 100;
        x.sorbed = Exchange(
            c, s, C_in, C_first, before.q_in, working.QMAT_u, before.MSTOCK, dissolved, working.q_in);
    } else if (w.V_P_new > 0 && w.V_pond_new == 0) {
        // B1: the inflow meets the material above the water level, then the pore water below it.
        x.wetCase = MipWetCase::B1;
        const double A = w.A;
        const double h_w
            = w.V_P_new / ((c.rho_mat * A * 0.56 + A * (A * 0.5 * s.por_F)) * A / (c.rho_mat * A + A * 0.5))
            + s.hD;
        working.QMAT_u = c.rho_mat * w.A_contact * (c.h_mat - (h_w - s.hD)) * 0.01;
        working.QMAT_s = c.rho_mat * w.A_contact * (h_w - s.hD) * 0.01;
        const double first = Exchange(
            c, s, C_in, C_first, before.q_in, working.QMAT_u, before.MSTOCK, dissolved, working.q_in);
        const double r = w.A_contact / A;
        // Without inflow or drainage water in contact nothing mixes: the pores keep the held water.
        const double mixed = w.V_D * r + Q;
        const double C_m = mixed != 0 ? (C_in * Q - first + before.CDISS * w.V_D * r) / mixed : before.CDISS;
        const double stock = before.MSTOCK + first; // mg, both exchanges go to the stored mass
        const double second = Exchange(
            c, s, C_m, before.CDISS, before.q_pore, working.QMAT_s, stock, dissolved - first, working.q_pore);
        x.sorbed = first + second;
        working.MSTOCK = stock + second;
        return x;
    } else if (w.V_pond_new > 0 && w.V_basin_new == 0) {
        // B2: the inflow joins the pond, which meets the whole material.
        x.wetCase = MipWetCase::B2;
        const double V_m = w.V_pond_new;
        working.QMAT_s = c.rho_mat * w.A * c.h_mat * 0.01;
        const double C_m = (C_in * Q + before.CDISS * V_m) / (Q + V_m);
        x.sorbed = Exchange(
            c, s, C_m, before.CDISS, before.q_pore, working.QMAT_s, before.MSTOCK, dissolved, working.q_pore);
    }
    working.MSTOCK = before.MSTOCK + x.sorbed;
    return x;
}

double MipDryStep(
    const MipCoefficients& c, const MipStepSettings& s, const MipCompartment& before, MipCompartment& working)
{
    if (c.Type != 1 || before.MSTOCK <= 0)
        return 0;
    working.MSTOCK = before.MSTOCK * std::exp(-c.kbio / 1440 * s.tstep);
    return before.MSTOCK - working.MSTOCK;
}

} // namespace nimbel::micro
