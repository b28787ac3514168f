/*
 * Turns pollutant codes into a readable list of names in one language.
 */
#include "core/results/pollutant_names.h"

#include "core/bilingual.h"
#include "core/results/result_charts.h"

namespace nimbel::results {

namespace {

// In the order of kPollutantCodes.
const Bilingual kNames[]
    = { { "NH4-N", "N-NH4+" }, { "COD", "DCO" }, { "TSS", "TSS" }, { "NO3-N", "N-NO3" } };

} // namespace

QString PollutantNames(const QStringList& codes, Language langue)
{
    QStringList names;
    // Walking the fixed codes rather than the given ones sets the order and drops repeats and
    // unknown codes: NO3, TKN gives "NH4-N, NO3-N" in English.
    for (std::size_t i = 0; i < std::size(kPollutantCodes); ++i) {
        if (codes.contains(QLatin1String(kPollutantCodes[i])))
            names << kNames[i].in(langue);
    }
    return names.join(QStringLiteral(", "));
}

} // namespace nimbel::results
