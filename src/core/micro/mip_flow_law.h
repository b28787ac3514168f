#pragma once
// The inlet concentrations of the micropollutants: three reference flows from the distribution
// of the wet steps' inflows, and a concentration-flow law of two straight lines between them
// that gives the smallest flows the highest concentration.

#include <vector>

namespace nimbel::micro {

struct MipFlowFrequencies {
    std::vector<double>
        VAL; // per record of the INF order: length of a run of equal inflows on its last record, else 0
    std::vector<double> FREQ; // %, cumulative, as the N 20.6 field holds it
    double Q10 = 0; // high flow exceeded by 10 % of the wet steps
    double Q90 = 0; // low flow exceeded by 90 % of them
    double Qmid = 0; // middle flow
    bool Computed = false; // false when no inflow is above 0: no law, every concentration 0
};

// `inflows`: the non-zero inflows in the INF order (largest first), as MESMIP holds them.
MipFlowFrequencies ComputeMipFlowFrequencies(const std::vector<double>& inflows);

struct MipFlowLaw {
    double s1 = 0, i1 = 0; // ug/L per flow unit and ug/L: between Q90 and Qmid
    double s2 = 0, i2 = 0; // between Qmid and Q10
};

// The two lines through (Q90, Cmax), (Qmid, Cmed) and (Q10, Cmin); concentrations in ug/L. Where
// two reference flows coincide, no inflow lies between them, so that line is never used: it is
// left at 0 instead of dividing by zero.
MipFlowLaw MakeMipFlowLaw(const MipFlowFrequencies& f, double Cmed, double Cmax, double Cmin);

// Total inlet concentration (ug/L) of an inflow `Q`; 0 for a dry step.
double MipInletConcentration(
    double Q, const MipFlowFrequencies& f, const MipFlowLaw& law, double Cmax, double Cmin);

// The dissolved share of a total concentration with `Fp` % of particles.
inline double MipDissolvedConcentration(double C, int Fp)
{
    return C * (100 - Fp) / 100;
}

} // namespace nimbel::micro
