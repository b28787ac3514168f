#include "core/micro/mip_step.h"

namespace nimbel::micro {

namespace {

constexpr double RetainedParticles = 80; // %, of the particulate micropollutant kept by the filter

MipWater WaterOf(const engine::CompartmentWater& f, double Q, double A_contact, double V_basin_new)
{
    MipWater w;
    w.A = f.A;
    w.A_contact = A_contact;
    w.Q = Q;
    w.V_P = f.V_P;
    w.V_P_new = f.V_P_new;
    w.V_D = f.V_D;
    w.V_D_new = f.V_D_new;
    w.V_D_max = f.V_D_max;
    w.V_pond_new = f.V_pond_new;
    w.V_basin_new = V_basin_new;
    return w;
}

// The dissolved concentration (ug/L) of a store after the step: `mass` (mg), what it held and
// received less what its material took up, over `water` (m3), what it holds after the step and
// what left it. Evapotranspiration is not in `water`: the plants take water, not the
// micropollutant. A store left without any water keeps its concentration.
double Mixed(double mass, double water, double CDISS_before)
{
    return water != 0 ? mass / water : CDISS_before;
}

} // namespace

MipHeldWater HeldWaterBefore(const engine::WaterStep& w, double V_basin_before)
{
    return { w.f1.V_P + w.f1.V_D + w.f1.V_pond + V_basin_before, w.f2.V_P + w.f2.V_D + w.f2.V_pond };
}

MipHeldWater HeldWaterAfter(const engine::WaterStep& w)
{
    return { w.f1.V_P_new + w.f1.V_D_new + w.f1.V_pond_new + w.V_basin_new,
        w.f2.V_P_new + w.f2.V_D_new + w.f2.V_pond_new };
}

MipStepMasses MipStep(const MipCoefficients& c, const MipStepRules& rules, const engine::WaterStep& w,
    double V_basin_before, const MipInflow& in, bool combined, MipCompartment (&m)[2])
{
    const MipCompartment before[2] = { m[0], m[1] };
    MipStepMasses masses;
    masses.in = in.C_in * in.V_rec;
    // The particles stay in the filter or pass it; only the dissolved share meets the material.
    const double particles = in.C_in * c.Fp / 100 * in.V_rec; // mg
    masses.retained = particles * RetainedParticles / 100;
    const double passing = particles * (100 - RetainedParticles) / 100;
    const double Cd_in = in.C_in * (100 - c.Fp) / 100; // ug/L
    const double Cd_first = in.C_first * (100 - c.Fp) / 100; // ug/L

    const bool wet = w.V_in > rules.WetInflowThreshold;
    const MipHeldWater W = HeldWaterBefore(w, V_basin_before);
    const MipHeldWater W_new = HeldWaterAfter(w);
    // What compartment 2's balance shows it received (m3): the cross connection and the moves
    // between the ponds together; negative when it sent water back.
    const double V_transfer = combined ? W_new.f2 - W.f2 + w.f2.V_out + w.f2.V_ET : 0.0;

    // The exchanges, each given the dissolved mass (mg) its store holds before them.
    const auto exchange1 = [&](double dissolved) {
        if (!wet)
            return 0.0;
        const MipWater water = WaterOf(w.f1, w.V_in, in.A_contact, w.V_basin_new);
        return MipWetExchange(c, rules.exchange, water, Cd_in, Cd_first, dissolved, before[0], m[0]).sorbed;
    };
    // Compartment 2 exchanges when water reaches it in a wet step; it receives compartment 1's water.
    const auto exchange2 = [&](double C_received, double dissolved) {
        if (!wet || !(w.f2.Grew() || w.V_cc_in > 0))
            return 0.0;
        const MipWater water = WaterOf(w.f2, w.V_cc_in, in.A_contact, w.V_basin_new);
        return MipWetExchange(c, rules.exchange, water, C_received, Cd_first, dissolved, before[1], m[1])
            .sorbed;
    };

    if (V_transfer >= 0) {
        // Compartment 1 first: the water sent on leaves it at its concentration after the step.
        const double mass1 = before[0].CDISS * W.f1 + Cd_in * in.V_rec;
        const double sorbed1 = exchange1(mass1);
        m[0].CDISS = Mixed(mass1 - sorbed1, W_new.f1 + w.f1.V_out + w.V_over + V_transfer, before[0].CDISS);
        if (combined) {
            const double mass2 = before[1].CDISS * W.f2 + m[0].CDISS * V_transfer;
            const double sorbed2 = exchange2(m[0].CDISS, mass2);
            m[1].CDISS = Mixed(mass2 - sorbed2, W_new.f2 + w.f2.V_out, before[1].CDISS);
        }
    } else {
        // Water sent back: compartment 2 first, exchanging with compartment 1's water as the step
        // found it; what comes back arrives at compartment 2's concentration after the step.
        const double mass2 = before[1].CDISS * W.f2;
        const double sorbed2 = exchange2(before[0].CDISS, mass2);
        m[1].CDISS = Mixed(mass2 - sorbed2, W_new.f2 + w.f2.V_out - V_transfer, before[1].CDISS);
        const double mass1 = before[0].CDISS * W.f1 + Cd_in * in.V_rec - m[1].CDISS * V_transfer;
        const double sorbed1 = exchange1(mass1);
        m[0].CDISS = Mixed(mass1 - sorbed1, W_new.f1 + w.f1.V_out + w.V_over, before[0].CDISS);
    }

    if (!wet) {
        masses.biodegraded = MipDryStep(c, rules.exchange, before[0], m[0]);
        if (combined && w.V_cc_in == 0)
            masses.biodegraded += MipDryStep(c, rules.exchange, before[1], m[1]);
    }
    // The orifices pass each compartment's water, the overflow compartment 1's.
    masses.out = m[0].CDISS * (w.f1.V_out + w.V_over) + m[1].CDISS * w.f2.V_out + passing;
    return masses;
}

} // namespace nimbel::micro
