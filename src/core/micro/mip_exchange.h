#pragma once
// The exchange between the water and the absorbent material of one filter compartment in a time
// step: sorption by the chosen isotherm and kinetics in the wet cases A, B1 and B2, and the
// biodegradation of the stored mass in dry weather. What the water keeps is mixed afterwards
// (mip_step.h); the volumes come from the sizing engine's water balance.

namespace nimbel::micro {

// The inputs of one micropollutant that the fate run uses, as its fields hold them.
struct MipCoefficients {
    int Type = 0; // 0 metallic, 1 organic
    int Iso = 0; // 0 linear, 1 Langmuir, 2 Freundlich
    double K1 = 0; // l/min, adsorption kinetics
    double Kd = 0; // L/g
    double qm = 0; // mg/g
    double KL = 0; // L/mg
    double Kf = 0;
    double n = 0; // Freundlich exponent, not 0 (checked before the run)
    double kbio = 0; // 1/day
    int Fp = 0; // %, particulate fraction
    int h_mat = 0; // cm
    int rho_mat = 0; // kg/m3
};

// The engine settings the exchange needs (units of the engine settings).
struct MipStepSettings {
    double tstep = 0; // h
    double hD = 0; // drainage-layer height
    double por_F = 0; // filter porosity
    double h_ori_top = 0; // height of the top orifice
};

// Sorbed concentration in equilibrium with a dissolved concentration `C`.
double q_eq(const MipCoefficients& c, double C);

// The micropollutant state of a compartment: the state at the start of a step, or the working
// values a step computes.
struct MipCompartment {
    double MSTOCK = 0; // mg, stored on the material, never below 0
    double CDISS = 0; // ug/L, dissolved concentration of the water the compartment holds
    double q_in = 0; // sorbed concentration of the last exchange with the inflow
    double q_pore = 0; // sorbed concentration of the last exchange with the held water
    double QMAT_u = 0; // kg, material in contact with the inflow
    double QMAT_s = 0; // kg, material in contact with the held water
};

// What the water balance gives for the compartment in this step.
struct MipWater {
    double A = 0; // m2, the compartment's area
    double A_contact = 0; // contact area of the record's inflow
    double Q = 0; // m3, inflow of the compartment
    double V_P = 0, V_P_new = 0; // m3, pore-zone volume before and after
    double V_D = 0, V_D_new = 0; // m3, drainage-layer volume before and after
    double V_D_max = 0; // m3, drainage-layer capacity
    double V_pond_new = 0; // m3, pond volume after
    double V_basin_new = 0; // m3, basin volume after
};

enum class MipWetCase { A, B1, B2, None };

struct MipExchange {
    MipWetCase wetCase = MipWetCase::None;
    double sorbed = 0; // mg taken up by the material; negative when it released mass
};

// The exchange of a wet step with the water the compartment receives at the dissolved
// concentration `C_in`, compared where the case says with the first record's dissolved
// concentration `C_first`. Every right-hand side reads `before` (the state at the start of the
// step); what the case computes is written to `working`, which otherwise keeps its values.
// Each exchange releases at most what is stored at that moment and takes up at most what the
// compartment's water holds: `dissolved` (mg) before the step's exchanges.
MipExchange MipWetExchange(const MipCoefficients& c, const MipStepSettings& s, const MipWater& w, double C_in,
    double C_first, double dissolved, const MipCompartment& before, MipCompartment& working);

// A dry step: an organic micropollutant's stored mass decays at `kbio` (per day, over 1440 as
// the model was fitted); a metal's stays. Returns the mass degraded (mg).
double MipDryStep(const MipCoefficients& c, const MipStepSettings& s, const MipCompartment& before,
    MipCompartment& working);

} // namespace nimbel::micro
