#include "core/micro/mip_flow_law.h"

#include "core/engine/field_rounding.h"

namespace nimbel::micro {

MipFlowFrequencies ComputeMipFlowFrequencies(const std::vector<double>& inflows)
{
    MipFlowFrequencies f;
    const std::size_t d = inflows.size();
    if (d == 0)
        return f;
    f.Computed = true;
    f.VAL.assign(d, 0);
    f.FREQ.assign(d, 0);
    // Equal inflows count once, on the last record of their run, so the cumulative frequency
    // steps over the whole run at once.
    f.VAL[0] = 1;
    double run = 1;
    for (std::size_t r = 1; r < d; ++r) {
        if (inflows[r] != inflows[r - 1]) {
            run = 1;
        } else {
            run += 1;
            f.VAL[r - 1] = 0;
        }
        f.VAL[r] = run;
    }
    const double count = static_cast<double>(d);
    for (std::size_t r = 0; r < d; ++r) {
        const double freq = f.VAL[r] / count * 100 + (r > 0 ? f.FREQ[r - 1] : 0);
        f.FREQ[r] = engine::AsStored(freq, 20, 6, "FREQ");
    }

    // An odd count averages the two inflows around the middle and an even count takes the
    // lower position alone, as the model was calibrated.
    const std::size_t a = d / 2;
    const std::size_t b = d % 2 == 1 ? a + 1 : a;
    bool q10Found = false;
    bool q90Found = false;
    for (std::size_t r = 0; r < d; ++r) {
        if (!q10Found && f.FREQ[r] > 9.999) {
            f.Q10 = inflows[r];
            q10Found = true;
        }
        if (!q90Found && f.FREQ[r] > 89.999) {
            f.Q90 = inflows[r];
            q90Found = true;
        }
    }
    const double xa = a == 0 ? 0 : inflows[a - 1];
    const double xb = inflows[b - 1];
    f.Qmid = (xa + xb) / 2;
    return f;
}

MipFlowLaw MakeMipFlowLaw(const MipFlowFrequencies& f, double Cmed, double Cmax, double Cmin)
{
    MipFlowLaw law;
    if (!f.Computed)
        return law;
    if (f.Qmid != f.Q90) {
        law.s1 = (Cmed - Cmax) / (f.Qmid - f.Q90);
        law.i1 = Cmax - law.s1 * f.Q90;
    }
    if (f.Q10 != f.Qmid) {
        law.s2 = (Cmin - Cmed) / (f.Q10 - f.Qmid);
        law.i2 = Cmin - law.s2 * f.Q10;
    }
    return law;
}

double MipInletConcentration(
    double Q, const MipFlowFrequencies& f, const MipFlowLaw& law, double Cmax, double Cmin)
{
    if (Q <= 0 || !f.Computed)
        return 0;
    if (Q <= f.Q90)
        return Cmax;
    if (Q <= f.Qmid)
        return Q * law.s1 + law.i1;
    if (Q <= f.Q10)
        return Q * law.s2 + law.i2;
    return Cmin;
}

} // namespace nimbel::micro
