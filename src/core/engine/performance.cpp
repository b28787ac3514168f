/*
 * Picks the coefficients of a two-slope removal curve and evaluates the outlet concentration on
 * it.
 */
#include "core/engine/performance.h"

#include "core/exceptions.h"

namespace nimbel::engine {

PerformanceCoefficients LookupPerformance(
    const std::vector<CodPerfRow>& rows, bool shortcut, NetworkKind network, double x)
{
    if (rows.empty())
        throw EInvalidOperation(QStringLiteral("Sizing engine: the performance table CODPERF has no rows"));
    // Suffix order of CodPerfRow::bySuffix: NOSS, SHSS, NOCS, SHCS.
    const std::size_t suffix = (network == NetworkKind::CS ? 2 : 0) + (shortcut ? 1 : 0);
    // Stands when x exceeds every JOUR; otherwise the first match replaces it, which needs rows in
    // ascending order.
    const CodPerfRow* chosen = &rows.back();
    for (const CodPerfRow& row : rows) {
        if (row.JOUR >= x) {
            chosen = &row;
            break;
        }
    }
    const auto& c = chosen->bySuffix[suffix];
    return { c[0], c[1], c[2], c[3], c[4] };
}

PerformanceCoefficients TssCoefficients()
{
    return { 7.5, 1000.0, 0.99375, 1.0, 7.5 };
}

double PerformanceConcentration(double C_P, const PerformanceCoefficients& p)
{
    if (C_P <= p.C1p)
        return p.Kp;
    if (C_P < p.C2p)
        return (C_P - p.C1p) * (1 - p.N1p) + p.Kp;
    // The first slope's full rise plus the second slope. With the TSS coefficients, 1000 gives
    // 992.5 x 0.00625 + 7.5 = 13.70, and since N2p is 1 higher inputs stay there.
    return (p.C2p - p.C1p) * (1 - p.N1p) + p.Kp + (C_P - p.C2p) * (1 - p.N2p);
}

} // namespace nimbel::engine
