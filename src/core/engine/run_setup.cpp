#include "core/engine/run_setup.h"

#include "core/engine/engine_errors.h"
#include "core/engine/water_balance.h"

#include <algorithm>
#include <cmath>

namespace nimbel::engine {

namespace {

// The admixed layer of AMD m on the base material: isotherm of the mix by mass shares.
void MixedIsotherm(const MaterialValues& m, double hn, double rho, double rho_admix, Kinetics& k)
{
    const double D = rho * (hn - m.AMD) + rho_admix * m.AMD; // t/m2
    RequireDivisor(D, "the mass of the filter material with its admixed layer (D)");
    const double wB = rho * (hn - m.AMD) / D; // -, share of the base material
    const double wA = rho_admix * m.AMD / D; // -, share of the admixed material
    k.C1 = std::max(m.AMC1, m.BMC1);
    RequireDivisor(k.C1, "the break concentration C1 of the mixed material");
    const double qB = (m.BMA2 * (k.C1 - m.BMC1) + m.BMA1 * m.BMC1) * wB; // base isotherm at C1
    k.A1 = ((m.AMA2 * (k.C1 - m.AMC1) + m.AMA1 * m.AMC1) * wA + qB) / k.C1;
    k.A2 = m.AMA2 * wA + m.BMA2 * wB;
}

double BackgroundOf(Pollutant pollutant, const PageConstants& page)
{
    switch (pollutant) {
    case Pollutant::COD:
        return page.background_COD;
    case Pollutant::TKN:
        return page.background_TKN;
    case Pollutant::TSS:
        return page.background_TSS;
    case Pollutant::NO3:
        return page.background_NO3;
    }
    return 0;
}

// Volumes (step 5) and orifices (steps 8, 9) of a compartment of net area A (m2).
void SetUpGeometry(Compartment& f, double A, const RunConstants& k, const app::EngineConstants& c,
    const PageConstants& page, double Q1h)
{
    f.A = A;
    f.V_F = A * c.hn;
    f.V_ret_max = A * c.h_wall;
    f.V_Pgrav = c.V_P_gr * f.V_F;
    f.V_Dgrav = c.V_D_gr * A * c.hD;
    f.V_D_max = A * c.hD * c.por_D;
    f.V_P_max = A * c.hn * c.por_F;
    f.V_e = (c.h_ori_top - c.hD) * A * c.por_F;
    f.M_tot = f.V_F * page.rho;
    f.A_por_F = A * c.por_F;
    const double r = c.A_ori_top_to_bottom;
    f.A_Ori = c.F_Limit_base * A / Q1h;
    f.A_Ori_top = f.A_Ori * r / (r + 1);
    f.A_Ori_bottom = f.A_Ori - f.A_Ori_top;
    f.V_P_orimax = OrificeOutflow(f, k, c, c.hn);
}

// Step 10: pore water at its gravity hold, drainage layer full at the background concentration.
void SetInitialState(Compartment& f, double background_d, double M_ads, double C_P_initial)
{
    f.V_P = f.V_Pgrav;
    f.V_D = f.V_D_max;
    f.M_Dr = f.V_D * background_d; // unwetted zone
    f.M_Dw = 0;
    f.C_D = background_d;
    f.C_P = C_P_initial;
    f.M_ads = M_ads;
}

} // namespace

Kinetics MaterialKinetics(
    const MaterialValues& m, Pollutant pollutant, double tstep, double hn, double rho, double rho_admix)
{
    Kinetics k;
    if (pollutant == Pollutant::NO3) {
        k.K1 = m.NO3K1;
        k.K2 = m.NO3K2;
        k.A1 = m.NO3A1;
        k.A2 = m.NO3A2;
        k.C1 = m.NO3C1;
        k.di = 0;
        return k;
    }
    k.K1 = m.K1;
    k.K2 = m.K2;
    k.di = m.DI * 60 / 5 * tstep; // rate per 5 minutes -> rate of one step
    if (m.AMD == 0) {
        k.A1 = m.AMA1;
        k.A2 = m.AMA2;
        k.C1 = m.AMC1;
    } else {
        MixedIsotherm(m, hn, rho, rho_admix, k);
    }
    return k;
}

void SetUpSorption(Compartment& f, const Kinetics& kin, double rho)
{
    f.S_below = kin.K1 * kin.A1 * f.V_F * rho + f.V_P_max;
    f.S_above = kin.K1 * kin.A2 * f.V_F * rho + f.V_P_max;
    f.M_break = (kin.A1 - kin.A2) * kin.C1 * f.V_F * rho * kin.K1;
}

std::size_t WindowLength(double tstep)
{
    RequireSetting(
        tstep > 0 && tstep <= 24, "the time step tstep", QStringLiteral("above 0 h and at most 24 h"));
    return static_cast<std::size_t>(std::trunc(24 / tstep));
}

void SetUpRun(RunState& s, Pollutant pollutant, double An)
{
    const app::EngineConstants& c = s.c;
    RunConstants& k = s.k;
    k.pollutant = pollutant;
    k.network = s.settings.NetworkType;
    k.nitrogen = pollutant == Pollutant::TKN || pollutant == Pollutant::NO3;
    k.An = An;
    RequireDivisor(An, "the net filter area An");
    RequireDivisor(c.por_F, "the porosity of the filter material por_F");

    // Step 3: areas.
    const double A_f1 = k.network == NetworkKind::CS ? An / 2 : An;
    const double A_f2 = k.network == NetworkKind::CS ? An / 2 : 0.0;
    k.V_Cross_Connection = k.network == NetworkKind::CS ? A_f2 * c.h_cc : 0.0;

    // Step 4: material kinetics.
    k.kin = MaterialKinetics(s.settings.material, pollutant, c.tstep, c.hn, s.page.rho, s.page.rho_admix);

    // Steps 5 and 8, 9: volumes and orifices.
    const double Q1h = c.Cd * 3600 * std::sqrt(2 * c.g * c.h_ori_design); // m3/h per m2 of orifice
    RequireDivisor(Q1h, "the orifice outflow per m2 at the design head (Q1h)");
    RequireDivisor(c.A_ori_top_to_bottom + 1, "A_ori_top_to_bottom + 1");
    k.Q_factor = c.Cd * 3600 * c.tstep;
    k.twoG = 2 * c.g;
    SetUpGeometry(s.f1, A_f1, k, c, s.page, Q1h);
    SetUpGeometry(s.f2, A_f2, k, c, s.page, Q1h);
    k.V_basin_max = (c.h_max - c.h_wall) * An;
    k.F_Limit = c.F_Limit_base * c.tstep;
    k.tstep_K = c.tstep * c.K;

    // The basin term of the heads divides by the same quantity in every step.
    const double hn_e = s.f1.V_P_max / s.f1.A_por_F; // m, equal to hn
    const double basinLevel = c.h_basin_ref - c.h_wall - hn_e;
    RequireDivisor(basinLevel, "h_basin_ref - h_wall - hn");
    k.basin_divisor = (s.f1.A + s.f2.A) * (c.h_max - c.h_wall - hn_e / basinLevel);
    RequireDivisor(k.basin_divisor,
        "the basin divisor (A_f1 + A_f2) x (h_max - h_wall - hn / (h_basin_ref - h_wall - hn))");

    // Steps 6, 7, 10: background, sorbed mass in equilibrium with C1 / 3, initial state.
    k.background_d = BackgroundOf(pollutant, s.page);
    const Kinetics& kin = k.kin;
    for (Compartment* f : { &s.f1, &s.f2 }) {
        const double M_ads = (kin.K1 * kin.A1 * f->V_F * s.page.rho + f->V_P_max) * kin.C1 / 3;
        const double C_P_initial = f == &s.f1 ? s.page.C_P_f1_initial : s.page.C_P_f2_initial;
        SetInitialState(*f, k.background_d, M_ads, C_P_initial);
        SetUpSorption(*f, kin, s.page.rho);
    }

    // Step 11: dry-time counters.
    s.days_no_outflow = c.LongestDryPeriod;
    s.dry_days_event = c.LongestDryPeriod;
    s.dry_spell = 0;
    s.season_factor = 1.0;
    s.season = -1;
    s.days_at_last_check = -1;
    s.NbTsShortcutting = 0;
    s.NbTsOutflow = 0;

    // The water budget starts from what the filter holds now.
    s.water = WaterBudget {};
    s.water.stored_start = StoredWater(s);
}

} // namespace nimbel::engine
