/*
 * Holds the constants of the listed micropollutants in two compile-time tables, one per kind, and
 * hands them out by position. The count, the lookup and the displayed names go through Listed, so
 * an index means the same substance in all three.
 */
#include "core/micro/mip_substances.h"

#include <array>
#include <span>

namespace nimbel::micro {

namespace {

constexpr std::array<MipSubstance, 8> metallic { {
    { "As", Linear, 0.0116, 372, 0, 0, 0, 0, 0 },
    { "Cd", Linear, 0.00402, 409, 0, 0, 0, 0, 0 },
    { "Cr", Linear, 0.0166, 3, 0, 0, 0, 0, 0 },
    { "Cu", Langmuir, 0.0001103, 0, 1995, 0.000975, 0, 0, 0 },
    { "Ni", Linear, 0.00311, 73, 0, 0, 0, 0, 0 },
    { "Pb", Linear, 0.0449, 4999, 0, 0, 0, 0, 0 },
    { "V", Linear, 0.0125, 70, 0, 0, 0, 0, 0 },
    { "Zn", Langmuir, 0.0000397, 0, 884, 0.00572, 0, 0, 0 },
} };

constexpr std::array<MipSubstance, 3> organic { {
    { "BPA", Freundlich, 0.0803, 0, 0, 0, 6.07, 1.42, 0.296 },
    { "OP", Linear, 0.0912, 8890, 0, 0, 0, 0, 0.144 },
    { "NP", Langmuir, 0.158, 0, 12, 0.0001, 0, 0, 0.136 },
} };

std::span<const MipSubstance> Listed(int kind)
{
    if (kind == Metallic)
        return metallic;
    if (kind == Organic)
        return organic;
    return {};
}

} // namespace

int ListedCount(int kind)
{
    return static_cast<int>(Listed(kind).size());
}

// The index is not range-checked: that of the "other" item, 8 for Metallic, lies one past the
// table and must not be passed.
const MipSubstance& ListedSubstance(int kind, int index)
{
    return Listed(kind)[static_cast<std::size_t>(index)];
}

QStringList SubstanceNames(int kind, Language langue)
{
    QStringList names;
    for (const MipSubstance& s : Listed(kind))
        names << QString::fromLatin1(s.name);
    // Appended last, so that its position equals ListedCount, which is how IsOtherSubstance
    // recognises it.
    names << (langue == Language::English ? QStringLiteral("Other") : QStringLiteral("Autre"));
    return names;
}

} // namespace nimbel::micro
