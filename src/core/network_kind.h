#pragma once
// The network a filter serves: a separate sewer outlet ("SS") or a combined sewer overflow
// ("CS"). The parameter page keeps it as Wetland_type (1 combined) and STUDY.JSON and the
// engine's debug data as the two-letter code; both forms are read here once.

#include <QString>

#include <optional>

namespace nimbel {

enum class NetworkKind { SS, CS };

// The parameter page's Wetland_type: 1 a combined sewer overflow, any other value a separate
// sewer outlet.
constexpr NetworkKind NetworkOfWetlandType(int wetlandType)
{
    return wetlandType == 1 ? NetworkKind::CS : NetworkKind::SS;
}

// "SS" or "CS".
inline QString NetworkCode(NetworkKind network)
{
    return network == NetworkKind::CS ? QStringLiteral("CS") : QStringLiteral("SS");
}

// The network a code names (exact, upper case), nothing for any other text.
inline std::optional<NetworkKind> NetworkOfCode(const QString& code)
{
    if (code == QLatin1String("SS"))
        return NetworkKind::SS;
    if (code == QLatin1String("CS"))
        return NetworkKind::CS;
    return std::nullopt;
}

} // namespace nimbel
