#pragma once
// A value as a numeric table field stores it. Whatever passes through a field (the nitrified
// masses of MESURE.DBF, the result rows, the event inflows) is rounded here when it is kept in
// memory instead, so a run gives the same result whichever way its values travel.

#include <cmath>
#include <string_view>

namespace nimbel::engine {

// The field text STR(value, width, decimals) read back; EInvalidOperation naming `field` when
// the value is not finite or does not fit.
double AsStoredByText(double value, int width, int decimals, std::string_view field);

// `value` as an N `width`.`decimals` field holds it: the text STR(value, width, decimals) read
// back. Throws EInvalidOperation naming `field` when the value is not finite or does not fit.
inline double AsStored(double value, int width, int decimals, std::string_view field)
{
    if (value == 0)
        return 0.0; // STR writes no sign on a zero
    // Six decimals, the magnitudes the engine meets: the field keeps k / 10^6 with k the whole
    // number nearest to |value| x 10^6. When the product lies clearly away from a half, neither
    // its own rounding (2^-53 relative) nor the 16-digit reduction of STR (5e-16 relative) can
    // move k, and k / 10^6 divided in IEEE arithmetic is the double nearest to that decimal,
    // which is what reading the text gives. Anything else takes the text.
    const double magnitude = std::fabs(value);
    if (decimals == 6 && width >= 18 && magnitude < 1e9) {
        const double y = magnitude * 1e6;
        const auto whole = static_cast<long long>(y);
        const double fraction = y - static_cast<double>(whole);
        if (std::fabs(fraction - 0.5) > y * 2e-15 + 1e-9) {
            const auto k = static_cast<double>(whole + (fraction > 0.5 ? 1 : 0));
            if (k == 0)
                return 0.0;
            return value < 0 ? -(k / 1e6) : k / 1e6;
        }
    }
    return AsStoredByText(value, width, decimals, field);
}

// The common N 20.6 field: six decimals.
inline double AsStoredN206(double value, std::string_view field)
{
    return AsStored(value, 20, 6, field);
}

} // namespace nimbel::engine
