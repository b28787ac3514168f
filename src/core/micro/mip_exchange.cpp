#include "core/micro/mip_exchange.h"

#include <algorithm>
#include <cmath>

namespace nimbel::micro {

namespace {

constexpr double RetainedParticles = 80; // %, of the particulate micropollutant kept by the filter

struct Exchanged {
    double M_sorb = 0;
    double M_desorb = 0;
};

// Sorption when the water is richer than the reference, desorption when poorer; `q_new` is the
// working value that takes the new sorbed concentration.
Exchanged Exchange(const MipCoefficients& c, const MipStepSettings& s, double C, double C_ref, double q_old,
    double QMAT, double& q_new)
{
    q_new = q_eq(c, C);
    Exchanged e;
    if (C > C_ref)
        e.M_sorb = (q_new - q_old) * c.K1 * s.tstep * QMAT * 0.001;
    else if (C < C_ref)
        e.M_desorb = (q_old - q_new) * c.K1 * s.tstep * QMAT * 0.001;
    return e;
}

double PassingParticles(const MipCoefficients& c, double C_in)
{
    return c.Fp * C_in / 100 * (100 - RetainedParticles) / 100;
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

MipWetCase MipWetStep(const MipCoefficients& c, const MipStepSettings& s, const MipWater& w, double C_in,
    double C_first, const MipCompartment& before, MipCompartment& working)
{
    const double Q = w.Q;
    if (w.V_D_new < w.V_D_max) {
        working.QMAT_u = c.rho_mat * w.A_contact * c.h_mat / 100;
        const Exchanged e = Exchange(c, s, C_in, C_first, before.q_in, working.QMAT_u, working.q_in);
        working.MSTOCK = std::max(0.0, before.MSTOCK + e.M_sorb - e.M_desorb);
        if (Q + w.V_D != 0)
            working.CDISS = (C_in * Q - e.M_sorb + e.M_desorb + before.CDISS * w.V_D) / (Q + w.V_D);
        return MipWetCase::A;
    }
    if (w.V_P_new > 0 && w.V_pond_new == 0) {
        const double A = w.A;
        const double h_w
            = w.V_P_new / ((c.rho_mat * A * 0.56 + A * (A * 0.5 * s.por_F)) * A / (c.rho_mat * A + A * 0.5))
            + s.hD;
        working.QMAT_u = c.rho_mat * w.A_contact * (c.h_mat - (h_w - s.hD)) * 0.01;
        working.QMAT_s = c.rho_mat * w.A_contact * (h_w - s.hD) * 0.01;
        const Exchanged e1 = Exchange(c, s, C_in, C_first, before.q_in, working.QMAT_u, working.q_in);
        const double r = w.A_contact / A;
        // Without inflow or drainage water in contact nothing mixes: the pores keep the held water.
        const double mixed = w.V_D * r + Q;
        const double C_m = mixed != 0
            ? (C_in * Q - e1.M_sorb + e1.M_desorb + before.CDISS * w.V_D * r) / mixed
            : before.CDISS;
        // The stored mass takes the exchange with the held water only; the first one changes the water.
        const Exchanged e = Exchange(c, s, C_m, before.CDISS, before.q_pore, working.QMAT_s, working.q_pore);
        working.MSTOCK = std::max(0.0, before.MSTOCK + e.M_sorb - e.M_desorb);
        if (h_w < s.h_ori_top)
            working.CDISS = (C_m * w.V_P_new * r - e.M_sorb + e.M_desorb + r * w.V_P * before.CDISS)
                / ((w.V_P_new + w.V_D) * r + Q);
        else
            working.CDISS
                = (C_m * w.V_P_new - e.M_sorb + e.M_desorb + before.CDISS * w.V_P) / (Q + w.V_P_new + w.V_D);
        working.C_out = PassingParticles(c, C_in) + before.CDISS;
        return MipWetCase::B1;
    }
    if (w.V_pond_new > 0 && w.V_basin_new == 0) {
        const double V_m = w.V_pond_new;
        working.QMAT_s = c.rho_mat * w.A * c.h_mat * 0.01;
        const double C_m = (C_in * Q + before.CDISS * V_m) / (Q + V_m);
        const Exchanged e = Exchange(c, s, C_m, before.CDISS, before.q_pore, working.QMAT_s, working.q_pore);
        working.MSTOCK = std::max(0.0, before.MSTOCK + e.M_sorb - e.M_desorb);
        working.CDISS = ((Q + V_m) * C_m - e.M_sorb + e.M_desorb + before.CDISS * w.V_P) / (Q + V_m + w.V_P);
        working.C_out = PassingParticles(c, C_in) + before.CDISS;
        return MipWetCase::B2;
    }
    return MipWetCase::None;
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
