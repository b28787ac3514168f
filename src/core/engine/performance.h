#pragma once
// Performance curves of the filter for COD and TSS: the outlet concentration of the pore water
// as a function of its concentration, with coefficients that depend on the dry time and on
// whether the compartment is shortcutting.

#include "core/engine/engine_settings.h"

#include <vector>

namespace nimbel::engine {

struct PerformanceCoefficients {
    double C1p = 0; // mg/l, below it the outlet holds Kp
    double C2p = 0; // mg/l, start of the second slope
    double N1p = 0; // -, removal of the first slope
    double N2p = 0; // -, removal of the second slope
    double Kp = 0; // mg/l, outlet floor
};

// The CODPERF row for `x` equivalent dry days: the first row (ascending JOUR) whose JOUR is
// >= x, the last row when none is; its coefficients of suffix "SH" (shortcut) or "NO" followed
// by the network type. EInvalidOperation when there are no rows.
PerformanceCoefficients LookupPerformance(
    const std::vector<CodPerfRow>& rows, bool shortcut, NetworkKind network, double x);

// TSS does not use the table.
PerformanceCoefficients TssCoefficients();

// C_perf of a pore concentration `C_P` (mg/l) on the curve of `p` (mg/l).
double PerformanceConcentration(double C_P, const PerformanceCoefficients& p);

} // namespace nimbel::engine
